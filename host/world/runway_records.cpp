#include "world/runway_records.h"

namespace simhost {

// make_unique<T[]>(n) value-initialises the records; for this plain struct
// that zero-fills each one, reserved bytes and padding included.
RunwayRecordList::RunwayRecordList(const Airfield& airfield)
    : count_(airfield.runways.size()), records_(std::make_unique<thermix::RunwayRecord[]>(count_)) {
    for (std::size_t i = 0; i < count_; ++i) {
        thermix::RunwayRecord& record = records_[i];
        const Runway& runway = airfield.runways[i];
        record.kindCode = runway.kindCode;
        record.firstEndHeadingDegrees = static_cast<float>(runway.first.headingDegrees);
        record.firstEnd = runway.first.threshold;
        record.secondEndHeadingDegrees = static_cast<float>(runway.second.headingDegrees);
        record.secondEnd = runway.second.threshold;
        record.next = i + 1 < count_ ? &records_[i + 1] : nullptr;
    }
}

}  // namespace simhost
