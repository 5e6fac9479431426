#include "geo/geo_files.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <stdexcept>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "common/file_extension.h"
#include "geo/kml_document.h"

namespace simhost {
namespace {

constexpr const char* kTowLoggerId = "TOW";
constexpr const char* kTowPilot = "simhost autopilot";
constexpr const char* kGliderPilot = "thermix";
constexpr std::size_t kLoggerIdDigits = 36;

// "G01" to "G0Z", "G10" ... "GZZ": the glider's place among the gliders,
// from 1, in two digits of base 36.
std::string GliderLoggerId(std::size_t number) {
    constexpr const char* kDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    if (number >= kLoggerIdDigits * kLoggerIdDigits) {
        throw std::runtime_error(
            fmt::format("more than {} gliders have no IGC logger ids", kLoggerIdDigits * kLoggerIdDigits - 1));
    }
    return {'G', kDigits[number / kLoggerIdDigits], kDigits[number % kLoggerIdDigits]};
}

std::string MomentText(FlightMoment moment) {
    switch (moment) {
        case FlightMoment::kAttach: return "on tow";
        case FlightMoment::kRelease: return "released from tow";
        case FlightMoment::kTouchdown: return "touched down";
        case FlightMoment::kStop: return "stopped";
    }
    return "?";
}

IgcFlight FlightOf(const ObjectTrack& track, const CalendarDate& date, double startTimeOfDay) {
    IgcFlight flight;
    flight.date = date;
    flight.startTimeOfDay = startTimeOfDay;
    flight.aircraftType = track.typeName;
    return flight;
}

// A stretch of the run, seconds since its start, both ends included.
struct Span {
    double from = 0.0;
    double to = 0.0;
};

// The fixes from the first at or after `span.from` to the first at or
// after `span.to` (the last fix when none is).
std::vector<TrackSample> FixesIn(const std::vector<TrackSample>& fixes, const Span& span) {
    const auto first = std::find_if(fixes.begin(), fixes.end(),
                                    [&span](const TrackSample& fix) { return fix.time >= span.from; });
    auto last = std::find_if(first, fixes.end(), [&span](const TrackSample& fix) { return fix.time >= span.to; });
    if (last != fixes.end()) ++last;
    return {first, last};
}

// The tow aircraft's flights: from the last standstill before each
// lift-off to the first standstill after the touchdown that follows.
std::vector<Span> TowFlights(const std::vector<TrackSample>& fixes) {
    std::vector<Span> spans;
    std::size_t i = 0;
    while (i < fixes.size()) {
        std::size_t standing = i;
        while (i < fixes.size() && fixes[i].onGround) {
            if (fixes[i].speed == 0.0) standing = i;
            ++i;
        }
        if (i == fixes.size()) break;  // no lift-off follows
        while (i < fixes.size() && !fixes[i].onGround) ++i;
        while (i < fixes.size() && fixes[i].speed != 0.0 && fixes[i].onGround) ++i;
        const std::size_t end = std::min(i, fixes.size() - 1);
        spans.push_back({fixes[standing].time, fixes[end].time});
        ++i;
    }
    return spans;
}

std::optional<double> MomentTime(const ObjectTrack& track, FlightMoment moment) {
    for (const FlightEvent& event : track.events) {
        if (event.moment == moment) return event.time;
    }
    return std::nullopt;
}

CalendarDate RunDate(const FlightRecord& record) {
    return CalendarDateOf(record.calendarTime.value_or(static_cast<std::int64_t>(std::time(nullptr))));
}

std::string WriteIgcLogs(const FlightRecord& record, const std::filesystem::path& folder, OutputTargets& targets,
                         const EarthMapping& earth) {
    std::vector<std::string> names;
    for (IgcFlight& flight : IgcFlightsOf(record, RunDate(record))) {
        flight.flightOfTheDay = NextFlightOfTheDay(folder, flight.date, flight.loggerId);
        const std::filesystem::path path = folder / IgcFileName(flight.date, flight.loggerId, flight.flightOfTheDay);
        if (const auto clash = targets.Claim("--igc", path)) throw OutputError(*clash);
        OutputFile file(path);
        WriteIgcLog(file.Stream(), flight, earth);
        file.Commit();
        names.push_back(path.filename().string());
    }
    if (names.empty()) return fmt::format("No IGC logs written to {}: nothing flew", folder.string());
    return fmt::format("IGC logs written to {}: {}", folder.string(), fmt::join(names, ", "));
}

}  // namespace

std::optional<std::string> GeoFilesProblem(const Airfield& home) {
    try {
        const EarthMapping earth(home);
    } catch (const GeoError& error) {
        return error.what();
    }
    return std::nullopt;
}

std::optional<std::string> KmlNameProblem(const std::filesystem::path& path) {
    if (LowercaseExtension(path) == ".kml") return std::nullopt;
    return fmt::format("{}: a KML file's name must end in .kml", path.string());
}

std::vector<IgcFlight> IgcFlightsOf(const FlightRecord& record, const CalendarDate& date) {
    std::vector<IgcFlight> flights;
    std::vector<IgcEvent> releases;
    const ObjectTrack* tow = nullptr;
    std::size_t gliders = 0;
    for (const ObjectTrack& track : record.objects) {
        if (track.role == TrackRole::kTowAircraft) {
            tow = &track;
            continue;
        }
        const std::string loggerId = GliderLoggerId(++gliders);
        const std::optional<double> attach = MomentTime(track, FlightMoment::kAttach);
        if (!attach) continue;  // never towed: no flight to log
        for (const FlightEvent& event : track.events) {
            if (event.moment == FlightMoment::kRelease) {
                releases.push_back({event.time, true, track.name + " released"});
            }
        }
        IgcFlight& flight = flights.emplace_back(FlightOf(track, date, record.startTimeOfDay));
        flight.loggerId = loggerId;
        flight.pilot = kGliderPilot;
        flight.registration = flight.competitionId = track.name;
        const Span span{*attach, MomentTime(track, FlightMoment::kStop).value_or(record.durationSeconds)};
        flight.fixes = FixesIn(track.fixes, span);
        for (const FlightEvent& event : track.events) {
            flight.events.push_back({event.time, event.moment == FlightMoment::kRelease, MomentText(event.moment)});
        }
    }
    if (tow == nullptr) return flights;
    std::stable_sort(releases.begin(), releases.end(),
                     [](const IgcEvent& a, const IgcEvent& b) { return a.time < b.time; });
    std::vector<IgcFlight> towFlights;
    for (const Span& span : TowFlights(tow->fixes)) {
        IgcFlight& flight = towFlights.emplace_back(FlightOf(*tow, date, record.startTimeOfDay));
        flight.loggerId = kTowLoggerId;
        flight.pilot = kTowPilot;
        flight.registration = flight.competitionId = kTowLoggerId;
        flight.fixes = FixesIn(tow->fixes, span);
        for (const IgcEvent& release : releases) {
            if (release.time >= span.from && release.time <= span.to) flight.events.push_back(release);
        }
    }
    flights.insert(flights.begin(), towFlights.begin(), towFlights.end());
    return flights;
}

int NextFlightOfTheDay(const std::filesystem::path& folder, const CalendarDate& date, const std::string& loggerId) {
    // "2023-11-14-XXX-G01-" and two digits, in any case of its letters.
    const std::string stem = IgcFileName(date, loggerId, 0);
    const std::string prefix = stem.substr(0, stem.size() - std::string("00.IGC").size());
    int highest = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        std::string name = entry.path().filename().string();
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        if (name.size() != stem.size() || name.rfind(prefix, 0) != 0 || name.substr(name.size() - 4) != ".IGC") {
            continue;
        }
        const std::string digits = name.substr(prefix.size(), 2);
        if (!std::isdigit(static_cast<unsigned char>(digits[0])) ||
            !std::isdigit(static_cast<unsigned char>(digits[1]))) {
            continue;
        }
        highest = std::max(highest, std::stoi(digits));
    }
    if (highest >= kMostFlightsOfTheDay) {
        throw OutputError(
            fmt::format("{}: {} IGC logs of {} on {:04}-{:02}-{:02} are there already, the most a day has",
                        folder.string(), kMostFlightsOfTheDay, loggerId, date.year, date.month, date.day));
    }
    return highest + 1;
}

GeoFilesWritten WriteGeoFiles(const FlightRecord& record, const GeoOutputs& outputs) {
    GeoFilesWritten result;
    const auto attempt = [&result](auto write) {
        try {
            result.written.push_back(write());
        } catch (const std::runtime_error& error) {
            result.errors.emplace_back(error.what());
        }
    };
    std::optional<EarthMapping> earth;
    try {
        earth.emplace(record.airfield);
    } catch (const GeoError& error) {
        result.errors.emplace_back(error.what());
        return result;
    }
    if (outputs.igcFolder) {
        attempt([&] { return WriteIgcLogs(record, *outputs.igcFolder, *outputs.targets, *earth); });
    }
    if (outputs.kml != nullptr) {
        attempt([&] {
            WriteKmlDocument(outputs.kml->Stream(), record, RunDate(record), *earth);
            outputs.kml->Commit();
            return fmt::format("KML written to {}", outputs.kml->Target().string());
        });
    }
    return result;
}

}  // namespace simhost
