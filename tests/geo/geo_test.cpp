// The run on the Earth: the mapping of the flat plane, the IGC log's
// records and the KML document, on small made-up flights.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <GeographicLib/Geodesic.hpp>
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include "geo/earth_mapping.h"
#include "geo/geo_files.h"
#include "geo/igc_log.h"
#include "geo/kml_document.h"
#include "world/airfield_database.h"

namespace simhost {
namespace {

constexpr double kMetresPerArcSecond = 101.27 * 0.3048;

Airfield FieldAt(double latitude, double longitude, const WorldPosition& reference) {
    Airfield field;
    field.ident = "TEST";
    field.name = "Test Field";
    field.reference = reference;
    field.anchor = GeoAnchor{latitude, longitude};
    return field;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(text.substr(start, end - start));
    }
    EXPECT_EQ(start, text.size()) << "the text does not end in CR LF";
    return lines;
}

// North and east on the plane are the azimuth and length of the geodesic
// from the anchor; a tangent plane shortens lengths by d³/3R² (8 cm at 20 km).
TEST(EarthMapping, PlaneOffsetsAreGeodesicsFromTheAnchor) {
    const WorldPosition reference{12.0, -7.0, 420.0};
    const Airfield field = FieldAt(48.25, 1.75, reference);
    const EarthMapping earth(field);
    const GeographicLib::Geodesic& geodesic = GeographicLib::Geodesic::WGS84();
    const double offsets[][2] = {{100.0, 0.0}, {0.0, -100.0}, {-60.0, 80.0}, {450.0, 450.0}, {-300.0, -20.0}};
    for (const auto& [north, east] : offsets) {
        SCOPED_TRACE(testing::Message() << north << " N, " << east << " E");
        const GeoPoint point = earth.ToEarth({reference.first + north, reference.second + east, 3280.84});
        double length = 0.0, azimuth = 0.0, azimuthThere = 0.0;
        geodesic.Inverse(48.25, 1.75, point.latitudeDegrees, point.longitudeDegrees, length, azimuth, azimuthThere);
        const double planeLength = std::hypot(north, east) * kMetresPerArcSecond;
        EXPECT_NEAR(length, planeLength, planeLength * 1e-5);
        EXPECT_NEAR(azimuth, std::atan2(east, north) * 180.0 / kPi, 1e-5);
        EXPECT_NEAR(point.altitudeMetres, 1000.0, 1e-3);
    }
    const GeoPoint anchor = earth.ToEarth(reference);
    EXPECT_NEAR(anchor.latitudeDegrees, 48.25, 1e-12);
    EXPECT_NEAR(anchor.longitudeDegrees, 1.75, 1e-12);
}

TEST(EarthMapping, AFieldWithoutAnAnchorIsNamedInTheError) {
    AirfieldDatabase database;
    database.LoadText("[[airfield]]\nident = \"NOWH\"\nname = \"Nowhere\"\nnorth = 0\neast = 0\nelevation_ft = 1\n",
                      "db.toml");
    try {
        const EarthMapping earth(*database.Find("NOWH"));
        ADD_FAILURE() << "mapped a field without an anchor";
    } catch (const GeoError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("airfield NOWH (Nowhere) has no place on the Earth"), std::string::npos) << message;
        EXPECT_NE(message.find("latitude_deg and longitude_deg"), std::string::npos) << message;
    }
}

IgcFlight OneFixFlight(double altitudeFeet) {
    IgcFlight flight;
    flight.startTimeOfDay = 10.0 * 3600.0;
    flight.loggerId = "G01";
    TrackSample fix;
    fix.position = {0.0, 0.0, altitudeFeet};
    flight.fixes = {fix};
    return flight;
}

