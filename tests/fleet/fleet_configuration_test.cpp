// The fleet as the host sees it: the loaded library, driven through its hooks,
// turns the chosen glider count into named host objects parked at the runway
// threshold, with the pseudo-random draws the test computes itself.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "expected_draws.h"
#include "named_case.h"
#include "plugin_test.h"

namespace thermix::test {
namespace {

using fleet_test::ExpectedRebuildDraws;
using fleet_test::ModelFileOf;
using fleet_test::RebuildDraws;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using named_case::PrintTo;

constexpr double kParkedHeadingOffset = 5.0;
constexpr double kParkedBank = 5.0 * std::numbers::pi / 180.0;

// A runway whose first end is taken when the flight-info angle is 180: its
// first end lies at `threshold` with heading 0.
Runway RunwayWithFirstEndAt(const WorldPosition& threshold, float headingDegrees = 0.0f, std::int32_t kind = 4) {
    return Runway{.kind = kind,
                  .first = {headingDegrees, threshold},
                  .second = {headingDegrees + 180.0f, {threshold.first + 1000.0, threshold.second, threshold.altitude}}};
}

std::string Sim(int number) { return "sim" + std::to_string(number); }

std::string GliderName(int index) { return "GLD" + std::to_string(index + 1); }

double ExpectedBank(const RebuildDraws& draws, int index) {
    return draws.bankPositive.at(static_cast<std::size_t>(index)) ? kParkedBank : -kParkedBank;
}

// Parking pose of glider `index` at threshold T with runway heading H.
WorldPosition ParkedPosition(const WorldPosition& threshold, double runwayHeading, int index) {
    const double heading = index == 0 ? runwayHeading : runwayHeading + kParkedHeadingOffset;
    const double distance = -static_cast<double>(index);
    return {threshold.first + std::cos(heading) * distance, threshold.second + std::sin(heading) * distance,
            threshold.altitude};
}

double ParkedHeading(double runwayHeading, int index) {
    return index == 0 ? runwayHeading : runwayHeading + kParkedHeadingOffset;
}

class FleetTest : public PluginTest {
protected:
    // Chooses `count` gliders in the options window and runs the frame that
    // applies the choice; the recorded calls are those of that frame only.
    void ConfigureFleet(int count) {
        SelectGliders(count);
        Host().ClearCalls();
        RunFrame();
    }

    // The live host object named after glider `index`.
    const SimObject& Glider(int index) {
        const SimObject* object = Host().LiveSimObjectNamed(GliderName(index));
        if (object == nullptr) {
            ADD_FAILURE() << "no live host object is named " << GliderName(index) << "; calls:\n"
                          << Host().DescribeCalls();
            static const SimObject none{};
            return none;
        }
        return *object;
    }

