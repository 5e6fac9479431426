// The flight's data as the replay page reads it: one JSON document with
// the map (bounds, runways, circuit points, relief), every object's track
// as parallel arrays and the notices with their times.
#pragma once

#include <nlohmann/json.hpp>

#include "record/flight_record.h"

namespace simhost {

nlohmann::json ReplayDataOf(const FlightRecord& record);

}  // namespace simhost
