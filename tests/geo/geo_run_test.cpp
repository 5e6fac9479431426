// The IGC logs and the KML document of a real run, read back by gpsbabel
// (an independent reader) into GPX and checked against the run's trace,
// written every second: as many fixes as trace rows per object, and the
// first and last fixes at the trace's times and places. The expected places
// are the geodesics from the home field's anchor that the trace's north and
// east offsets describe.
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <GeographicLib/Geodesic.hpp>
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include "world/airfield_database.h"

namespace {

const std::filesystem::path kRun = GEO_RUN_DIR;
constexpr double kMetresPerArcSecond = 101.27 * 0.3048;
// An IGC fix holds thousandths of a minute (1.9 m of latitude, 1.2 m of
// longitude here) and whole metres; the KML seven decimals of a degree and
// tenths of a metre.
constexpr double kIgcHorizontalMetres = 1.5;
constexpr double kIgcVerticalMetres = 0.5;
constexpr double kKmlHorizontalMetres = 0.05;
constexpr double kKmlVerticalMetres = 0.051;

struct Fix {
    std::string time;  // ISO 8601, UTC
    double latitude = 0.0, longitude = 0.0, altitudeMetres = 0.0;
};

std::string TwoDigits(long value) { return (value < 10 ? "0" : "") + std::to_string(value); }

// The trace's rows by object name ("" is the tow aircraft), as fixes.
std::map<std::string, std::vector<Fix>> TraceFixes() {
    const simhost::AirfieldDatabase database;
    const simhost::GeoAnchor anchor = *database.Find(simhost::kDefaultAirfieldIdent)->anchor;
    const GeographicLib::Geodesic& geodesic = GeographicLib::Geodesic::WGS84();
    std::map<std::string, std::vector<Fix>> fixes;
    std::ifstream trace(kRun / "trace.csv");
    std::string line;
    std::getline(trace, line);
    while (std::getline(trace, line)) {
        std::vector<std::string> fields;
        std::stringstream row(line);
        for (std::string field; std::getline(row, field, ',');) fields.push_back(field);
        if (fields.size() < 8) continue;
        const double north = std::stod(fields[5]) * kMetresPerArcSecond;
        const double east = std::stod(fields[6]) * kMetresPerArcSecond;
        Fix fix;
        const long seconds = std::lround(std::stod(fields[1]));
        // The calendar day of the run's pinned calendar time, 1700000000.
        fix.time = "2023-11-14T" + TwoDigits(seconds / 3600) + ":" + TwoDigits(seconds / 60 % 60) + ":" +
                   TwoDigits(seconds % 60) + "Z";
        geodesic.Direct(anchor.latitudeDegrees, anchor.longitudeDegrees, std::atan2(east, north) * 180.0 / M_PI,
                        std::hypot(north, east), fix.latitude, fix.longitude);
        fix.altitudeMetres = std::stod(fields[7]) * 0.3048;
        fixes[fields[3]].push_back(fix);
    }
    return fixes;
}

// Converts a file to GPX with gpsbabel and reads its tracks by name.
std::map<std::string, std::vector<Fix>> GpsbabelTracks(const std::filesystem::path& file, const char* format) {
    // Beside the run's folder, whose files other readers count.
    const std::filesystem::path folder = kRun.parent_path() / "gpx";
    std::filesystem::create_directories(folder);
    const std::filesystem::path gpx = folder / (file.filename().string() + ".gpx");
    const std::string command = std::string("gpsbabel -i ") + format + " -f '" + file.string() + "' -o gpx -F '" +
                                gpx.string() + "'";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    std::map<std::string, std::vector<Fix>> tracks;
    const std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> document(xmlReadFile(gpx.c_str(), nullptr, XML_PARSE_NONET),
                                                                xmlFreeDoc);
    if (!document) {
        ADD_FAILURE() << "gpsbabel wrote no readable GPX for " << file;
        return tracks;
    }
    for (xmlNode* node = xmlDocGetRootElement(document.get())->children; node != nullptr; node = node->next) {
        if (node->type != XML_ELEMENT_NODE || xmlStrcmp(node->name, BAD_CAST "trk") != 0) continue;
        std::string name;
        std::vector<Fix> points;
        for (xmlNode* part = node->children; part != nullptr; part = part->next) {
            if (xmlStrcmp(part->name, BAD_CAST "name") == 0) {
                xmlChar* text = xmlNodeGetContent(part);
                name = reinterpret_cast<const char*>(text);
                xmlFree(text);
            }
            if (xmlStrcmp(part->name, BAD_CAST "trkseg") != 0) continue;
            for (xmlNode* point = part->children; point != nullptr; point = point->next) {
                if (xmlStrcmp(point->name, BAD_CAST "trkpt") != 0) continue;
                Fix fix;
                xmlChar* lat = xmlGetProp(point, BAD_CAST "lat");
                xmlChar* lon = xmlGetProp(point, BAD_CAST "lon");
                fix.latitude = std::atof(reinterpret_cast<const char*>(lat));
                fix.longitude = std::atof(reinterpret_cast<const char*>(lon));
                xmlFree(lat);
                xmlFree(lon);
                for (xmlNode* item = point->children; item != nullptr; item = item->next) {
                    if (item->type != XML_ELEMENT_NODE) continue;
                    xmlChar* text = xmlNodeGetContent(item);
                    const std::string value = reinterpret_cast<const char*>(text);
                    xmlFree(text);
                    if (xmlStrcmp(item->name, BAD_CAST "ele") == 0) fix.altitudeMetres = std::stod(value);
                    if (xmlStrcmp(item->name, BAD_CAST "time") == 0) fix.time = value;
                }
                points.push_back(fix);
            }
        }
        tracks[name] = points;
    }
    return tracks;
}

void ExpectSameFix(const Fix& read, const Fix& expected, double horizontal, double vertical) {
    double metres = 0.0;
    GeographicLib::Geodesic::WGS84().Inverse(read.latitude, read.longitude, expected.latitude, expected.longitude,
                                             metres);
    EXPECT_LE(metres, horizontal) << read.latitude << ", " << read.longitude << " at " << read.time;
    EXPECT_NEAR(read.altitudeMetres, expected.altitudeMetres, vertical) << read.time;
    EXPECT_EQ(read.time, expected.time);
}

void ExpectTrackOfTrace(const std::vector<Fix>& read, const std::vector<Fix>& trace, double horizontal,
                        double vertical) {
    ASSERT_EQ(read.size(), trace.size());
    ASSERT_FALSE(read.empty());
    ExpectSameFix(read.front(), trace.front(), horizontal, vertical);
    ExpectSameFix(read.back(), trace.back(), horizontal, vertical);
}

// The stretch of the trace a log covers: from the fix at the time of the
// log's first, as many as the log has; none when the trace has no such fix.
std::vector<Fix> StretchOfTrace(const std::vector<Fix>& trace, const std::vector<Fix>& read) {
    if (read.empty()) return {};
    const auto first = std::find_if(trace.begin(), trace.end(),
                                    [&read](const Fix& fix) { return fix.time == read.front().time; });
    if (first == trace.end() || static_cast<std::size_t>(trace.end() - first) < read.size()) return {};
    return {first, first + static_cast<std::ptrdiff_t>(read.size())};
}

TEST(GeoFilesOfARun, GpsbabelReadsEveryIgcLogAsTheTraceHasIt) {
    const std::map<std::string, std::vector<Fix>> trace = TraceFixes();
    ASSERT_EQ(trace.size(), 2u) << "the one-glider scenario: the tow aircraft and GLD1";
    // File by logger id: the tow aircraft and the first glider.
    const std::pair<const char*, const char*> logs[] = {{"TOW", ""}, {"G01", "GLD1"}};
    for (const auto& [logger, name] : logs) {
        SCOPED_TRACE(logger);
        const std::filesystem::path file = kRun / "igc" / (std::string("2023-11-14-XXX-") + logger + "-01.IGC");
        ASSERT_TRUE(std::filesystem::exists(file));
        const auto tracks = GpsbabelTracks(file, "igc");
        // The pressure and the GNSS altitudes, each a track of its own.
        ASSERT_EQ(tracks.size(), 2u);
        for (const auto& [track, fixes] : tracks) {
            SCOPED_TRACE(track);
            // One flight: shorter than the session, which starts parked.
            EXPECT_LT(fixes.size(), trace.at(name).size());
            ExpectTrackOfTrace(fixes, StretchOfTrace(trace.at(name), fixes), kIgcHorizontalMetres, kIgcVerticalMetres);
        }
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(kRun / "igc"), {}), 2);
}