// A fix at the anchor: latitude and longitude as degrees, minutes and
// thousandths (rounding carries into the degrees), hemispheres by letter,
// altitudes in whole metres with a minus sign in the first place.
TEST(IgcLog, AFixAtTheAnchorIsWrittenInTheLoggersUnits) {
    struct Case {
        double latitude, longitude, altitudeFeet;
        const char* record;
    };
    const Case cases[] = {
        {-33.5, -70.25, -10.0 / 0.3048, "B1000003330000S07015000WA-0010-0010"},
        {48.9999999999, 179.9999999999, 1000.0 / 0.3048, "B1000004900000N18000000EA0100001000"},
        {0.0169, 9.00845, 123.4 / 0.3048, "B1000000001014N00900507EA0012300123"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        const EarthMapping earth(FieldAt(c.latitude, c.longitude, {0.0, 0.0, 0.0}));
        std::ostringstream out;
        WriteIgcLog(out, OneFixFlight(c.altitudeFeet), earth);
        const std::vector<std::string> lines = Lines(out.str());
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), c.record);
    }
}

TEST(IgcLog, RecordsKeepTimeOrderAndPrintableText) {
    const EarthMapping earth(FieldAt(48.25, 1.75, {0.0, 0.0, 420.0}));
    IgcFlight flight;
    flight.date = {2023, 11, 4};
    flight.startTimeOfDay = 86398.0;  // the fixes run past midnight
    flight.loggerId = "G07";
    flight.pilot = "thermix";
    flight.aircraftType = "Buddy\nG1\x7f" + std::string(100, 'x');
    flight.registration = flight.competitionId = "GLD7";
    for (double time : {0.0, 1.0, 2.0}) flight.fixes.push_back({time, {0.0, 0.0, 420.0}, 0.0, 0.0, true});
    flight.events = {{0.5, false, "on tow"}, {1.4, true, "released from tow"}, {5.0, false, "stopped"}};
    std::ostringstream out;
    WriteIgcLog(out, flight, earth);
    const std::vector<std::string> lines = Lines(out.str());

    std::vector<std::string> body;
    for (const std::string& line : lines) {
        EXPECT_LE(line.size(), 76u) << line;
        EXPECT_EQ(line.find_first_not_of(" !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`"
                                         "abcdefghijklmnopqrstuvwxyz{|}~"),
                  std::string::npos)
            << line;
        if (line[0] == 'B' || line[0] == 'E' || line[0] == 'L') body.push_back(line.substr(0, 7));
    }
    EXPECT_EQ(lines[0], "AXXXG07FLIGHT:1");
    EXPECT_EQ(lines[1], "HFDTEDATE:041123,01");
    EXPECT_EQ(lines[5], "HFGTYGLIDERTYPE:Buddy?G1?" + std::string(76 - 25, 'x'));
    EXPECT_NE(std::find(lines.begin(), lines.end(), "HFCIDCOMPETITIONID:GLD7"), lines.end());
    EXPECT_EQ(body, (std::vector<std::string>{"LXXXSIM", "B235958", "LXXXon ", "B235959", "LXXXrel", "E235959",
                                              "B000000", "LXXXsto"}));
}

TEST(IgcLog, FilesAreNamedByDateLoggerAndFlightOfTheDay) {
    EXPECT_EQ(IgcFileName({2023, 11, 14}, "G01", 1), "2023-11-14-XXX-G01-01.IGC");
    EXPECT_EQ(IgcFileName({2023, 11, 14}, "G01", 12), "2023-11-14-XXX-G01-12.IGC");
    const std::pair<std::int64_t, std::string> days[] = {
        {0, "1970-01-01"}, {951782400, "2000-02-29"}, {1700000000, "2023-11-14"}, {1704067199, "2023-12-31"}};
    for (const auto& [seconds, day] : days) {
        const CalendarDate date = CalendarDateOf(seconds);
        EXPECT_EQ(IgcFileName(date, "TOW", 3), day + "-XXX-TOW-03.IGC");
    }
}

