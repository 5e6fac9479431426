#include "geo/igc_log.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include <fmt/format.h>

#include "geo/earth_mapping.h"
#include "world/sim_clock.h"

namespace simhost {
namespace {

// The maker code of a logger without an approved maker of its own.
constexpr const char* kMaker = "XXX";
// Records are at most this long, CR LF aside.
constexpr std::size_t kLongestRecord = 76;

// Free text for a record: printable ASCII, each other character a '?', cut
// to what the record leaves room for.
std::string RecordText(const std::string& text, std::size_t room) {
    std::string clean = text.substr(0, room);
    std::replace_if(
        clean.begin(), clean.end(), [](char c) { return c < ' ' || c > '~'; }, '?');
    return clean;
}

void Record(std::ostream& out, const std::string& record) { out << record << "\r\n"; }

void Header(std::ostream& out, const char* code, const std::string& value) {
    const std::string start = fmt::format("HF{}", code);
    Record(out, start + RecordText(value, kLongestRecord - start.size()));
}

std::string TimeText(double startTimeOfDay, double time) {
    const auto seconds = static_cast<long>(std::floor(std::fmod(startTimeOfDay + time + 1e-6, kSecondsPerDay)));
    return fmt::format("{:02}{:02}{:02}", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

// Degrees as whole degrees, minutes and thousandths of a minute.
std::string AngleText(double degrees, int degreeDigits, char positive, char negative) {
    const auto thousandths = std::lround(std::abs(degrees) * 60000.0);
    return fmt::format("{:0{}}{:05}{}", thousandths / 60000, degreeDigits, thousandths % 60000,
                       degrees < 0.0 ? negative : positive);
}

// Five characters of whole metres, a minus sign taking the first.
std::string AltitudeText(double metres) {
    const long rounded = std::lround(metres);
    return rounded < 0 ? fmt::format("-{:04}", -rounded) : fmt::format("{:05}", rounded);
}

void WriteHeader(std::ostream& out, const IgcFlight& flight) {
    Record(out, fmt::format("A{}{}FLIGHT:{}", kMaker, flight.loggerId, flight.flightOfTheDay));
    Record(out, fmt::format("HFDTEDATE:{:02}{:02}{:02},{:02}", flight.date.day, flight.date.month,
                            flight.date.year % 100, flight.flightOfTheDay));
    Header(out, "FXA", "001");
    Header(out, "PLTPILOTINCHARGE:", flight.pilot);
    Header(out, "CM2CREW2:", "NIL");
    Header(out, "GTYGLIDERTYPE:", flight.aircraftType);
    Header(out, "GIDGLIDERID:", flight.registration);
    Header(out, "DTMGPSDATUM:", "WGS84");
    Header(out, "RFWFIRMWAREVERSION:", "1");
    Header(out, "RHWHARDWAREVERSION:", "1");
    Header(out, "FTYFRTYPE:", "simhost,simulator - no flight recorder");
    Header(out, "GPSRECEIVER:", "simhost,world positions");
    Header(out, "PRSPRESSALTSENSOR:", "simhost,standard atmosphere");
    Header(out, "CIDCOMPETITIONID:", flight.competitionId);
    Header(out, "TZNTIMEZONE:", "0");
    // GNSS altitudes are above sea level (the geoid), pressure altitudes
    // those of the standard atmosphere.
    Header(out, "ALGALTGPS:", "GEO");
    Header(out, "ALPALTPRESSURE:", "ISA");
    // No G record follows: a validation of the file reports it unsigned.
    Record(out, fmt::format("L{}SIMULATED FLIGHT: written by simhost, no security record", kMaker));
}

void WriteEvent(std::ostream& out, const IgcFlight& flight, const IgcEvent& event) {
    const std::string comment = fmt::format("L{}", kMaker);
    Record(out, comment + RecordText(event.text, kLongestRecord - comment.size()));
    if (event.pilotEvent) Record(out, fmt::format("E{}PEV", TimeText(flight.startTimeOfDay, event.time)));
}

void WriteFix(std::ostream& out, const IgcFlight& flight, const TrackSample& fix, const EarthMapping& earth) {
    const GeoPoint point = earth.ToEarth(fix.position);
    // Without weather the pressure altitude of the standard atmosphere is
    // the altitude above sea level.
    const std::string altitude = AltitudeText(point.altitudeMetres);
    Record(out, fmt::format("B{}{}{}A{}{}", TimeText(flight.startTimeOfDay, fix.time),
                            AngleText(point.latitudeDegrees, 2, 'N', 'S'),
                            AngleText(point.longitudeDegrees, 3, 'E', 'W'), altitude, altitude));
}

}  // namespace

CalendarDate CalendarDateOf(std::int64_t secondsSince1970) {
    const auto seconds = static_cast<std::time_t>(secondsSince1970);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    return {utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday};
}

std::string IgcFileName(const CalendarDate& date, const std::string& loggerId, int flightOfTheDay) {
    return fmt::format("{:04}-{:02}-{:02}-{}-{}-{:02}.IGC", date.year, date.month, date.day, kMaker, loggerId,
                       flightOfTheDay);
}

void WriteIgcLog(std::ostream& out, const IgcFlight& flight, const EarthMapping& earth) {
    WriteHeader(out, flight);
    // Each event goes before the first fix after it, so that the records
    // stay in time order.
    auto event = flight.events.begin();
    for (const TrackSample& fix : flight.fixes) {
        for (; event != flight.events.end() && event->time <= fix.time; ++event) WriteEvent(out, flight, *event);
        WriteFix(out, flight, fix, earth);
    }
    for (; event != flight.events.end(); ++event) WriteEvent(out, flight, *event);
}

}  // namespace simhost
