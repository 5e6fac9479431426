// The run on the Earth in a build without GeographicLib and libxml2 (the
// Windows and 32-bit x86 builds, which go without the machine's own
// libraries): asking for IGC or KML files is refused before the run.
#include "geo/geo_files.h"

namespace simhost {
namespace {

constexpr const char* kUnavailable =
    "this simhost is built without GeographicLib and libxml2: it writes no IGC or KML files";

}  // namespace

std::optional<std::string> GeoFilesProblem(const Airfield&) { return kUnavailable; }

std::optional<std::string> KmlNameProblem(const std::filesystem::path&) { return std::nullopt; }

GeoFilesWritten WriteGeoFiles(const FlightRecord&, const GeoOutputs&) { return {{}, {kUnavailable}}; }

}  // namespace simhost
