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
using named_case::PrintTo;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

constexpr double kParkedHeadingOffset = 5.0;
constexpr double kParkedBank = 5.0 * std::numbers::pi / 180.0;

// A runway whose first end is taken when the flight-info angle is 180: its
// first end lies at `threshold` with heading 0.
Runway RunwayWithFirstEndAt(const WorldPosition& threshold, float headingDegrees = 0.0f, std::int32_t kind = 4) {
    return Runway{.kind = kind,
                  .first = {headingDegrees, threshold},
                  .second = {headingDegrees + 180.0f,
                             {threshold.first + 1000.0, threshold.second, threshold.altitude}}};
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

    // A configuring frame's calls by service, in their order: the airfield
    // query first (`query`, texts with their arguments), then each glider in
    // turn, created and, if the host created it (host object `sims[i]`; 0
    // where it did not), activated, given its identity, placed, turned, set
    // to its speed and named, all on that object, before the next one is
    // created; last the glider loop, which asks the time once per glider it
    // has. Nothing else.
    void ExpectConfiguringFrameOrder(const std::vector<std::string>& query, const std::vector<int>& sims) {
        std::vector<std::string> order;
        for (const std::string& call : query) order.push_back(call.substr(0, call.find('(')));
        std::size_t created = 0;
        for (const int sim : sims) {
            order.emplace_back("CreateSimObject");
            if (sim == 0) continue;
            order.insert(order.end(), kSpawnOrder.begin(), kSpawnOrder.end());
            ++created;
        }
        order.insert(order.end(), created, "GetSimTimeOfDay");
        ASSERT_THAT(CallNames(), ElementsAreArray(order)) << Host().DescribeCalls();
        const std::vector<std::string> texts = CallTexts();
        EXPECT_THAT(std::vector<std::string>(texts.begin(), texts.begin() + static_cast<std::ptrdiff_t>(query.size())),
                    ElementsAreArray(query));
        for (const int sim : sims) {
            if (sim == 0) continue;
            SCOPED_TRACE(Sim(sim));
            EXPECT_THAT(NamesOf(OnObject(Calls(), Sim(sim))), ElementsAreArray(kSpawnOrder));
        }
    }

    // The user's vehicle and its surroundings, then the airport near it and,
    // for a runway, the flight-info angle and the runway heading's wrap.
    static std::vector<std::string> AirfieldQuery(const WorldPosition& user, bool runway) {
        std::vector<std::string> query = {"GetUserVehicle(out)", "GetObjectAttitude(user, out)",
                                          "GetObjectPosition(user, out)", "GetObjectSizeFactor(user, out)",
                                          "FindAirportNear(" + FormatPosition(user) + ", out, out)"};
        if (runway) query.insert(query.end(), {"GetUserFlightInfo(out)", "WrapHeading(0)"});
        return query;
    }

    // What the host holds of glider `index` once the host object `sim` was
    // made for it: the drawn model, activated, named in all three ways,
    // parked at rest behind `threshold` on a runway headed 0.
    void ExpectParkedGlider(int index, int sim, const RebuildDraws& draws, const WorldPosition& threshold) {
        SCOPED_TRACE(GliderName(index));
        const SimObject& glider = Glider(index);
        EXPECT_EQ(glider.number, sim);
        EXPECT_EQ(glider.modelFile, ModelFileOf(draws.models.at(static_cast<std::size_t>(index))));
        EXPECT_EQ(glider.referenceNumber, kReferenceNumber);
        EXPECT_TRUE(glider.activated);
        EXPECT_EQ(glider.state.identityName, GliderName(index));
        EXPECT_EQ(glider.state.identityLabel, GliderName(index));
        EXPECT_EQ(glider.state.name, GliderName(index));
        EXPECT_EQ(FormatPosition(glider.state.position), FormatPosition(ParkedPosition(threshold, 0.0, index)));
        EXPECT_EQ(FormatAttitude(glider.state.attitude),
                  FormatAttitude({0.0, ParkedHeading(0.0, index), ExpectedBank(draws, index)}));
        EXPECT_EQ(glider.state.speed, 0.0f);
    }

private:
    static inline const std::vector<std::string> kSpawnOrder = {"ActivateSimObject", "SetObjectIdentity",
                                                                "SetObjectPosition", "SetObjectAttitude",
                                                                "SetObjectSpeed",    "SetObjectName"};
};