TEST(IgcLog, TheHeaderSaysASimulatorWroteItWithoutASecurityRecord) {
    const EarthMapping earth(FieldAt(48.25, 1.75, {0.0, 0.0, 420.0}));
    IgcFlight flight = OneFixFlight(420.0);
    flight.flightOfTheDay = 4;
    std::ostringstream out;
    WriteIgcLog(out, flight, earth);
    const std::vector<std::string> lines = Lines(out.str());
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0].substr(lines[0].find("FLIGHT:")), "FLIGHT:4");
    EXPECT_EQ(lines[1].substr(lines[1].size() - 3), ",04");
    const auto has = [&lines](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    EXPECT_TRUE(has("HFFTYFRTYPE:simhost,simulator - no flight recorder"));
    EXPECT_TRUE(has("LXXXSIMULATED FLIGHT: written by simhost, no security record"));
    for (const std::string& line : lines) EXPECT_NE(line[0], 'G') << "a security record: " << line;
}

ObjectTrack Track(std::uint32_t id, TrackRole role, const std::string& name, const std::string& colour) {
    ObjectTrack track;
    track.id = id;
    track.role = role;
    track.name = name;
    track.typeName = role == TrackRole::kGlider ? "Buddy G1" : "ZI-19-REV";
    track.modelFile = role == TrackRole::kGlider ? "buddy_gglider1.boy" : "";
    track.colour = colour;
    for (int second = 1; second <= 20; ++second) {
        const double t = second;
        track.fixes.push_back({t, {0.5 * t, 25.0 - t, 420.0 + 40.0 * t}, 0.0, 60.0, second < 3});
    }
    if (role == TrackRole::kGlider) {
        const double offset = id;
        track.events = {{FlightMoment::kAttach, 2.0 + offset, track.fixes[1].position},
                        {FlightMoment::kRelease, 12.0 - offset, track.fixes[10].position},
                        {FlightMoment::kTouchdown, 18.0, track.fixes[17].position},
                        {FlightMoment::kStop, 19.5, track.fixes[18].position}};
    }
    return track;
}

FlightRecord SmallRecord() {
    FlightRecord record;
    record.scenarioName = "Hill & <dale>";
    record.startTimeOfDay = 14.0 * 3600.0;
    record.calendarTime = 1700000000;
    const AirfieldDatabase database;
    record.airfield = *database.Find(kDefaultAirfieldIdent);
    const RunwayEnd* end27 = record.airfield.FindEnd("27");
    record.threshold = StartThreshold{end27->threshold, DegreesToRadians(end27->headingDegrees)};
    record.objects = {Track(1, TrackRole::kTowAircraft, "ZI-19-REV", "#808080"),
                      Track(2, TrackRole::kGlider, "GLD1", "#d23c2a"), Track(3, TrackRole::kGlider, "GLD2", "#1b998b")};
    return record;
}