TEST(GeoFilesOfARun, GpsbabelReadsTheKmlTracksAsTheTraceHasThem) {
    const std::map<std::string, std::vector<Fix>> trace = TraceFixes();
    const auto tracks = GpsbabelTracks(kRun / "flight.kml", "kml");
    ASSERT_EQ(tracks.count("ZI-19-REV"), 1u);
    ASSERT_EQ(tracks.count("GLD1"), 1u);
    ExpectTrackOfTrace(tracks.at("ZI-19-REV"), trace.at(""), kKmlHorizontalMetres, kKmlVerticalMetres);
    ExpectTrackOfTrace(tracks.at("GLD1"), trace.at("GLD1"), kKmlHorizontalMetres, kKmlVerticalMetres);
}

struct ProgramRun {
    int status = -1;
    std::string output;  // standard output and error
};

ProgramRun RunSimhost(const std::string& arguments, const std::filesystem::path& folder) {
    const std::filesystem::path log = folder / "simhost.log";
    const std::string command = std::string("'") + SIMHOST_PROGRAM + "' " + arguments + " >'" + log.string() +
                                "' 2>&1 </dev/null";
    const int status = std::system(command.c_str());
    std::ifstream file(log);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1,
            std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>())};
}

// A field without an anchor flies, but cannot write geographic files: the
// run is refused before it starts, naming the field; so are bad paths.
TEST(GeoFilesOfARun, RequestsThatCannotBeWrittenStopTheRunBeforeItStarts) {
    const std::filesystem::path folder = kRun.parent_path() / "refusals";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "data");
    std::filesystem::create_directory_symlink(std::filesystem::path(SIMHOST_DATA_DIR) / "plugin",
                                              folder / "data" / "plugin");
    std::ofstream(folder / "data" / "airfields.toml")
        << "[[airfield]]\nident = \"NOAN\"\nname = \"No Anchor\"\nnorth = 3000\neast = 0\nelevation_ft = 300\n"
           "[[airfield.runway]]\nname = \"09/27\"\nkind = 4\n"
           "first = { end = \"09\", heading_deg = 90, north = 3000, east = -25 }\n"
           "second = { end = \"27\", heading_deg = 270, north = 3000, east = 25 }\n";
    std::ifstream original(std::filesystem::path(SIMHOST_DATA_DIR) / "scenarios" / "one_glider.toml");
    std::string scenario((std::istreambuf_iterator<char>(original)), std::istreambuf_iterator<char>());
    scenario.replace(scenario.find("[world]\n"), 8, "[world]\nairfield = \"NOAN\"\n");
    std::ofstream(folder / "noan.toml") << scenario;
    std::ofstream(folder / "a-file") << "in the way";

    const std::string noan = "'" + (folder / "noan.toml").string() + "' --data '" + (folder / "data").string() + "' ";
    const std::pair<std::string, std::string> cases[] = {
        {noan + "--igc '" + (folder / "logs").string() + "'", "airfield NOAN (No Anchor) has no place on the Earth"},
        {noan + "--kml '" + (folder / "flight.kml").string() + "'", "airfield NOAN (No Anchor)"},
        {"--kml '" + (folder / "flight.txt").string() + "'", "a KML file's name must end in .kml"},
        {"--kml '" + (folder / "none" / "flight.kml").string() + "'", "does not exist"},
        {"--igc '" + (folder / "a-file").string() + "'", "IGC logs go into a folder, and this is a file"},
    };
    for (const auto& [arguments, message] : cases) {
        SCOPED_TRACE(arguments);
        const ProgramRun run = RunSimhost(arguments, folder);
        EXPECT_EQ(run.status, 2) << run.output;
        EXPECT_NE(run.output.find(message), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("Summary"), std::string::npos) << "the run started";
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "logs"));
    // Without geographic files the field flies all the same.
    const ProgramRun flown = RunSimhost(noan + "--quiet --calendar-time 1700000000", folder);
    EXPECT_EQ(flown.status, 0) << flown.output;
}

}  // namespace
