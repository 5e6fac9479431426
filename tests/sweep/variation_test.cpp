#include "sweep/variation.h"

#include <stdexcept>

#include <gtest/gtest.h>

#include "common/toml_reader.h"
#include "scenario/scenario_parser.h"

namespace simhost {
namespace {

const std::string kDefault = std::string(SWEEP_TEST_DATA_DIR) + "/scenarios/default.toml";

TEST(VariationTest, ARangeGivesEveryStepUpToItsEnd) {
    struct Case {
        const char* text;
        std::vector<double> values;
    } cases[] = {
        {"wind.speed_kt=0:25:5", {0, 5, 10, 15, 20, 25}}, {"wind.speed_kt=0:1:0.25", {0, 0.25, 0.5, 0.75, 1}},
        {"world.wind.from_deg=90:100:7", {90, 97}},       {"wind.gust_kt=5:5:1", {5}},
        {"wind.speed_kt=0:0.3:0.1", {0, 0.1, 0.2, 0.3}},  // the last step is not lost to rounding
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Variation variation = ParseVariation(c.text);
        ASSERT_EQ(variation.values.size(), c.values.size());
        for (std::size_t i = 0; i < c.values.size(); ++i) EXPECT_NEAR(variation.values[i], c.values[i], 1e-12);
    }
}

TEST(VariationTest, ABadRangeIsRefusedSayingWhy) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"wind.speed_kt", "not KEY=FROM:TO:STEP"},
        {"wind.speed_kt=0:25", "the range must be FROM:TO:STEP"},
        {"wind.speed_kt=0:25:5:1", "the range must be FROM:TO:STEP"},
        {"wind.speed_kt=a:25:5", "FROM 'a' is not a number"},
        {"wind.speed_kt=0:25:", "STEP '' is not a number"},
        {"wind.speed_kt=0:inf:5", "TO 'inf' is not a number"},
        {"wind.speed_kt=0:25:0", "STEP must be greater than 0"},
        {"wind.speed_kt=0:25:-5", "STEP must be greater than 0"},
        {"wind.speed_kt=25:0:5", "TO must not be less than FROM"},
        {"wind.speed_kt=0:1:0.0001", "more than 1000 values"},
        {"wind..speed_kt=0:25:5", "is not a dotted key"},
        {"=0:25:5", "is not a dotted key"},
        {"wind speed=0:25:5", "is not a dotted key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            ParseVariation(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

TEST(VariationTest, RunsTakeTheCombinationsInTurnTheFirstChangingSlowest) {
    const VariationGrid grid({ParseVariation("wind.speed_kt=0:10:10"), ParseVariation("wind.from_deg=90:270:180")});
    EXPECT_EQ(grid.Size(), 4u);
    const double expected[][2] = {{0, 90}, {0, 270}, {10, 90}, {10, 270}, {0, 90}};
    for (std::size_t run = 0; run < std::size(expected); ++run) {
        const std::vector<ScenarioSetting> settings = grid.SettingsOfRun(run);
        ASSERT_EQ(settings.size(), 2u);
        EXPECT_EQ(settings[0].key, "wind.speed_kt");
        EXPECT_EQ(settings[0].value, expected[run][0]) << "run " << run;
        EXPECT_EQ(settings[1].value, expected[run][1]) << "run " << run;
    }
    EXPECT_EQ(VariationGrid({}).Size(), 1u);
    EXPECT_TRUE(VariationGrid({}).SettingsOfRun(7).empty());
    // The same number under its short and its full key.
    EXPECT_THROW(VariationGrid({ParseVariation("wind.speed_kt=0:1:1"), ParseVariation("world.wind.speed_kt=0:1:1")}),
                 std::invalid_argument);
}

TEST(ScenarioSettingTest, ASettingIsReadAsTheFilesOwnValue) {
    const Scenario calm = LoadScenarioFile(kDefault, AirfieldDatabase{});
    EXPECT_TRUE(calm.wind.Calm());
    const Scenario windy = LoadScenarioFile(
        kDefault, AirfieldDatabase{},
        {{"wind.speed_kt", 12.5}, {"world.wind.from_deg", 270}, {"aircraft.start_along_ft", 50}});
    EXPECT_EQ(windy.wind.speedKnots, 12.5);
    EXPECT_EQ(windy.wind.fromDegrees, 270.0);
    EXPECT_EQ(windy.startAlongFeet, 50.0);
    EXPECT_EQ(windy.steps.size(), calm.steps.size());
}

TEST(ScenarioSettingTest, ASettingTheFileCannotHoldIsRefused) {
    struct Case {
        ScenarioSetting setting;
        const char* message;
    } cases[] = {
        {{"wind.speed_kt", -3}, "'speed_kt' must be 0 to 40 kt (not -3)"},  // the parser's own check
        {{"wind.speed", 3}, "unknown key 'speed'"},                         // the parser's own check
        {{"world.airfield.x", 1}, "set world.airfield.x: 'world.airfield' is not a table"},
        {{"world.airfield", 1}, "set world.airfield: the file's value is not a number"},
        {{"scenario.name", 1}, "set scenario.name: the file's value is not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting.key);
        try {
            LoadScenarioFile(kDefault, AirfieldDatabase{}, {c.setting});
            ADD_FAILURE() << "accepted";
        } catch (const DocumentError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
    for (const char* text : {"wind.speed_kt", "wind.speed_kt=", "wind.speed_kt=ten", "wind.speed_kt=nan", "=1"}) {
        EXPECT_THROW(ParseScenarioSetting(text), std::invalid_argument) << text;
    }
    EXPECT_EQ(ParseScenarioSetting("wind.gust_kt=2.5").value, 2.5);
}

TEST(VariationTest, ASweepSaysWhichWayTheWindBlows) {
    const WindSetup calm;
    const WindSetup north{0.0, 15.0, 0.0};
    const WindSetup west{270.0, 10.0, 5.0};
    EXPECT_EQ(DescribeSweepWinds({calm, calm}, false), "");
    EXPECT_EQ(DescribeSweepWinds({calm, north}, false),
              "Wind from 000° at 0 to 15 kt, the same direction in every run (--vary wind.from_deg=FROM:TO:STEP "
              "varies it)");
    EXPECT_EQ(DescribeSweepWinds({north, north}, true), "Wind from 000° at 15 kt");
    EXPECT_EQ(DescribeSweepWinds({west, north}, true), "Wind from 000° to 270° at 10 to 15 kt");
}

}  // namespace
}  // namespace simhost