    // The calls that create, activate, push and name glider `index` as host
    // object number `sim`.
    static std::vector<std::string> SpawnCalls(int index, int sim, const RebuildDraws& draws,
                                               const WorldPosition& threshold, double runwayHeading) {
        const std::string ref = Sim(sim);
        const std::string name = "\"" + GliderName(index) + "\"";
        const Attitude attitude{0.0, ParkedHeading(runwayHeading, index), ExpectedBank(draws, index)};
        return {
            "CreateSimObject(\"" + std::string(ModelFileOf(draws.models.at(static_cast<std::size_t>(index)))) +
                "\", " + std::to_string(kReferenceNumber) + ")",
            "ActivateSimObject(" + ref + ")",
            "SetObjectIdentity(" + ref + ", " + name + ", " + name + ")",
            "SetObjectPosition(" + ref + ", " + FormatPosition(ParkedPosition(threshold, runwayHeading, index)) + ")",
            "SetObjectAttitude(" + ref + ", " + FormatAttitude(attitude) + ")",
            "SetObjectSpeed(" + ref + ", 0)",
            "SetObjectName(" + ref + ", " + name + ")",
        };
    }
};

TEST_F(FleetTest, FirstConfigurationOfThreeGlidersMakesTheseCallsInOrder) {
    const WorldPosition threshold{0.0, 0.0, 120.0};
    ProgramUserVehicle({10.0, 20.0, 120.0});
    ProgramAirport({RunwayWithFirstEndAt(threshold)});
    ProgramFlightInfoAngle(180);

    ConfigureFleet(3);

    const RebuildDraws draws = ExpectedRebuildDraws(static_cast<unsigned>(kCalendarTime), 3);
    std::vector<std::string> expected = {
        "GetUserVehicle(out)",
        "GetObjectAttitude(user, out)",
        "GetObjectPosition(user, out)",
        "GetObjectSizeFactor(user, out)",
        "FindAirportNear((10, 20, 120), out, out)",
        "GetUserFlightInfo(out)",
        "WrapHeading(0)",
    };
    for (int i = 0; i < 3; ++i) {
        for (std::string& call : SpawnCalls(i, i + 1, draws, threshold, 0.0)) expected.push_back(std::move(call));
    }
    // The same frame's glider loop asks the time once per glider.
    for (int i = 0; i < 3; ++i) expected.push_back("GetSimTimeOfDay()");
    EXPECT_THAT(CallTexts(), ElementsAreArray(expected));
}

// With T = (0, 0) and H = 0 the gliders stand at T, at T - (cos 5, sin 5) and
// at T - 2 (cos 5, sin 5), the two behind headed 5.0, each banked 5 degrees
// to the side its draw chose.
TEST_F(FleetTest, ThreeGlidersStandAsTheTableOfParkedGlidersSays) {
    ProgramAirport({RunwayWithFirstEndAt({0.0, 0.0, 0.0})});
    ProgramFlightInfoAngle(180);

    ConfigureFleet(3);

    const RebuildDraws draws = ExpectedRebuildDraws(static_cast<unsigned>(kCalendarTime), 3);
    struct Parked {
        WorldPosition position;
        double heading;
    };
    const Parked table[] = {
        {{0.0, 0.0, 0.0}, 0.0},
        {{-std::cos(5.0), -std::sin(5.0), 0.0}, 5.0},
        {{-2.0 * std::cos(5.0), -2.0 * std::sin(5.0), 0.0}, 5.0},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(GliderName(i));
        const SimObject& glider = Glider(i);
        EXPECT_EQ(glider.modelFile, ModelFileOf(draws.models.at(static_cast<std::size_t>(i))));
        EXPECT_TRUE(glider.activated);
        EXPECT_EQ(glider.state.identityName, GliderName(i));
        EXPECT_EQ(FormatPosition(glider.state.position), FormatPosition(table[i].position));
        EXPECT_EQ(FormatAttitude(glider.state.attitude),
                  FormatAttitude({0.0, table[i].heading, ExpectedBank(draws, i)}));
        EXPECT_EQ(glider.state.speed, 0.0f);
    }
    EXPECT_THAT((std::vector<std::string>{Glider(0).modelFile, Glider(1).modelFile, Glider(2).modelFile}),
                ::testing::UnorderedElementsAre("buddy_gglider1.boy", "buddy_gglider2.boy", "buddy_gglider3.boy"));
}

struct ThresholdCase {
    const char* name;
    WorldPosition threshold;
    float headingDegrees;
};

class FleetParkingTest : public FleetTest, public ::testing::WithParamInterface<ThresholdCase> {};

TEST_P(FleetParkingTest, GlidersParkBehindTheThresholdAlongTheRunwayHeadingPlusFive) {
    const ThresholdCase& c = GetParam();
    ProgramAirport({RunwayWithFirstEndAt(c.threshold, c.headingDegrees)});
    ProgramFlightInfoAngle(static_cast<std::int32_t>(c.headingDegrees) + 180);

    ConfigureFleet(3);

    const double radians = static_cast<double>(c.headingDegrees) * std::numbers::pi / 180.0;
    const double runwayHeading = WrapToFullTurn(static_cast<float>(radians));
    EXPECT_THAT(CallTexts("WrapHeading"),
                ElementsAre("WrapHeading(" + FormatFloat(static_cast<float>(radians)) + ")"));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(GliderName(i));
        const SimObject& glider = Glider(i);
        const WorldPosition expected = ParkedPosition(c.threshold, runwayHeading, i);
        EXPECT_NEAR(glider.state.position.first, expected.first, 1e-9);
        EXPECT_NEAR(glider.state.position.second, expected.second, 1e-9);
        EXPECT_EQ(glider.state.position.altitude, c.threshold.altitude);
        EXPECT_EQ(glider.state.attitude.heading, ParkedHeading(runwayHeading, i));
        EXPECT_EQ(glider.state.attitude.pitch, 0.0);
        EXPECT_EQ(std::fabs(glider.state.attitude.bank), kParkedBank);
        // 1 and 2 units from the threshold.
        EXPECT_NEAR(std::hypot(glider.state.position.first - c.threshold.first,
                               glider.state.position.second - c.threshold.second),
                    static_cast<double>(i), 1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(Thresholds, FleetParkingTest,
                         ::testing::Values(ThresholdCase{"OriginNorth", {0.0, 0.0, 0.0}, 0.0f},
                                           ThresholdCase{"FieldEast", {5000.0, -3000.0, 412.5}, 90.0f},
                                           ThresholdCase{"FieldSouthWest", {-120.25, 77.0, 15.0}, 225.0f}),
                         CaseName());

// One end of one runway becomes the threshold: the runway walk stops at the
// first runway of kind 4 (else runs to the last), and the first end is taken
// when the truncated, unwrapped difference between the flight-info angle and
// its heading is more than 90 whole degrees.
struct RunwayWalkCase {
    const char* name;
    std::vector<std::int32_t> kinds;
    std::int32_t angleDegrees;
    float firstEndHeadingDegrees;
    std::size_t usedRunway;  // 0-based
    bool firstEnd;
};

class FleetRunwayWalkTest : public FleetTest, public ::testing::WithParamInterface<RunwayWalkCase> {};

// Runway r's first end at (100 r, 0, 10 r), its second end at (100 r, 50, 10 r).
std::vector<Runway> NumberedRunways(const RunwayWalkCase& c) {
    std::vector<Runway> runways;
    for (std::size_t r = 0; r < c.kinds.size(); ++r) {
        const double along = 100.0 * static_cast<double>(r);
        const double altitude = 10.0 * static_cast<double>(r);
        runways.push_back(Runway{.kind = c.kinds[r],
                                 .first = {c.firstEndHeadingDegrees, {along, 0.0, altitude}},
                                 .second = {c.firstEndHeadingDegrees + 180.0f, {along, 50.0, altitude}}});
    }
    return runways;
}

TEST_P(FleetRunwayWalkTest, TheChosenRunwayEndIsTheThreshold) {
    const RunwayWalkCase& c = GetParam();
    const std::vector<Runway> runways = NumberedRunways(c);
    ProgramAirport(runways);
    ProgramFlightInfoAngle(c.angleDegrees);

    ConfigureFleet(1);

    const RunwayEnd& end = c.firstEnd ? runways[c.usedRunway].first : runways[c.usedRunway].second;
    const std::size_t visited = c.usedRunway + 1;
    EXPECT_EQ(CallCount("GetUserFlightInfo"), visited);
    const std::vector<std::string> wraps = CallTexts("WrapHeading");
    ASSERT_EQ(wraps.size(), visited);
    const double radians = static_cast<double>(end.headingDegrees) * std::numbers::pi / 180.0;
    EXPECT_EQ(wraps.back(), "WrapHeading(" + FormatFloat(static_cast<float>(radians)) + ")");
    EXPECT_EQ(FormatPosition(Glider(0).state.position), FormatPosition(end.position));
    EXPECT_EQ(Glider(0).state.attitude.heading, WrapToFullTurn(static_cast<float>(radians)));
}

INSTANTIATE_TEST_SUITE_P(
    Runways, FleetRunwayWalkTest,
    ::testing::Values(RunwayWalkCase{"Kinds141StopAtTheSecond", {1, 4, 1}, 180, 0.0f, 1, true},
                      RunwayWalkCase{"Kinds123RunToTheLast", {1, 2, 3}, 180, 0.0f, 2, true},
                      RunwayWalkCase{"LoneRunwayOfAnotherKind", {2}, 180, 0.0f, 0, true},
                      RunwayWalkCase{"Difference94Point5TakesTheFirstEnd", {4}, 100, 5.5f, 0, true},
                      RunwayWalkCase{"Difference89Point5TakesTheSecondEnd", {4}, 95, 5.5f, 0, false},
                      RunwayWalkCase{"DifferenceOfExactly90TakesTheSecondEnd", {4}, 95, 5.0f, 0, false},
                      RunwayWalkCase{"Difference340IsNotWrapped", {4}, 350, 10.0f, 0, true},
                      RunwayWalkCase{"DifferenceMinus95Point5TakesTheFirstEnd", {4}, 0, 95.5f, 0, true},
                      RunwayWalkCase{"DifferenceMinus90Point5TruncatesTowardZero", {4}, 0, 90.5f, 0, false},
                      // 100 - 9.00000095 is 90.99999905, which single precision would round to 91.
                      RunwayWalkCase{"DifferenceJustBelow91TruncatesTo90", {4}, 100, 9.000001f, 0, false},
                      // Too large for an integer: as far off as its truncation would be.
                      RunwayWalkCase{"DifferenceBeyondTheIntegerRangeTakesTheFirstEnd", {4}, 0, 3.0e9f, 0, true},
                      RunwayWalkCase{"DifferenceBelowTheIntegerRangeTakesTheFirstEnd", {4}, 0, -3.0e9f, 0, true}),
    CaseName());

// A heading that is not a number has no difference to truncate; it counts as
// far off too.
TEST_F(FleetTest, ARunwayHeadingThatIsNotANumberTakesTheFirstEnd) {
    const float notANumber = std::numeric_limits<float>::quiet_NaN();
    ProgramAirport({Runway{.kind = 4, .first = {notANumber, {120.0, 30.0, 8.0}}, .second = {90.0f, {120.0, 80.0, 8.0}}}});
    ProgramFlightInfoAngle(90);

    ConfigureFleet(1);

    EXPECT_EQ(CallTexts("WrapHeading"), std::vector<std::string>{"WrapHeading(" + FormatFloat(notANumber) + ")"});
}

// Without an airport, or with one that has no runway, the threshold and
// heading stay as they were: zeros after load, else the previous airfield's.
struct NoRunwayCase {
    const char* name;
    bool airportFound;
};

class FleetWithoutRunwayTest : public FleetTest, public ::testing::WithParamInterface<NoRunwayCase> {
protected:
    void ProgramCase() {
        if (GetParam().airportFound) {
            ProgramAirport({});
        } else {
            ProgramNoAirport();
        }
    }
};

TEST_P(FleetWithoutRunwayTest, AfterLoadTheGlidersParkAtTheOrigin) {
    ProgramCase();
    ConfigureFleet(2);

    EXPECT_EQ(CallCount("FindAirportNear"), 1u);
    EXPECT_EQ(CallCount("GetUserFlightInfo"), 0u);
    EXPECT_EQ(CallCount("WrapHeading"), 0u);
    EXPECT_EQ(FormatPosition(Glider(0).state.position), FormatPosition({0.0, 0.0, 0.0}));
    EXPECT_EQ(Glider(0).state.attitude.heading, 0.0);
    EXPECT_EQ(FormatPosition(Glider(1).state.position), FormatPosition({-std::cos(5.0), -std::sin(5.0), 0.0}));
}

TEST_P(FleetWithoutRunwayTest, LaterTheGlidersParkAtThePreviousThreshold) {
    const WorldPosition threshold{300.0, -40.0, 55.0};
    ProgramAirport({RunwayWithFirstEndAt(threshold, 90.0f)});
    ProgramFlightInfoAngle(270);
    ConfigureFleet(1);
    const SimObject& before = Glider(0);
    const WorldPosition parked = before.state.position;
    const double heading = before.state.attitude.heading;

    ProgramCase();
    FleetReset();
    Host().ClearCalls();
    RunFrame();

    EXPECT_EQ(CallCount("FindAirportNear"), 1u);
    EXPECT_EQ(CallCount("WrapHeading"), 0u);
    EXPECT_EQ(FormatPosition(Glider(0).state.position), FormatPosition(parked));
    EXPECT_EQ(Glider(0).state.attitude.heading, heading);
    EXPECT_EQ(FormatPosition(parked), FormatPosition(threshold));
}

INSTANTIATE_TEST_SUITE_P(Airports, FleetWithoutRunwayTest,
                         ::testing::Values(NoRunwayCase{"NoAirportFound", false},
                                           NoRunwayCase{"AirportWithoutRunway", true}),
                         CaseName());

TEST_F(FleetTest, AGliderTheHostCannotCreateIsNeitherPushedNorNamedNorLooped) {
    const RebuildDraws draws = ExpectedRebuildDraws(static_cast<unsigned>(kCalendarTime), 3);
    Host().FailCreationOf(ModelFileOf(draws.models[1]));
    ProgramAirport({RunwayWithFirstEndAt({0.0, 0.0, 0.0})});
    ProgramFlightInfoAngle(180);

    ConfigureFleet(3);

    // Glider 1 is asked for and gets nothing; glider 2 becomes host object 2
    // and still carries the third bank draw.
    std::vector<std::string> expected = {
        "GetUserVehicle(out)",         "GetObjectAttitude(user, out)", "GetObjectPosition(user, out)",
        "GetObjectSizeFactor(user, out)", "FindAirportNear((0, 0, 0), out, out)", "GetUserFlightInfo(out)",
        "WrapHeading(0)",
    };
    for (std::string& call : SpawnCalls(0, 1, draws, {0.0, 0.0, 0.0}, 0.0)) expected.push_back(std::move(call));
    expected.push_back("CreateSimObject(\"" + std::string(ModelFileOf(draws.models[1])) + "\", " +
                       std::to_string(kReferenceNumber) + ")");
    for (std::string& call : SpawnCalls(2, 2, draws, {0.0, 0.0, 0.0}, 0.0)) expected.push_back(std::move(call));
    expected.push_back("GetSimTimeOfDay()");
    expected.push_back("GetSimTimeOfDay()");
    EXPECT_THAT(CallTexts(), ElementsAreArray(expected));

    Host().ClearCalls();
    RunFrame();
    EXPECT_THAT(CallTexts(), ElementsAre("GetSimTimeOfDay()", "GetSimTimeOfDay()"));
}

TEST_F(FleetTest, AChangeToZeroDestroysTheGlidersWithoutQueryOrDraw) {
    ConfigureFleet(2);
    SelectGliders(0);
    Host().ClearCalls();
    std::srand(1u);

    RunFrame();

    EXPECT_THAT(CallTexts(), ElementsAre("DestroySimObject(sim1)", "DestroySimObject(sim2)"));
    EXPECT_THAT(Host().LiveSimObjects(), IsEmpty());
    // Reseeded with the calendar time and nothing drawn since.
    const int next = std::rand();
    std::srand(static_cast<unsigned>(kCalendarTime));
    EXPECT_EQ(next, std::rand());

    Host().ClearCalls();
    RunFrames(3);
    EXPECT_THAT(CallTexts(), IsEmpty());
}

TEST_F(FleetTest, AnUnchangedCountTouchesNothing) {
    ConfigureFleet(3);
    Host().ClearCalls();
    PinCalendarTime(kCalendarTime + 3600);
    std::srand(12345u);

    RunFrames(4);

    // Only the glider loop's time queries, and the generator neither reseeded
    // nor drawn from.
    EXPECT_EQ(CallTexts(), std::vector<std::string>(12, "GetSimTimeOfDay()"));
    const int next = std::rand();
    std::srand(12345u);
    EXPECT_EQ(next, std::rand());
    EXPECT_EQ(Host().LiveSimObjects().size(), 3u);
}

// Each accepted change reseeds the generator with the calendar second, so a
// rebuild within the same second repeats models, pattern side and banks.
struct RebuildCase {
    const char* name;
    std::time_t secondsLater;
};

class FleetRebuildTest : public FleetTest, public ::testing::WithParamInterface<RebuildCase> {};

TEST_P(FleetRebuildTest, ARebuildDrawsFromTheCalendarSecondOfTheChange) {
    ConfigureFleet(3);
    const std::time_t later = kCalendarTime + GetParam().secondsLater;
    PinCalendarTime(later);

    FleetReset();
    Host().ClearCalls();
    RunFrame();

    const RebuildDraws draws = ExpectedRebuildDraws(static_cast<unsigned>(later), 3);
    std::vector<std::string> spawned;
    for (int i = 0; i < 3; ++i) {
        const std::vector<std::string> calls = SpawnCalls(i, 4 + i, draws, {0.0, 0.0, 0.0}, 0.0);
        spawned.insert(spawned.end(), calls.begin(), calls.end());
    }
    std::vector<std::string> recorded = CallTexts();
    // Skip the airfield query (no airport: five calls) and the glider loop.
    ASSERT_EQ(recorded.size(), 5 + spawned.size() + 3) << Host().DescribeCalls();
    recorded = std::vector<std::string>(recorded.begin() + 5, recorded.end() - 3);
    EXPECT_THAT(recorded, ElementsAreArray(spawned));
    if (GetParam().secondsLater == 0) {
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(GliderName(i));
            const SimObject& first = Host().SimObjectNumber(1 + i);
            const SimObject& again = Host().SimObjectNumber(4 + i);
            EXPECT_EQ(again.modelFile, first.modelFile);
            EXPECT_EQ(FormatAttitude(again.state.attitude), FormatAttitude(first.state.attitude));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seconds, FleetRebuildTest,
                         ::testing::Values(RebuildCase{"SameSecond", 0}, RebuildCase{"NextSecond", 1},
                                           RebuildCase{"AnHourLater", 3600}),
                         CaseName());

TEST_F(FleetTest, FleetResetRemovesTheGlidersAndTheNextFrameSpawnsThemAnew) {
    ProgramAirport({RunwayWithFirstEndAt({0.0, 0.0, 0.0})});
    ProgramFlightInfoAngle(180);
    ConfigureFleet(2);
    Host().ClearCalls();

    FleetReset();

    EXPECT_THAT(CallTexts(), ElementsAre("DestroySimObject(sim1)", "DestroySimObject(sim2)"));

    Host().ClearCalls();
    RunFrame();

    EXPECT_EQ(CallCount("FindAirportNear"), 1u);
    EXPECT_EQ(CallCount("CreateSimObject"), 2u);
    EXPECT_EQ(Host().LiveSimObjects().size(), 2u);
    EXPECT_EQ(Glider(0).number, 3);
    EXPECT_EQ(Glider(1).number, 4);
}

TEST_F(FleetTest, FleetResetWithoutGlidersChangesNothing) {
    std::srand(99u);

    FleetReset();

    EXPECT_THAT(CallTexts(), IsEmpty());
    const int next = std::rand();
    std::srand(99u);
    EXPECT_EQ(next, std::rand());
}

// A rebuild frees the tow hook: the glider that hung on it is gone with the
// old roster, so the next attach takes the lowest waiting glider of the new
// one, announced anew, even where the old towed index is beyond the new
// roster.
TEST_F(FleetTest, ARebuildFreesTheTowHookForTheNewRoster) {
    RegisterKeys();
    ProgramUserVehicle({0.0, 0.0, 500.0}, {}, 0);
    ConfigureFleet(2);
    PressCommandKey(tags::kAttachCommand);
    RunFrames(2);  // glider 0 attached, then towed
    PressCommandKey(tags::kDetachCommand);
    RunFrame();  // released high above the ground
    PressCommandKey(tags::kAttachCommand);
    RunFrame();  // glider 1 on the hook
    ASSERT_THAT(Host().Notices(), ElementsAre("GLIDER #0 ATTACHED", "GLIDER DETACHED", "GLIDER #1 ATTACHED"));

    ConfigureFleet(0);
    ConfigureFleet(1);

    EXPECT_THAT(Host().Notices(), ElementsAre("GLIDER #0 ATTACHED"));
    Host().ClearCalls();
    RunFrame();
    EXPECT_EQ(CallCount("SetObjectPosition"), 1u) << "the new glider 0 follows the tow";
}

}  // namespace
}  // namespace thermix::test
