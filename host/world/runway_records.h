// The host's own runway list in the record layout the plug-in reads: a
// singly linked list of zero-filled RunwayRecord, in database order.
#pragma once

#include <memory>

#include "thermix/records.h"
#include "world/airfield.h"

namespace simhost {

class RunwayRecordList {
public:
    explicit RunwayRecordList(const Airfield& airfield);

    // The first record, or null for an airfield without runways. The list
    // stays valid for the life of this object.
    thermix::RunwayRecord* First() const { return count_ == 0 ? nullptr : &records_[0]; }
    std::size_t Count() const { return count_; }

private:
    std::size_t count_;
    std::unique_ptr<thermix::RunwayRecord[]> records_;
};

}  // namespace simhost
