// The flight log a glider's logger writes (an IGC file): the header
// records, one fix (B record) per second with latitude, longitude, pressure
// and GNSS altitude, and the moments of the flight as events (E records)
// and comments (L records).
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "record/flight_record.h"

namespace simhost {

class EarthMapping;

struct CalendarDate {
    int year = 1970;
    int month = 1;
    int day = 1;
};

// The UTC date of a calendar time, in seconds since 1970.
CalendarDate CalendarDateOf(std::int64_t secondsSince1970);

// A moment of the flight: a pilot event (the release) or a comment alone.
struct IgcEvent {
    double time = 0.0;  // seconds since the start of the run
    bool pilotEvent = false;
    std::string text;
};

struct IgcFlight {
    CalendarDate date;
    int flightOfTheDay = 1;       // of this logger on this day, from 1 (see NextFlightOfTheDay)
    double startTimeOfDay = 0.0;  // seconds since midnight, UTC
    std::string loggerId;         // three letters or digits: "G01"
    std::string pilot;
    std::string aircraftType;  // "Buddy G1"
    std::string registration;
    std::string competitionId;       // "GLD1"
    std::vector<TrackSample> fixes;  // in time order
    std::vector<IgcEvent> events;    // in time order
};

// The name a logger gives the file: date, maker, logger id, flight of the
// day ("2023-11-14-XXX-G01-01.IGC").
std::string IgcFileName(const CalendarDate& date, const std::string& loggerId, int flightOfTheDay);

// The most flights of one logger on one day: the file name has two digits.
inline constexpr int kMostFlightsOfTheDay = 99;

// Writes the log with CR LF line ends; the texts keep printable ASCII only.
// The header says that the log comes from a simulator and carries no
// security record.
void WriteIgcLog(std::ostream& out, const IgcFlight& flight, const EarthMapping& earth);

}  // namespace simhost
