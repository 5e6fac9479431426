#include "scenario/scenario_parser.h"

#include <filesystem>
#include <span>

#include <gtest/gtest.h>

#include "common/toml_reader.h"
#include "world/airfield_database.h"
#include "world/home_airfield.h"

namespace simhost {
namespace {

// The airfields of a data folder without a database file.
const AirfieldDatabase kEmbeddedOnly;

struct BadScenario {
    const char* text;
    const char* message;  // what the refusal must say, with the line
};

// Each text is refused, and the refusal says what the case expects.
void ExpectEachRefused(std::span<const BadScenario> cases) {
    for (const BadScenario& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            ParseScenarioText(c.text, "bad.toml", kEmbeddedOnly);
            ADD_FAILURE() << "accepted";
        } catch (const DocumentError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

TEST(ScenarioParserTest, ABadScenarioIsRefusedWithFileLineAndProblem) {
    // clang-format off
    const BadScenario cases[] = {
        {"[world\n", "bad.toml:1:"},
        {"[world]\nstart_time = \"14:00\"\nframe_rat = 60\n", "bad.toml:3: [world]: unknown key 'frame_rat'"},
        {"[world]\nframe_rate = 0\n", "bad.toml:2: [world]: 'frame_rate' must be 1 to 1000 frames per second"},
        {"[world]\nstart_time = \"24:00:00\"\n", "bad.toml:2: [world]: 'start_time' must lie within the day"},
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
         "bad.toml:4: [[world.hill]]: 'radius_ft' must be more than 0 and at most 500000 ft (not 0)"},
        {"[world]\nwind = { from_deg = 360, speed_kt = 10 }\n", "bad.toml:2: [world] wind: 'from_deg' must be less than 360"},
        {"[world]\nwind = { from_deg = 90, speed_kt = -1 }\n", "bad.toml:2: [world] wind: 'speed_kt' must be 0 to 40 kt (not -1)"},
        {"[world]\nwind = { speed_kt = nan }\n", "bad.toml:2: [world] wind: 'speed_kt' must be 0 to 40 kt (not nan)"},
        {"[world]\nwind = { speed_kt = 30, gust_kt = 15 }\n", "bad.toml:2: [world] wind: 'gust_kt' must stay within 40 kt"},
        {"[world]\nwind = { speed_kt = \"strong\" }\n", "bad.toml:2: [world] wind: 'speed_kt' must be a number"},
        {"[world]\nwind = { from = 90 }\n", "bad.toml:2: [world] wind: unknown key 'from'"},
    };
    // clang-format on
    ExpectEachRefused(cases);
}

TEST(ScenarioParserTest, TheWindIsCalmUnlessGiven) {
    EXPECT_TRUE(ParseScenarioText("[world]\n", "calm.toml", kEmbeddedOnly).wind.Calm());
    const WindSetup wind = ParseScenarioText("[world]\nwind = { from_deg = 220, speed_kt = 12, gust_kt = 8 }\n",
                                             "wind.toml", kEmbeddedOnly)
                               .wind;
    EXPECT_EQ(wind.fromDegrees, 220.0);
    EXPECT_EQ(wind.speedKnots, 12.0);
    EXPECT_EQ(wind.gustKnots, 8.0);
}

// Every number is finite and within its range, whole numbers without
// wrapping; the refusal names the line and what is allowed.
TEST(ScenarioParserTest, NumbersOutsideTheirRangeAreRefused) {
    // clang-format off
    const BadScenario cases[] = {
        {"[world]\ntime_limit = nan\n", "bad.toml:2: [world]: 'time_limit' must be more than 0 and at most 86400 seconds (not nan)"},
        {"[world]\ntime_limit = inf\n", "bad.toml:2: [world]: 'time_limit' must be more than 0 and at most 86400 seconds (not inf)"},
        {"[world]\ntime_limit = \"inf\"\n", "bad.toml:2: [world]: 'time_limit' must be a time such as"},
        {"[world]\ntime_limit = \"30:00:00\"\n", "bad.toml:2: [world]: 'time_limit' must be more than 0 and at most 86400 seconds (not 30:00:00)"},
        {"[world]\nstart_time = nan\n", "bad.toml:2: [world]: 'start_time' must be 0 to 86400 seconds (not nan)"},
        {"[world]\nstart_time = \"nan\"\n", "bad.toml:2: [world]: 'start_time' must be a time such as"},
        {"[world]\nstart_time = \"14:nan:00\"\n", "bad.toml:2: [world]: 'start_time' must be a time such as"},
        {"[world]\nstart_time = -1\n", "bad.toml:2: [world]: 'start_time' must be 0 to 86400 seconds (not -1)"},
        {"[world]\nframe_rate = 4294967357\n", "bad.toml:2: [world]: 'frame_rate' must be 1 to 1000 frames per second (not 4294967357)"},
        {"[world]\nairport_search_nm = nan\n", "bad.toml:2: [world]: 'airport_search_nm' must be 0 to 1000 nautical miles (not nan)"},
        {"[world]\nairport_search_nm = -5\n", "bad.toml:2: [world]: 'airport_search_nm' must be 0 to 1000 nautical miles (not -5)"},
        {"[aircraft]\nsize_factor = nan\n", "bad.toml:2: [aircraft]: 'size_factor' must be more than 0 and at most 10 (not nan)"},
        {"[aircraft]\nsize_factor = 1e300\n", "bad.toml:2: [aircraft]: 'size_factor' must be more than 0 and at most 10 (not 1e+300)"},
        {"[aircraft]\nstart_along_ft = -100\n", "bad.toml:2: [aircraft]: 'start_along_ft' must be 0 to 20000 ft (not -100)"},
        {"[aircraft]\nstart_along_ft = inf\n", "bad.toml:2: [aircraft]: 'start_along_ft' must be 0 to 20000 ft (not inf)"},
        {"[aircraft.performance]\nloss_per_brake_unit = nan\n", "bad.toml:2: [aircraft.performance]: 'loss_per_brake_unit' must be 0 to 1 (not nan)"},
        {"[aircraft.performance]\nloss_per_brake_unit = -0.5\n", "bad.toml:2: [aircraft.performance]: 'loss_per_brake_unit' must be 0 to 1 (not -0.5)"},
        {"[aircraft.performance]\nclimb_rate_fpm = inf\n", "bad.toml:2: [aircraft.performance]: 'climb_rate_fpm' must be more than 0 and at most 20000 ft/min (not inf)"},
        {"[aircraft.performance]\ncruise_speed_fts = 0\n", "bad.toml:2: [aircraft.performance]: 'cruise_speed_fts' must be more than 0 and at most 1000 ft/s (not 0)"},
        {"[[world.hill]]\nnorth = nan\neast = 0\nradius_ft = 100\nheight_ft = 10\n", "bad.toml:2: [[world.hill]]: 'north' must be -100000 to 100000 arc-seconds (not nan)"},
        {"[[world.hill]]\nnorth = 0\neast = 0\nradius_ft = inf\nheight_ft = 10\n", "bad.toml:4: [[world.hill]]: 'radius_ft' must be more than 0 and at most 500000 ft (not inf)"},
        {"[[world.hill]]\nnorth = 0\neast = 0\nradius_ft = 100\nheight_ft = -10\n", "bad.toml:5: [[world.hill]]: 'height_ft' must be 0 to 30000 ft (not -10)"},
        {"[[world.hill]]\nnorth = 0\neast = 0\nradius_ft = 100\nheight_ft = 1e300\n", "bad.toml:5: [[world.hill]]: 'height_ft' must be 0 to 30000 ft (not 1e+300)"},
        {"[[step]]\nafter = nan\nkey = \"G\"\n", "bad.toml:2: [[step]]: 'after' must be 0 to 86400 seconds (not nan)"},
        {"[[step]]\nafter = -1\nkey = \"G\"\n", "bad.toml:2: [[step]]: 'after' must be 0 to 86400 seconds (not -1)"},
        {"[[step]]\nat = inf\nkey = \"G\"\n", "bad.toml:2: [[step]]: 'at' must be 0 to 86400 seconds (not inf)"},
        {"[[step]]\nwhen = { gliders_released = 4294967297 }\nkey = \"G\"\n",
         "bad.toml:2: step 'when': 'gliders_released' must be 0 to 1000 gliders (not 4294967297)"},
        {"[[step]]\nwhen = { gliders_stopped = -1 }\nkey = \"G\"\n", "bad.toml:2: step 'when': 'gliders_stopped' must be 0 to 1000 gliders (not -1)"},
        {"[[step]]\nwhen = { tow_height_ft = nan }\nkey = \"G\"\n", "bad.toml:2: step 'when': 'tow_height_ft' must be 0 to 30000 ft above the field (not nan)"},
        {"[programs]\ntow = [ { leg = \"turn\", heading_deg = nan } ]\n", "bad.toml:2: autopilot leg: 'heading_deg' must be 0 to 360 degrees (not nan)"},
        {"[programs]\ntow = [ { leg = \"climb\", height_ft = 100, rate_fpm = 500, heading_deg = 1e300 } ]\n",
         "bad.toml:2: autopilot leg: 'heading_deg' must be 0 to 360 degrees (not 1e+300)"},
        {"[programs]\ntow = [ { leg = \"climb\", height_ft = nan, rate_fpm = 500 } ]\n", "bad.toml:2: autopilot leg: 'height_ft' must be 0 to 30000 ft above the field (not nan)"},
        {"[programs]\ntow = [ { leg = \"hold\", seconds = -inf } ]\n", "bad.toml:2: autopilot leg: 'seconds' must be 0 to 86400 seconds (not -inf)"},
        {"[programs]\ntow = [ { leg = \"fly_to\", north = 0, east = inf } ]\n", "bad.toml:2: autopilot leg: 'east' must be -100000 to 100000 arc-seconds (not inf)"},
        {"[programs]\ntow = [ { leg = \"taxi\", runway = \"09\", along_ft = nan } ]\n", "bad.toml:2: autopilot leg: 'along_ft' must be 0 to 20000 ft (not nan)"},
        {"[programs]\ntow = [ { leg = \"taxi\", runway = \"09\", beside_ft = 2500 } ]\n", "bad.toml:2: autopilot leg: 'beside_ft' must be -2000 to 2000 ft (not 2500)"},
        {"[programs]\ntow = [ { leg = \"land\", runway = \"09\", aim_ft = -1 } ]\n", "bad.toml:2: autopilot leg: 'aim_ft' must be 0 to 20000 ft (not -1)"},
        {"[programs]\ntow = [ { leg = \"land\", runway = \"09\", along_ft = 5 } ]\n", "bad.toml:2: autopilot leg: unknown key 'along_ft'"},
        // Whole numbers beyond 2^53 have no double of their own.
        {"[world]\nstart_time = 9007199254740993\n", "bad.toml:2: [world]: 'start_time' must be 0 to 86400 seconds (not 9007199254740993)"},
        {"[world]\ntime_limit = 9223372036854775807\n", "bad.toml:2: [world]: 'time_limit' must be more than 0 and at most 86400 seconds (not 9223372036854775807)"},
        {"[aircraft]\nsize_factor = -9223372036854775808\n", "bad.toml:2: [aircraft]: 'size_factor' must be more than 0 and at most 10 (not -9223372036854775808)"},
        {"[[world.hill]]\nnorth = 9007199254740993\neast = 0\nradius_ft = 100\nheight_ft = 10\n", "bad.toml:2: [[world.hill]]: 'north' must be -100000 to 100000 arc-seconds (not 9007199254740993)"},
        {"[programs]\ntow = [ { leg = \"hold\", seconds = 18014398509481985 } ]\n", "bad.toml:2: autopilot leg: 'seconds' must be 0 to 86400 seconds (not 18014398509481985)"},
        // The range holds for the value as it is used: the size in single precision.
        {"[aircraft]\nsize_factor = 1e-50\n", "bad.toml:2: [aircraft]: 'size_factor' must be more than 0 and at most 10 (not 1e-50, which is 0 in single precision)"},
    };
    // clang-format on
    ExpectEachRefused(cases);
}

// What a file says must be what the run does: keys that a step would drop
// without a word, and names that are empty, are refused.
TEST(ScenarioParserTest, WhatCannotMeanWhatItSaysIsRefused) {
    // clang-format off
    const BadScenario cases[] = {
        {"[[step]]\nafter = 1\nfleet_reset = false\n", "bad.toml:3: [[step]]: 'fleet_reset' must be true"},
        {"[[step]]\nafter = 1\nreset_messages = false\n", "bad.toml:3: [[step]]: 'reset_messages' must be true"},
        {"[[step]]\nafter = 1\nmenu = \"Plugins > Gliders\"\nwindow = \"gldw\"\n", "bad.toml:4: [[step]]: 'window' belongs only to a 'choose' or 'press' step"},
        {"[[step]]\nafter = 1\nmenu = \"Plugins > Gliders\"\npopup = \"npop\"\n", "bad.toml:4: [[step]]: 'popup' belongs only to a 'choose' step"},
        {"[[step]]\nafter = 1\npress = \"okbt\"\nwindow = \"gldw\"\npopup = \"npop\"\n", "bad.toml:5: [[step]]: 'popup' belongs only to a 'choose' step"},
        {"[[step]]\nafter = 1\nkey = \"G\"\nwindow = \"gldw\"\n", "bad.toml:4: [[step]]: 'window' belongs only"},
        {"[[step]]\nat = 5\nafter = 1\nkey = \"G\"\n", "bad.toml:3: [[step]]: 'after' cannot be combined with 'at'"},
        {"[world]\nstart_time = \"-0:00:01\"\n", "bad.toml:2: [world]: 'start_time' must be a time such as"},
        {"[world]\nairfield = \"\"\n", "bad.toml:2: [world]: 'airfield' must not be empty (without it the field is THMX)"},
        {"[aircraft]\nstart = \"\"\n", "bad.toml:2: [aircraft]: 'start' must not be empty"},
        // What a step finds nothing by fails when the file is read, not when
        // the run reaches the step.
        {"[[step]]\nafter = 1\nkey = \"\"\n", "bad.toml:3: [[step]]: 'key' must not be empty"},
        {"[[step]]\nafter = 1\nmenu = \"Plugins > \"\n", "bad.toml:3: [[step]]: 'menu' must name both the menu and the item"},
        {"[[step]]\nafter = 1\nchoose = \"\"\nwindow = \"gldw\"\npopup = \"npop\"\n", "bad.toml:3: [[step]]: 'choose' must not be empty"},
        {"[[step]]\nafter = 1\npress = \"okbt\"\nwindow = \"gliders\"\n", "bad.toml:4: [[step]]: 'window' must be a four-character tag"},
        {"[[step]]\nafter = 1\nchoose = \"x\"\nwindow = \"gldw\"\npopup = \"\"\n", "bad.toml:5: [[step]]: 'popup' must be a four-character tag"},
    };
    // clang-format on
    ExpectEachRefused(cases);
}

TEST(ScenarioParserTest, TheNumberOfHillsIsBounded) {
    std::string hills;
    for (int i = 0; i < 1001; ++i) hills += "[[world.hill]]\nnorth = 0\neast = 0\nradius_ft = 100\nheight_ft = 10\n";
    try {
        ParseScenarioText(hills, "bad.toml", kEmbeddedOnly);
        FAIL() << "accepted";
    } catch (const DocumentError& error) {
        EXPECT_NE(std::string(error.what()).find("[world]: 'hill' holds 1001 hills; a scenario may have at most 1000"),
                  std::string::npos)
            << error.what();
    }
    hills.resize(hills.size() / 1001 * 1000);
    EXPECT_EQ(ParseScenarioText(hills, "good.toml", kEmbeddedOnly).hills.size(), 1000u);
}

TEST(ScenarioParserTest, EveryProblemOfAFileIsListed) {
    try {
        ParseScenarioText("[world]\nframe_rate = 0\ncolour = 1\n", "bad.toml", kEmbeddedOnly);
        FAIL() << "accepted";
    } catch (const DocumentError& error) {
        const std::string what = error.what();
        EXPECT_NE(what.find("bad.toml:2:"), std::string::npos) << what;
        EXPECT_NE(what.find("bad.toml:3:"), std::string::npos) << what;
    }
}

// The home airfield and every runway end a scenario names are checked as
// it is read, against the airfields of the data folder it flies with.
TEST(ScenarioParserTest, TheAirfieldAndItsRunwayEndsAreCheckedWhenRead) {
    const AirfieldDatabase shipped = LoadAirfields(SIMHOST_DATA_DIR);
    const std::string landOn18 = "[programs]\nback = [\n  { leg = \"land\", runway = \"18\" },\n]\n";
    struct Case {
        std::string text;
        const AirfieldDatabase& airfields;
        const char* message;  // empty: accepted
    } cases[] = {
        {"[aircraft]\nstart = \"09\"\n" + landOn18, kEmbeddedOnly,
         "bad.toml:5: autopilot leg: 'runway' names a runway end airfield THMX lacks: \"18\" (its ends: 04, 22, 09, 27)"},
        {"[world]\nairfield = \"VALE\"\n" + landOn18, kEmbeddedOnly,
         "bad.toml:2: [world]: 'airfield' names an airfield the database lacks: \"VALE\" (known: THMX)"},
        {"[world]\nairfield = \"VALE\"\n" + landOn18, shipped, ""},
        {"[world]\nairfield = \"VALE\"\n[aircraft]\nstart = \"09\"\n", shipped,
         "bad.toml:4: [aircraft]: 'start' names a runway end airfield VALE lacks: \"09\" (its ends: 06, 24, 18, 36)"},
        {"[world]\nairfield = \"NONE\"\n", shipped,
         "bad.toml:2: [world]: 'airfield' names an airfield the database lacks: \"NONE\" (known: THMX, VALE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            const Scenario scenario = ParseScenarioText(c.text, "bad.toml", c.airfields);
            EXPECT_EQ(std::string(c.message), "") << "accepted";
            EXPECT_EQ(scenario.airfield, "VALE");
        } catch (const DocumentError& error) {
            EXPECT_NE(std::string(c.message), "") << error.what();
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
    EXPECT_EQ(ParseScenarioText("[world]\n", "plain.toml", kEmbeddedOnly).airfield, kDefaultAirfieldIdent);
}

TEST(ScenarioParserTest, TheExpectedOutcomeIsReadWhenGivenAndCheckedAsStrictly) {
    EXPECT_FALSE(ParseScenarioText("[world]\n", "plain.toml", kEmbeddedOnly).expected);
    const std::string counts =
        "attached = 3\nreleased = 3\ntouched_down = 3\nstopped_on_field = 2\nstopped_off_field = 1\n";
    const auto expected = ParseScenarioText("[expect]\n" + counts, "full.toml", kEmbeddedOnly).expected;
    ASSERT_TRUE(expected);
    EXPECT_EQ(*expected, (FlightOutcome{3, 3, 3, 2, 1, 0}));
    EXPECT_EQ(ParseScenarioText("[expect]\n" + counts + "models_without_object = 1\n", "full.toml", kEmbeddedOnly)
                  .expected->modelsWithoutObject,
              1);
    // clang-format off
    const BadScenario cases[] = {
        {"[expect]\nattached = 1\nreleased = 1\ntouched_down = 1\nstopped_on_field = 1\n",
         "bad.toml:1: [expect]: missing 'stopped_off_field'"},
        {"[expect]\nattached = 1\nreleased = 1\ntouched_down = 1\nstopped_on_field = 1\nstopped_off_field = 0\nlanded = 1\n",
         "bad.toml:7: [expect]: unknown key 'landed'"},
        {"[expect]\nattached = 1.5\nreleased = 1\ntouched_down = 1\nstopped_on_field = 1\nstopped_off_field = 0\n",
         "bad.toml:2: [expect]: 'attached' must be a whole number"},
        {"[expect]\nattached = -1\nreleased = 1\ntouched_down = 1\nstopped_on_field = 1\nstopped_off_field = 0\n",
         "bad.toml:2: [expect]: 'attached' must be 0 to 1000 gliders (not -1)"},
        {"expect = 3\n", "bad.toml:1: scenario file: 'expect' must be a table"},
    };
    // clang-format on
    ExpectEachRefused(cases);
}

TEST(ScenarioParserTest, TheShippedScenariosAreValidAndStateTheirOutcome) {
    const AirfieldDatabase shipped = LoadAirfields(SIMHOST_DATA_DIR);
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(SIMHOST_DATA_DIR "/scenarios"))) {
        SCOPED_TRACE(entry.path().string());
        const Scenario scenario = LoadScenarioFile(entry.path().string(), shipped);
        EXPECT_FALSE(scenario.steps.empty());
        EXPECT_TRUE(scenario.expected) << "no [expect] table";
        ++count;
    }
    EXPECT_GE(count, 4);
}

TEST(ScenarioParserTest, TheDefaultScenarioChoosesThreeGlidersAndTowsEachOnce) {
    const Scenario scenario = LoadScenarioFile(std::string(SIMHOST_DATA_DIR "/scenarios/default.toml"), kEmbeddedOnly);
    int attaches = 0;
    int releases = 0;
    bool choseThree = false;
    for (const Step& step : scenario.steps) {
        if (const auto* key = std::get_if<KeyAction>(&step.action)) {
            attaches += key->command == "Glider Attached";
            releases += key->command == "Glider Detached";
        }
        if (const auto* choice = std::get_if<PopupChoiceAction>(&step.action))
            choseThree = choice->line == "- 3 gliders";
    }
    EXPECT_TRUE(choseThree);
    EXPECT_EQ(attaches, 3);
    EXPECT_EQ(releases, 3);
    EXPECT_EQ(scenario.aircraftType, "ZI-19-REV");
    EXPECT_FLOAT_EQ(scenario.sizeFactor, 0.1f);
}

TEST(ScenarioParserTest, ClockTexts) {
    const std::string tooManyDigits(400, '9');  // beyond every double, not 0
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"14:05:30", 14 * 3600 + 5 * 60 + 30},
        {"5:30", 330.0},
        {"90", 90.0},
        {"1:30:00", 5400.0},
        {"1:60", std::nullopt},
        {"", std::nullopt},
        {"a:b", std::nullopt},
        {"1:2:3:4", std::nullopt},
        {"-5", std::nullopt},
        {"10:30:15.25", 37815.25},
        // Only digits, and a fraction of the seconds: no sign, exponent,
        // space or fraction of an hour or minute.
        {"-0:00:01", std::nullopt},
        {"+1:00", std::nullopt},
        {"1e3", std::nullopt},
        {" 5", std::nullopt},
        {"1.5:30", std::nullopt},
        {"1:.5", std::nullopt},
        {"1:5.", std::nullopt},
        {"1::5", std::nullopt},
        {"inf", std::nullopt},
        {tooManyDigits.c_str(), std::nullopt},
    };
    for (const auto& [text, seconds] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ParseClockText(text), seconds);
    }
}

}  // namespace
}  // namespace simhost
