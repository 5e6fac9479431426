// A host's runway list in the record layout the plug-in reads: RunwayRecord
// elements linked in order, in one array the list owns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "thermix/records.h"

namespace thermix::kit {

// The fields of one runway that the plug-in reads.
struct RunwayFields {
    std::int32_t kindCode = 0;
    float firstEndHeadingDegrees = 0.0f;
    WorldPosition firstEnd{};
    float secondEndHeadingDegrees = 0.0f;
    WorldPosition secondEnd{};
};

class RunwayRecordList {
public:
    // Every byte of every record is `fill` before the fields are set (0:
    // zero-filled records; another value shows a read of a byte the plug-in
    // must leave alone).
    explicit RunwayRecordList(const std::vector<RunwayFields>& runways = {}, unsigned char fill = 0);

    // The first record, or null for an empty list. The records stay valid
    // as long as the list.
    RunwayRecord* First() const { return runways_ == 0 ? nullptr : &records_[0]; }
    std::size_t Size() const { return runways_; }

private:
    std::size_t runways_;
    std::unique_ptr<RunwayRecord[]> records_;
};

}  // namespace thermix::kit
