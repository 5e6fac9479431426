#include "kit/runway_list.h"

#include <cstring>

namespace thermix::kit {

RunwayRecordList::RunwayRecordList(const std::vector<RunwayFields>& runways, unsigned char fill)
    : runways_(runways.size()), records_(std::make_unique<RunwayRecord[]>(runways_)) {
    // Every byte, padding and reserved ones included, as the fill says.
    // cppcheck-suppress memsetClassFloat
    if (runways_ != 0) std::memset(static_cast<void*>(records_.get()), fill, runways_ * sizeof(RunwayRecord));
    for (std::size_t i = 0; i < runways_; ++i) {
        RunwayRecord& record = records_[i];
        const RunwayFields& runway = runways[i];
        record.kindCode = runway.kindCode;
        record.firstEndHeadingDegrees = runway.firstEndHeadingDegrees;
        record.firstEnd = runway.firstEnd;
        record.secondEndHeadingDegrees = runway.secondEndHeadingDegrees;
        record.secondEnd = runway.secondEnd;
        record.next = i + 1 < runways_ ? &records_[i + 1] : nullptr;
    }
}

}  // namespace thermix::kit