// The tow aircraft's log holds every glider's release, in time order; each
// glider's log its own moments, the release as the pilot event.
TEST(IgcFlights, EachObjectHasItsLoggerAndItsMoments) {
    const std::vector<IgcFlight> flights = IgcFlightsOf(SmallRecord(), {2023, 11, 14});
    ASSERT_EQ(flights.size(), 3u);
    std::vector<std::string> ids, competitionIds, types;
    std::vector<std::size_t> fixes;
    for (const IgcFlight& flight : flights) {
        ids.push_back(flight.loggerId);
        competitionIds.push_back(flight.competitionId);
        types.push_back(flight.aircraftType);
        fixes.push_back(flight.fixes.size());
    }
    // The tow aircraft never stood still: its one flight is the whole
    // track; each glider's runs from its hook-up (4 and 5 s) to its stop.
    EXPECT_EQ(fixes, (std::vector<std::size_t>{20, 17, 16}));
    EXPECT_EQ(ids, (std::vector<std::string>{"TOW", "G01", "G02"}));
    EXPECT_EQ(competitionIds, (std::vector<std::string>{"TOW", "GLD1", "GLD2"}));
    EXPECT_EQ(types, (std::vector<std::string>{"ZI-19-REV", "Buddy G1", "Buddy G1"}));

    const std::vector<IgcEvent>& towEvents = flights[0].events;
    ASSERT_EQ(towEvents.size(), 2u);
    EXPECT_EQ(towEvents[0].text, "GLD2 released");
    EXPECT_EQ(towEvents[0].time, 9.0);
    EXPECT_EQ(towEvents[1].text, "GLD1 released");
    EXPECT_TRUE(towEvents[0].pilotEvent && towEvents[1].pilotEvent);

    const std::vector<IgcEvent>& glider = flights[1].events;
    ASSERT_EQ(glider.size(), 4u);
    const bool pilotEvents[] = {glider[0].pilotEvent, glider[1].pilotEvent, glider[2].pilotEvent, glider[3].pilotEvent};
    EXPECT_EQ(std::vector<bool>(std::begin(pilotEvents), std::end(pilotEvents)),
              (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(glider[1].text, "released from tow");
}

// A tow aircraft that stands, taxis, flies and lands twice (standing in
// between), and three gliders: one towed on each flight, one never towed.
FlightRecord TwoTowsRecord() {
    FlightRecord record = SmallRecord();
    ObjectTrack& tow = record.objects[0];
    tow.fixes.clear();
    // Seconds 0-2 at rest, 3-5 rolling, 6-9 flying, 10-11 rolling, 12-14
    // at rest; the same again from 15.
    for (int second = 0; second < 30; ++second) {
        const int phase = second % 15;
        const bool flying = phase >= 6 && phase <= 9;
        const double speed = phase <= 2 || phase >= 12 ? 0.0 : 60.0;
        tow.fixes.push_back(
            {static_cast<double>(second), {0.0, 0.1 * second, flying ? 900.0 : 420.0}, 0.0, speed, !flying});
    }
    ObjectTrack& first = record.objects[1];
    first.events = {{FlightMoment::kAttach, 2.5, {}},
                    {FlightMoment::kRelease, 8.0, {}},
                    {FlightMoment::kTouchdown, 18.0, {}},
                    {FlightMoment::kStop, 19.5, {}}};
    ObjectTrack& second = record.objects[2];
    second.events = {{FlightMoment::kAttach, 16.0, {}}, {FlightMoment::kRelease, 23.0, {}}};  // still flying
    ObjectTrack parked = Track(4, TrackRole::kGlider, "GLD3", "#2a5bd7");
    parked.events.clear();
    record.objects.push_back(parked);
    record.durationSeconds = 29.0;
    for (ObjectTrack& track : record.objects) {
        if (track.role == TrackRole::kGlider) {
            track.fixes.clear();
            for (int s = 0; s < 30; ++s) track.fixes.push_back({static_cast<double>(s), {}, 0.0, 0.0, true});
        }
    }
    return record;
}

TEST(IgcFlights, OneFlightPerLogFromTheLaunchToTheStop) {
    const std::vector<IgcFlight> flights = IgcFlightsOf(TwoTowsRecord(), {2023, 11, 14});
    struct Expected {
        const char* logger;
        double first, last;
        std::vector<std::string> events;
    } expected[] = {
        // From the last second at rest before each lift-off to the first
        // after the landing roll.
        {"TOW", 2.0, 12.0, {"GLD1 released"}},
        {"TOW", 17.0, 27.0, {"GLD2 released"}},
        // From the hook-up to the stop, or to the end of the run.
        {"G01", 3.0, 20.0, {"on tow", "released from tow", "touched down", "stopped"}},
        {"G02", 16.0, 29.0, {"on tow", "released from tow"}},
    };  // GLD3 was never towed: no log
    ASSERT_EQ(flights.size(), std::size(expected));
    for (std::size_t i = 0; i < flights.size(); ++i) {
        const IgcFlight& flight = flights[i];
        SCOPED_TRACE(testing::Message() << flight.loggerId << " " << i);
        EXPECT_EQ(flight.loggerId, expected[i].logger);
        ASSERT_FALSE(flight.fixes.empty());
        EXPECT_EQ(flight.fixes.front().time, expected[i].first);
        EXPECT_EQ(flight.fixes.back().time, expected[i].last);
        std::vector<std::string> texts;
        for (const IgcEvent& event : flight.events) texts.push_back(event.text);
        EXPECT_EQ(texts, expected[i].events);
    }
}

// Each log takes the day's next number in its folder; a second run never
// replaces the first one's logs.
TEST(IgcFlights, TheDaysFlightsAreNumberedAndNoLogIsReplaced) {
    const std::filesystem::path folder = std::filesystem::path(GEO_TEST_OUTPUT_DIR) / "numbering";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    EXPECT_EQ(NextFlightOfTheDay(folder, {2023, 11, 14}, "G01"), 1);

    const FlightRecord record = TwoTowsRecord();
    std::vector<std::string> runs[2];
    for (std::vector<std::string>& written : runs) {
        OutputTargets targets({}, folder / "no-data");
        const GeoFilesWritten result = WriteGeoFiles(record, {nullptr, folder, &targets});
        EXPECT_TRUE(result.errors.empty()) << result.errors.front();
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            written.push_back(entry.path().filename().string());
        }
        std::sort(written.begin(), written.end());
    }
    EXPECT_EQ(runs[0], (std::vector<std::string>{"2023-11-14-XXX-G01-01.IGC", "2023-11-14-XXX-G02-01.IGC",
                                                 "2023-11-14-XXX-TOW-01.IGC", "2023-11-14-XXX-TOW-02.IGC"}));
    EXPECT_EQ(runs[1].size(), 8u);
    for (const char* name : {"2023-11-14-XXX-G01-02.IGC", "2023-11-14-XXX-TOW-03.IGC", "2023-11-14-XXX-TOW-04.IGC"}) {
        EXPECT_NE(std::find(runs[1].begin(), runs[1].end(), name), runs[1].end()) << name;
    }
    std::ifstream first(folder / "2023-11-14-XXX-TOW-01.IGC");
    std::string header;
    std::getline(first, header);
    EXPECT_EQ(header, "AXXXTOWFLIGHT:1\r") << "the first run's log kept";

    // Other days, other loggers and other files do not count; any case does.
    for (const char* name : {"2023-11-14-XXX-G03-07.IGC", "2023-11-15-XXX-G01-09.IGC", "2023-11-14-xxx-g01-05.igc",
                             "2023-11-14-XXX-G01-1x.IGC", "notes.txt"}) {
        std::ofstream(folder / name) << "x";
    }
    EXPECT_EQ(NextFlightOfTheDay(folder, {2023, 11, 14}, "G01"), 6);
    std::ofstream(folder / "2023-11-14-XXX-G01-99.IGC") << "x";
    EXPECT_THROW(NextFlightOfTheDay(folder, {2023, 11, 14}, "G01"), OutputError);
}

// Reads a KML document and answers XPath queries on it.
class KmlReader {
public:
    explicit KmlReader(const std::string& text)
        : document_(xmlReadMemory(text.data(), static_cast<int>(text.size()), "flight.kml", nullptr, XML_PARSE_NONET),
                    xmlFreeDoc),
          context_(document_ ? xmlXPathNewContext(document_.get()) : nullptr, xmlXPathFreeContext) {
        if (!context_) return;
        xmlXPathRegisterNs(context_.get(), BAD_CAST "k", BAD_CAST "http://www.opengis.net/kml/2.2");
        xmlXPathRegisterNs(context_.get(), BAD_CAST "gx", BAD_CAST "http://www.google.com/kml/ext/2.2");
    }

    bool Parsed() const { return context_ != nullptr; }

    std::vector<std::string> Texts(const std::string& path) const {
        std::vector<std::string> texts;
        const std::unique_ptr<xmlXPathObject, void (*)(xmlXPathObjectPtr)> found(
            xmlXPathEvalExpression(BAD_CAST path.c_str(), context_.get()), xmlXPathFreeObject);
        if (!found || found->nodesetval == nullptr) return texts;
        for (int i = 0; i < found->nodesetval->nodeNr; ++i) {
            xmlChar* text = xmlNodeGetContent(found->nodesetval->nodeTab[i]);
            texts.emplace_back(reinterpret_cast<const char*>(text));
            xmlFree(text);
        }
        return texts;
    }

private:
    std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> document_;
    std::unique_ptr<xmlXPathContext, void (*)(xmlXPathContextPtr)> context_;
};

TEST(KmlDocument, HoldsATimedTrackPerObjectTheMomentsAndTheField) {
    const FlightRecord record = SmallRecord();
    const EarthMapping earth(record.airfield);
    std::ostringstream out;
    WriteKmlDocument(out, record, {2023, 11, 14}, earth);
    const KmlReader kml(out.str());
    ASSERT_TRUE(kml.Parsed()) << out.str();

    EXPECT_EQ(kml.Texts("/k:kml/k:Document/k:name"), (std::vector<std::string>{"Hill & <dale>"}));
    EXPECT_EQ(kml.Texts("//k:Placemark[gx:Track]/k:name"), (std::vector<std::string>{"ZI-19-REV", "GLD1", "GLD2"}));
    EXPECT_EQ(kml.Texts("//k:Style[@id='object-2']/k:LineStyle/k:color"), (std::vector<std::string>{"ff2a3cd2"}));
    EXPECT_EQ(kml.Texts("//k:Placemark[k:name='GLD1']/k:styleUrl"), (std::vector<std::string>{"#object-2"}));

    const std::vector<std::string> when = kml.Texts("//k:Placemark[k:name='GLD2']/gx:Track/k:when");
    const std::vector<std::string> coords = kml.Texts("//k:Placemark[k:name='GLD2']/gx:Track/gx:coord");
    ASSERT_EQ(when.size(), 20u);
    ASSERT_EQ(coords.size(), 20u);
    EXPECT_EQ(when.front(), "2023-11-14T14:00:01Z");
    EXPECT_EQ(when.back(), "2023-11-14T14:00:20Z");
    // The last fix: 10" north and 5" east of the reference point, 1,220 ft.
    const GeoPoint last = earth.ToEarth({10.0, 5.0, 1220.0});
    double longitude = 0.0, latitude = 0.0, altitude = 0.0;
    ASSERT_EQ(std::sscanf(coords.back().c_str(), "%lf %lf %lf", &longitude, &latitude, &altitude), 3);
    EXPECT_NEAR(latitude, last.latitudeDegrees, 1e-7);
    EXPECT_NEAR(longitude, last.longitudeDegrees, 1e-7);
    EXPECT_NEAR(altitude, 1220.0 * 0.3048, 0.05);

    EXPECT_EQ(kml.Texts("//k:Placemark[k:TimeStamp]/k:name"),
              (std::vector<std::string>{"GLD1 attach", "GLD1 release", "GLD1 touchdown", "GLD1 stop", "GLD2 attach",
                                        "GLD2 release", "GLD2 touchdown", "GLD2 stop"}));
    EXPECT_EQ(kml.Texts("//k:Placemark[k:name='GLD2 release']/k:TimeStamp/k:when"),
              (std::vector<std::string>{"2023-11-14T14:00:09Z"}));
    EXPECT_EQ(kml.Texts("//k:Placemark[k:LineString]/k:name"), (std::vector<std::string>{"04/22", "09/27"}));
    EXPECT_EQ(kml.Texts("//k:Placemark[k:Point and not(k:TimeStamp)]/k:name").size(), 3u);
}

// Names the plug-in gives and texts of a file reach the document: a control
// character in one is written visibly, and the document stays well-formed.
TEST(KmlDocument, AControlCharacterInANameLeavesTheDocumentWellFormed) {
    FlightRecord record = SmallRecord();
    record.scenarioName = "Hill\x1b[2J\x07";
    record.objects[1].name = "GLD\n1\xc2\x9b";
    const EarthMapping earth(record.airfield);
    std::ostringstream out;
    WriteKmlDocument(out, record, {2023, 11, 14}, earth);
    const KmlReader kml(out.str());
    ASSERT_TRUE(kml.Parsed()) << out.str();
    EXPECT_EQ(kml.Texts("/k:kml/k:Document/k:name"), (std::vector<std::string>{"Hill\\u001b[2J\\u0007"}));
    EXPECT_EQ(kml.Texts("//k:Placemark[gx:Track]/k:name"),
              (std::vector<std::string>{"ZI-19-REV", "GLD\\u000a1\\u009b", "GLD2"}));
}

}  // namespace
}  // namespace simhost
