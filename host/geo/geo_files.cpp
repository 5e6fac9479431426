#include "geo/geo_files.h"

#include <algorithm>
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
    flight.fixes = track.fixes;
    return flight;
}

CalendarDate RunDate(const FlightRecord& record) {
    return CalendarDateOf(record.calendarTime.value_or(static_cast<std::int64_t>(std::time(nullptr))));
}

std::string WriteIgcLogs(const FlightRecord& record, const std::filesystem::path& folder, OutputTargets& targets,
                         const EarthMapping& earth) {
    std::vector<std::string> names;
    for (const IgcFlight& flight : IgcFlightsOf(record, RunDate(record))) {
        const std::filesystem::path path = folder / IgcFileName(flight.date, flight.loggerId);
        if (const auto clash = targets.Claim("--igc", path)) throw OutputError(*clash);
        OutputFile file(path);
        WriteIgcLog(file.Stream(), flight, earth);
        file.Commit();
        names.push_back(path.filename().string());
    }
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
    IgcFlight* tow = nullptr;
    std::size_t gliders = 0;
    flights.reserve(record.objects.size());
    for (const ObjectTrack& track : record.objects) {
        IgcFlight& flight = flights.emplace_back(FlightOf(track, date, record.startTimeOfDay));
        if (track.role == TrackRole::kTowAircraft) {
            flight.loggerId = kTowLoggerId;
            flight.pilot = kTowPilot;
            flight.registration = flight.competitionId = kTowLoggerId;
            tow = &flight;
            continue;
        }
        flight.loggerId = GliderLoggerId(++gliders);
        flight.pilot = kGliderPilot;
        flight.registration = flight.competitionId = track.name;
        for (const FlightEvent& event : track.events) {
            const bool release = event.moment == FlightMoment::kRelease;
            flight.events.push_back({event.time, release, MomentText(event.moment)});
            if (release) releases.push_back({event.time, true, track.name + " released"});
        }
    }
    std::stable_sort(releases.begin(), releases.end(),
                     [](const IgcEvent& a, const IgcEvent& b) { return a.time < b.time; });
    if (tow != nullptr) tow->events = std::move(releases);
    return flights;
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
