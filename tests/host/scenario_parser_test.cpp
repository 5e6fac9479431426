#include "scenario/scenario_parser.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "common/toml_reader.h"
#include "world/airfield_database.h"

namespace simhost {
namespace {

struct BadScenario {
    const char* text;
    const char* message;  // what the refusal must say, with the line
};

TEST(ScenarioParserTest, ABadScenarioIsRefusedWithFileLineAndProblem) {
    const BadScenario cases[] = {
        {"[world\n", "bad.toml:1:"},
        {"[world]\nstart_time = \"14:00\"\nframe_rat = 60\n", "bad.toml:3: [world]: unknown key 'frame_rat'"},
        {"[world]\nframe_rate = 0\n", "bad.toml:2: [world]: 'frame_rate' must be 1 to 1000 frames per second"},
        {"[world]\nstart_time = \"25:00:00\"\n", "bad.toml:2: [world]: 'start_time' must lie within the day"},
        {"[world]\ntime_limit = \"soon\"\n", "bad.toml:2: [world]: 'time_limit' must be a time"},
        {"[aircraft]\nsize_factor = \"big\"\n", "bad.toml:2: [aircraft]: 'size_factor' must be a number"},
        {"[[step]]\nat = 1\nkey = \"G\"\nmenu = \"Plugins > Gliders\"\n", "bad.toml:1: a step needs exactly one action"},
        {"[[step]]\nat = 1\n", "bad.toml:1: a step needs exactly one action"},
        {"[[step]]\nafter = 1\nautopilot = \"tow\"\n", "bad.toml:3: [[step]]: 'autopilot' names no program"},
        {"[[step]]\nafter = 1\nmenu = \"Plugins\"\n", "bad.toml:3: [[step]]: 'menu' must be \"Menu > Item\""},
        {"[[step]]\nafter = 1\nchoose = \"- 1 glider \"\n", "bad.toml:1: [[step]]: missing 'window'"},
        {"[[step]]\nwhen = { tow_height_ft = 1, autopilot = \"idle\" }\nkey = \"G\"\n",
         "bad.toml:2: step 'when' must hold exactly one condition"},
        {"[[step]]\nwhen = { speed = 1 }\nkey = \"G\"\n", "bad.toml:2: step 'when': unknown key 'speed'"},
        {"[[step]]\nat = 1\nwhen = { autopilot = \"idle\" }\nkey = \"G\"\n", "bad.toml:2: [[step]]: 'at' cannot be combined"},
        {"[programs]\ntow = [\n  { leg = \"loop\" },\n]\n", "bad.toml:3: autopilot leg: 'leg' must be one of hold"},
        {"[programs]\ntow = [ { leg = \"climb\", height_ft = 100 } ]\n", "bad.toml:2: autopilot leg: missing 'rate_fpm'"},
        {"[programs]\ntow = [ { leg = \"turn\", heading_deg = 90, turn = \"up\" } ]\n",
         "bad.toml:2: autopilot leg: 'turn' must be \"left\", \"right\" or \"shortest\""},
        {"[[world.hill]]\nnorth = 0\neast = 0\nradius_ft = 0\nheight_ft = 10\n",
         "bad.toml:4: [[world.hill]]: 'radius_ft' must be greater than 0"},
        {"[world]\nwind = { from_deg = 360, speed_kt = 10 }\n", "bad.toml:2: [world] wind: 'from_deg' must be less than 360"},
        {"[world]\nwind = { from_deg = 90, speed_kt = -1 }\n", "bad.toml:2: [world] wind: 'speed_kt' must be a number of at least 0"},
        {"[world]\nwind = { speed_kt = nan }\n", "bad.toml:2: [world] wind: 'speed_kt' must be a number of at least 0"},
        {"[world]\nwind = { speed_kt = 30, gust_kt = 15 }\n", "bad.toml:2: [world] wind: 'gust_kt' must stay within 40 kt"},
        {"[world]\nwind = { speed_kt = \"strong\" }\n", "bad.toml:2: [world] wind: 'speed_kt' must be a number"},
        {"[world]\nwind = { from = 90 }\n", "bad.toml:2: [world] wind: unknown key 'from'"},
    };
    for (const BadScenario& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            ParseScenarioText(c.text, "bad.toml");
            ADD_FAILURE() << "accepted";
        } catch (const DocumentError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

TEST(ScenarioParserTest, TheWindIsCalmUnlessGiven) {
    EXPECT_TRUE(ParseScenarioText("[world]\n", "calm.toml").wind.Calm());
    const WindSetup wind =
        ParseScenarioText("[world]\nwind = { from_deg = 220, speed_kt = 12, gust_kt = 8 }\n", "wind.toml").wind;
    EXPECT_EQ(wind.fromDegrees, 220.0);
    EXPECT_EQ(wind.speedKnots, 12.0);
    EXPECT_EQ(wind.gustKnots, 8.0);
}

TEST(ScenarioParserTest, EveryProblemOfAFileIsListed) {
    try {
        ParseScenarioText("[world]\nframe_rate = 0\ncolour = 1\n", "bad.toml");
        FAIL() << "accepted";
    } catch (const DocumentError& error) {
        const std::string what = error.what();
        EXPECT_NE(what.find("bad.toml:2:"), std::string::npos) << what;
        EXPECT_NE(what.find("bad.toml:3:"), std::string::npos) << what;
    }
}

TEST(ScenarioParserTest, RunwayEndsAreCheckedAgainstTheAirfield) {
    const Scenario scenario = ParseScenarioText(
        "[aircraft]\nstart = \"09\"\n[programs]\nback = [\n  { leg = \"land\", runway = \"18\" },\n]\n", "ends.toml");
    const AirfieldDatabase database;
    try {
        CheckScenarioAgainstAirfield(scenario, *database.Find(kDefaultAirfieldIdent));
        FAIL() << "accepted";
    } catch (const DocumentError& error) {
        EXPECT_NE(std::string(error.what()).find("ends.toml:5: airfield THMX has no runway end \"18\""),
                  std::string::npos)
            << error.what();
    }
}

TEST(ScenarioParserTest, TheShippedScenariosAreValid) {
    AirfieldDatabase database;
    database.LoadFile(std::string(SIMHOST_DATA_DIR) + "/airfields.toml");
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(SIMHOST_DATA_DIR) + "/scenarios")) {
        SCOPED_TRACE(entry.path().string());
        const Scenario scenario = LoadScenarioFile(entry.path().string());
        EXPECT_FALSE(scenario.steps.empty());
        const Airfield* field = database.Find(scenario.airfield.empty() ? kDefaultAirfieldIdent : scenario.airfield);
        ASSERT_NE(field, nullptr);
        EXPECT_NO_THROW(CheckScenarioAgainstAirfield(scenario, *field));
        ++count;
    }
    EXPECT_GE(count, 4);
}

TEST(ScenarioParserTest, TheDefaultScenarioChoosesThreeGlidersAndTowsEachOnce) {
    const Scenario scenario = LoadScenarioFile(std::string(SIMHOST_DATA_DIR) + "/scenarios/default.toml");
    int attaches = 0;
    int releases = 0;
    bool choseThree = false;
    for (const Step& step : scenario.steps) {
        if (const auto* key = std::get_if<KeyAction>(&step.action)) {
            attaches += key->command == "Glider Attached";
            releases += key->command == "Glider Detached";
        }
        if (const auto* choice = std::get_if<PopupChoiceAction>(&step.action)) choseThree = choice->line == "- 3 gliders";
    }
    EXPECT_TRUE(choseThree);
    EXPECT_EQ(attaches, 3);
    EXPECT_EQ(releases, 3);
    EXPECT_EQ(scenario.aircraftType, "ZI-19-REV");
    EXPECT_FLOAT_EQ(scenario.sizeFactor, 0.1f);
}

TEST(ScenarioParserTest, ClockTexts) {
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"14:05:30", 14 * 3600 + 5 * 60 + 30}, {"5:30", 330.0}, {"90", 90.0}, {"1:30:00", 5400.0},
        {"1:60", std::nullopt}, {"", std::nullopt}, {"a:b", std::nullopt}, {"1:2:3:4", std::nullopt}, {"-5", std::nullopt},
    };
    for (const auto& [text, seconds] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ParseClockText(text), seconds);
    }
}

}  // namespace
}  // namespace simhost
