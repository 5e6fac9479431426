// The words over a picture of a run: the scenario's name, the simulated
// time it covers and, when the run pinned it, the calendar time.
#pragma once

#include <string>

#include "record/flight_record.h"

namespace simhost {

// "14:05:09", rounded down to the second.
std::string ClockText(double secondsSinceMidnight);

// "simulated 14:00:00 to 14:47:12 (47 min 12 s)".
std::string SimulatedTimeText(const FlightRecord& record);

// "calendar time 1700000000 (2023-11-14 22:13:20 UTC)", or empty when the
// run did not pin it.
std::string CalendarTimeText(const FlightRecord& record);

// The title line: the scenario's name, or "simhost run" without one.
std::string TitleText(const FlightRecord& record);

// The line under the title: the simulated time and the calendar time.
std::string SubtitleText(const FlightRecord& record);

}  // namespace simhost
