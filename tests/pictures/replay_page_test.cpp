// The replay page: the template with the flight's data in place, readable
// back, safe inside its script element and needing nothing from outside.
#include <cstdint>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "pictures/flight_plot.h"
#include "pictures/flight_title.h"
#include "pictures/replay_page.h"
#include "synthetic_flight.h"

namespace simhost {
namespace {

using nlohmann::json;

// Has to match the page's opening tag exactly, including the order of the attributes; DataOf finds
// the data by it.
constexpr std::string_view kDataStart = "<script type=\"application/json\" id=\"flight-data\">";

// Moves on by one character after each match, so overlapping matches count too: "aa" occurs twice
// in "aaa".
std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

// Reads the data as a browser would, up to the first closing tag after the opening one. A raw
// closing tag inside a text would cut the JSON short and make the parser throw.
json DataOf(const std::string& page) {
    const std::size_t start = page.find(kDataStart);
    // EXPECT and not ASSERT, because ASSERT returns without a value and so works only in void
    // functions.
    EXPECT_NE(start, std::string::npos);
    const std::size_t from = start + kDataStart.size();
    const std::size_t end = page.find("</script>", from);
    return json::parse(page.substr(from, end - from));
}

TEST(ReplayPage, TheCalendarTimeIsShownAsADateUpToTheLastOne) {
    // The middle case lies past the reach of a signed 64-bit count of nanoseconds, which ends at
    // about 9,223,372,036 seconds, in 2262. A conversion through such a clock would overflow here.
    // The last case is the final second with a four-digit year.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "calendar time 0 (1970-01-01 00:00:00 UTC)"},
        {9300000000, "calendar time 9300000000 (2264-09-14 21:20:00 UTC)"},
        {253402300799, "calendar time 253402300799 (9999-12-31 23:59:59 UTC)"},
    };
    for (const auto& [seconds, text] : cases) {
        FlightRecord record;
        record.calendarTime = seconds;
        EXPECT_EQ(CalendarTimeText(record), text);
    }
}

TEST(ReplayPage, CarriesTheFlightAsData) {
    const FlightRecord record = testing::SyntheticFlight();
    const std::string page = ReplayPageText(record);
    // The template's marker must be gone, which shows that the data took its place.
    EXPECT_EQ(page.find("/*FLIGHT-DATA*/"), std::string::npos);
    const json data = DataOf(page);
    EXPECT_EQ(data["title"], "Synthetic flight");
    EXPECT_NE(data["subtitle"].get<std::string>().find("calendar time 1700000000 (2023-11-14 22:13:20 UTC)"),
              std::string::npos);
    EXPECT_EQ(data["duration"], 700.0);
    // Asserted because the objects are picked by position below, in the order of the record: the
    // tow first, then the two gliders.
    ASSERT_EQ(data["objects"].size(), 3u);
    const json& tow = data["objects"][0];
    EXPECT_EQ(tow["role"], "tow");
    EXPECT_EQ(tow["name"], "ZI-19-REV");
    const json& glider = data["objects"][1];
    EXPECT_EQ(glider["role"], "glider");
    EXPECT_EQ(glider["colour"], testing::kFirstGliderColour);
    EXPECT_EQ(glider["model"], "buddy_gglider1.boy");
    const ObjectTrack& track = record.objects[1];
    // The series run in parallel, so one index means the same sample in all of them. This track
    // has 600 / 0.5 + 1 = 1201 samples, and the page has to carry them all.
    for (const char* series : {"t", "n", "e", "h", "hd", "v", "g"}) {
        EXPECT_EQ(glider[series].size(), track.samples.size()) << series;
    }
    // Heights are above the field; positions in arc-seconds.
    EXPECT_NEAR(glider["h"][600].get<double>(), track.samples[600].position.altitude - record.FieldElevation(), 0.05);
    EXPECT_NEAR(glider["e"][600].get<double>(), track.samples[600].position.second, 0.001);
    std::vector<std::string> moments;
    for (const json& event : glider["events"]) moments.push_back(event["moment"]);
    EXPECT_EQ(moments, (std::vector<std::string>{"attach", "release", "touchdown", "stop"}));
    EXPECT_EQ(data["circuit"]["threshold"]["label"], "threshold 27");
    EXPECT_EQ(data["circuit"]["aimPoint"]["label"], "aim point");
    EXPECT_EQ(data["circuit"]["patternPoints"].size(), 2u);  // no glider came near either
    EXPECT_EQ(data["airfield"]["runways"].size(), 2u);
    // Flat ground gives a relief that is present but null, whereas a calm day leaves the wind out
    // altogether.
    EXPECT_TRUE(data["relief"].is_null());
    ASSERT_EQ(data["notices"].size(), 3u);
    EXPECT_EQ(data["notices"][0]["text"], "GLIDER #1 ATTACHED");
    EXPECT_EQ(data["notices"][0]["time"], 25.0);
    EXPECT_EQ(data["notices"][0]["until"], 35.0);
}

TEST(ReplayPage, CarriesTheWindWhenThereIsOne) {
    // The key itself has to be absent, so a null or a speed of zero would fail.
    EXPECT_FALSE(DataOf(ReplayPageText(testing::SyntheticFlight())).contains("wind"));
    FlightRecord windy = testing::SyntheticFlight();
    windy.wind = {220.0, 12.0, 8.0};
    const json wind = DataOf(ReplayPageText(windy))["wind"];
    EXPECT_EQ(wind["fromDeg"], 220.0);
    EXPECT_EQ(wind["speedKt"], 12.0);
    EXPECT_EQ(wind["gustKt"], 8.0);
    // The text gives the gust as a total: 12 kt of wind plus 8 kt of gust make 20 kt.
    EXPECT_EQ(wind["text"], "Wind from 220\u00b0 at 12 kt, gusts to 20 kt");
}

TEST(ReplayPage, TouchdownsAndStopsSayWhereTheyWere) {
    const FlightRecord record = testing::SyntheticFlight();
    // The page is built from the same record that supplies the expected values, so objects and
    // events can be matched by index.
    const json data = DataOf(ReplayPageText(record));
    int checked = 0;
    for (std::size_t i = 0; i < record.objects.size(); ++i) {
        const std::vector<FlightEvent>& events = record.objects[i].events;
        for (std::size_t e = 0; e < events.size(); ++e) {
            const json& event = data["objects"][i]["events"][e];
            const bool landing = events[e].moment == FlightMoment::kTouchdown ||
                                 events[e].moment == FlightMoment::kStop;
            // Compared with the flag so that it checks both ways: present on touchdowns and stops,
            // absent on attaches and releases.
            EXPECT_EQ(event.contains("onField"), landing) << event;
            if (landing) {
                EXPECT_EQ(event["onField"].get<bool>(), record.airfield.IsOnField(events[e].position));
                ++checked;
            }
            // The distance to the aim point belongs to the touchdown alone; a stop says just
            // whether it was on the field.
            EXPECT_EQ(event.contains("aimFeet"), events[e].moment == FlightMoment::kTouchdown) << event;
            if (events[e].moment == FlightMoment::kTouchdown) {
                // Half a foot of tolerance allows a distance rounded to whole feet.
                EXPECT_NEAR(event["aimFeet"].get<double>(),
                            HorizontalDistanceFeet(events[e].position,
                                                   record.airfield.NearestAimPoint(events[e].position)),
                            0.5);
            }
        }
    }
    // Guards against a loop that met no landing and so checked nothing. The two gliders bring four
    // such events.
    EXPECT_GE(checked, 2);
}

TEST(ReplayPage, TextInTheDataCannotEndItsScriptElement) {
    const std::string page = ReplayPageText(testing::SyntheticFlight());
    EXPECT_EQ(page.find("</script><!--"), std::string::npos);
    // The third notice of the synthetic flight contains a closing tag. Left raw, it would make the
    // count 3.
    EXPECT_EQ(Count(page, "</script>"), 2u);  // the data's and the program's
    // Reading the text back unchanged shows that the tag was escaped and not removed.
    EXPECT_EQ(DataOf(page)["notices"][2]["text"], "STOPPED ! 0.00 </script><!-- & \"quoted\"");
}

TEST(ReplayPage, NeedsNothingFromOutside) {
    const std::string page = ReplayPageText(testing::SyntheticFlight());
    // A plain text search over the whole page, so one of these strings fails the test even inside
    // a script comment or a notice.
    for (const char* outside : {"http://", "https://", "src=", "@import", "url("}) {
        EXPECT_EQ(page.find(outside), std::string::npos) << outside;
    }
    EXPECT_NE(page.find("Content-Security-Policy"), std::string::npos);
}

TEST(ReplayPage, CarriesTheReliefOfAHill) {
    const json data = DataOf(ReplayPageText(testing::SyntheticFlight({.withHill = true})));
    const json& relief = data["relief"];
    // On flat ground this is null, and the lookups below need an object.
    ASSERT_TRUE(relief.is_object());
    // One band for each cell of the grid, in a single flat list.
    EXPECT_EQ(relief["bands"].size(), relief["columns"].get<std::size_t>() * relief["rows"].get<std::size_t>());
    EXPECT_EQ(relief["intervalFeet"], 100.0);
    EXPECT_GE(relief["levels"].size(), 7u);
    // The segments lie in one flat list, four numbers to a segment, so any other length would
    // leave a broken one at the end.
    EXPECT_EQ(relief["levels"][0]["segments"].size() % 4, 0u);
}

TEST(ReplayPage, AnUnwritableFileIsRefusedWithItsName) {
    try {
        // The folder does not exist, so the refusal must come as an OutputError that names the
        // file.
        WriteReplayPage(testing::SyntheticFlight(), "/nonexistent-folder/replay.html");
        FAIL() << "written";
    } catch (const OutputError& error) {
        EXPECT_NE(std::string(error.what()).find("/nonexistent-folder/replay.html"), std::string::npos);
    }
}

}  // namespace
}  // namespace simhost
