#include "world/runway_records.h"

#include <cstring>

namespace simhost {

RunwayRecordList::RunwayRecordList(const Airfield& airfield)
    : count_(airfield.runways.size()), records_(std::make_unique<thermix::RunwayRecord[]>(count_)) {
    for (std::size_t i = 0; i < count_; ++i) {
        thermix::RunwayRecord& record = records_[i];
        // The reserved bytes become zero, the floats 0.0 (all-zero bits in
        // IEEE 754).
        // cppcheck-suppress memsetClassFloat
        std::memset(&record, 0, sizeof record);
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
