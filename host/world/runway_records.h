// The host's own runway list in the record layout the plug-in reads: a
// singly linked list of zero-filled RunwayRecord, in database order.
#pragma once

#include "kit/runway_list.h"
#include "world/airfield.h"

namespace simhost {

// The airfield's runways as records; the first is null for an airfield
// without runways.
thermix::kit::RunwayRecordList RunwayRecordsOf(const Airfield& airfield);

}  // namespace simhost
