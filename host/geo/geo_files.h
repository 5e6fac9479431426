// The geographic files of a run: an IGC log per object in a folder and one
// KML document. The KML file and the IGC folder are claimed before the run;
// the logs, whose names follow from the run, are claimed and opened as
// they are written after it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/output_file.h"
#include "common/output_targets.h"
#include "geo/igc_log.h"
#include "record/flight_record.h"

namespace simhost {

// Why a run from `home` cannot write IGC or KML files (the field has no
// place on the Earth, or this build has no geography), or nothing.
std::optional<std::string> GeoFilesProblem(const Airfield& home);

// Why a KML document cannot be named so (its extension), or nothing.
std::optional<std::string> KmlNameProblem(const std::filesystem::path& path);

// The IGC flights of a run on the calendar day of `date`, one per flight:
// the tow aircraft's first, each from its last standstill before a lift-off
// to its first standstill after the touchdown that follows, with the
// releases of the gliders it towed then; then each glider's that was
// towed, from the hook-up to its stop (or the end of the run), with its
// moments. Each is flight 1 of its day until WriteGeoFiles numbers it.
std::vector<IgcFlight> IgcFlightsOf(const FlightRecord& record, const CalendarDate& date);

// The number a new log of this logger on this day takes in `folder`: one
// past the highest a log there already has (1 for none), so that no log is
// ever replaced. Throws OutputError when the day's numbers are used up.
int NextFlightOfTheDay(const std::filesystem::path& folder, const CalendarDate& date, const std::string& loggerId);

struct GeoOutputs {
    OutputFile* kml = nullptr;                       // not owned; null: none
    std::optional<std::filesystem::path> igcFolder;  // made already; none: no IGC logs
    OutputTargets* targets = nullptr;                // where each log is claimed; not owned
};

struct GeoFilesWritten {
    std::vector<std::string> written;  // "IGC logs written to DIR: FILE, ..."
    std::vector<std::string> errors;
};

// Writes and commits the files asked for, each even when another fails.
// The calendar day is the pinned calendar time's, or today's.
GeoFilesWritten WriteGeoFiles(const FlightRecord& record, const GeoOutputs& outputs);

}  // namespace simhost