TEST_F(FleetTest, AConfiguringFrameReadsTheAirfieldThenBuildsEachGliderInTurn) {
    const WorldPosition user{10.0, 20.0, 120.0};
    ProgramUserVehicle(user);
    ProgramAirport({RunwayWithFirstEndAt({0.0, 0.0, 120.0})});
    ProgramFlightInfoAngle(180);

    ConfigureFleet(3);

    ExpectConfiguringFrameOrder(AirfieldQuery(user, true), {1, 2, 3});
}

TEST_F(FleetTest, AfterTheConfiguringFrameThreeGlidersStandParkedAtTheThreshold) {
    const WorldPosition threshold{0.0, 0.0, 120.0};
    ProgramUserVehicle({10.0, 20.0, 120.0});
    ProgramAirport({RunwayWithFirstEndAt(threshold)});
    ProgramFlightInfoAngle(180);

    ConfigureFleet(3);

    const RebuildDraws draws = ExpectedRebuildDraws(static_cast<unsigned>(kCalendarTime), 3);
    for (int i = 0; i < 3; ++i) ExpectParkedGlider(i, i + 1, draws, threshold);
    EXPECT_EQ(Host().LiveSimObjects().size(), 3u);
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
    EXPECT_THAT(CallTexts("WrapHeading"), ElementsAre("WrapHeading(" + FormatFloat(static_cast<float>(radians)) + ")"));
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
    ProgramAirport(
        {Runway{.kind = 4, .first = {notANumber, {120.0, 30.0, 8.0}}, .second = {90.0f, {120.0, 80.0, 8.0}}}});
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

class FleetUncreatedGliderTest : public FleetTest {
protected:
    void SetUp() override {
        FleetTest::SetUp();
        if (HasFatalFailure()) return;
        Host().FailCreationOf(ModelFileOf(draws_.models[1]));
        ProgramAirport({RunwayWithFirstEndAt({0.0, 0.0, 0.0})});
        ProgramFlightInfoAngle(180);
        ConfigureFleet(3);
    }

    const RebuildDraws draws_ = ExpectedRebuildDraws(static_cast<unsigned>(kCalendarTime), 3);
};

// Glider 1 is asked for and gets nothing: no call on it follows, and the
// glider loop, now and later, runs for the two the host created.
TEST_F(FleetUncreatedGliderTest, IsNeitherPushedNorNamedNorLooped) {
    ExpectConfiguringFrameOrder(AirfieldQuery({0.0, 0.0, 0.0}, true), {1, 0, 2});
    std::vector<std::string> asked;
    for (const std::int32_t model : draws_.models) {
        asked.push_back("CreateSimObject(\"" + std::string(ModelFileOf(model)) + "\", " +
                        std::to_string(kReferenceNumber) + ")");
    }
    EXPECT_THAT(CallTexts("CreateSimObject"), ElementsAreArray(asked));

    Host().ClearCalls();
    RunFrame();
    EXPECT_THAT(CallTexts(), ElementsAre("GetSimTimeOfDay()", "GetSimTimeOfDay()"));
}

// Glider 2 becomes host object 2 and still carries the third model and bank
// draws.
TEST_F(FleetUncreatedGliderTest, TheOthersStandWithTheirOwnDraws) {
    ExpectParkedGlider(0, 1, draws_, {0.0, 0.0, 0.0});
    ExpectParkedGlider(2, 2, draws_, {0.0, 0.0, 0.0});
    EXPECT_EQ(Host().LiveSimObjectNamed(GliderName(1)), nullptr);
    EXPECT_EQ(Host().LiveSimObjects().size(), 2u);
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

    // No airport: the query ends with FindAirportNear.
    ExpectConfiguringFrameOrder(AirfieldQuery({0.0, 0.0, 0.0}, false), {4, 5, 6});
    const RebuildDraws draws = ExpectedRebuildDraws(static_cast<unsigned>(later), 3);
    for (int i = 0; i < 3; ++i) ExpectParkedGlider(i, 4 + i, draws, {0.0, 0.0, 0.0});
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
