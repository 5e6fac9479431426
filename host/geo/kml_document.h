// The KML document of a run, for a globe viewer: a time-stamped 3D track
// per object in its model's colour (the viewer's time slider replays it),
// a placemark for each moment of a glider's flight (attach, release,
// touchdown, stop), the runways and the circuit points.
#pragma once

#include <ostream>

#include "geo/earth_mapping.h"
#include "geo/igc_log.h"
#include "record/flight_record.h"

namespace simhost {

// `date` is the calendar day the run's times of day belong to (UTC).
void WriteKmlDocument(std::ostream& out, const FlightRecord& record, const CalendarDate& date,
                      const EarthMapping& earth);

}  // namespace simhost
