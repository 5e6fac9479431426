// The four behaviours through the loaded plug-in: what each asks the host,
// the manoeuvre it chooses (the heading the glider settles on, the side of
// its first step, the length of its hold) and the circuit's final approach.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "named_case.h"
#include "released_gliders.h"

namespace thermix::pilot_test {
namespace {

using test::named_case::PrintTo;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr double kTolerance = 0.17453292519943295;
constexpr double kBearing = 1.0;  // the host's answer to every GetAttitudeToward below

TurnSide SideOf(int side) { return side != 0 ? TurnSide::Decreasing : TurnSide::Increasing; }

Attitude TowardBearing(const WorldPosition&, const WorldPosition&) { return Attitude{0.0, kBearing, 0.0}; }

// --- Wander ---------------------------------------------------------------

struct WanderDraws {
    int degrees;
    int seconds;
    int side;

    explicit WanderDraws(const std::vector<int>& draws)
        : degrees(draws[0] % 360), seconds(draws[1] % 60 + 1), side(draws[2] % 2) {}
    double Heading() const { return static_cast<double>(degrees) * std::numbers::pi / 180.0; }
    // A heading inside the window around the tow heading settles at once and
    // shows no side.
    bool ShowsItsSide() const { return std::fabs(Heading() - ReleasedGlidersTest::kTowHeading) > kTolerance + 0.01; }
};

struct WanderCase {
    const char* name;
    std::function<bool(const WanderDraws&)> wanted;
};

class PilotWanderTest : public ReleasedGlidersTest, public ::testing::WithParamInterface<WanderCase> {};

// The leader high above the field wanders: a whole-degree heading from the
// first draw, a hold of 1 to 60 s from the second, a side from the third.
TEST_P(PilotWanderTest, TheLeaderFliesItsThreeDraws) {
    LaunchGliders(1);
    const unsigned seed = FirstSeedWhere(3, [](const std::vector<int>& draws) {
        const WanderDraws wander(draws);
        return wander.ShowsItsSide() && GetParam().wanted(wander);
    });
    const WanderDraws expected(ReseedAndPreview(seed, 3));

    RunPilotFrame();
    ASSERT_TRUE(Decided(0));
    EXPECT_THAT(DecisionTexts(0), IsEmpty()) << "wandering asks the host nothing";
    EXPECT_EQ(FirstStepSide(0), SideOf(expected.side));
    const std::optional<Attitude> settled = SteerUntilSettled(0);
    ASSERT_TRUE(settled.has_value());
    EXPECT_EQ(settled->heading, expected.Heading());
    ExpectHoldOf(0, expected.seconds);
}

INSTANTIATE_TEST_SUITE_P(
    Draws, PilotWanderTest,
    ::testing::Values(WanderCase{"HeadingZeroDegrees", [](const WanderDraws& w) { return w.degrees == 0; }},
                      WanderCase{"Heading359Degrees", [](const WanderDraws& w) { return w.degrees == 359; }},
                      WanderCase{"HoldOfOneSecond", [](const WanderDraws& w) { return w.seconds == 1; }},
                      WanderCase{"HoldOfSixtySeconds", [](const WanderDraws& w) { return w.seconds == 60; }},
                      WanderCase{"IncreasingSide", [](const WanderDraws& w) { return w.side == 0; }},
                      WanderCase{"DecreasingSide", [](const WanderDraws& w) { return w.side == 1; }}),
    test::CaseName());

// --- Follow and separation ----------------------------------------------------

struct FollowerCase {
    const char* name;
    int gliders;
    int follower;
    bool separating;  // the glider ahead is within the separation distance
    int seconds;      // the hold the draw is to give: 1 or 10
};

class PilotFollowerTest : public ReleasedGlidersTest, public ::testing::WithParamInterface<FollowerCase> {
protected:
    // The draws made before the follower's: the leader wanders (three), and
    // glider 1 follows (one) when glider 2 is the one under test.
    static int DrawsBefore(int follower) { return follower == 1 ? 3 : 4; }
};

// A follower heads for the leader, or straight away from the glider ahead
// when it is too close, for 1 to 10 s from its one draw, turning on the side
// ChooseTurnSide gives (a bearing of 1.0 below its own heading 3.2:
// decreasing).
TEST_P(PilotFollowerTest, HeadsForTheLeaderOrAwayFromTheGliderAhead) {
    const FollowerCase& c = GetParam();
    LaunchGliders(c.gliders);
    const std::string aheadName = "GLD" + std::to_string(c.follower);
    if (c.separating) ProgramNamedDistance(aheadName, 100.0f);
    Host().attitudeToward = TowardBearing;
    const int before = DrawsBefore(c.follower);
    const unsigned seed = FirstSeedWhere(before + 1, [&](const std::vector<int>& draws) {
        return draws[static_cast<std::size_t>(before)] % 10 + 1 == c.seconds;
    });
    Reseed(seed);

    RunPilotFrame();
    const WorldPosition own = GliderPosition(c.follower, 2000.0);
    const WorldPosition ahead = GliderPosition(c.follower - 1, 2000.0);
    const WorldPosition leader = GliderPosition(0, 2000.0);
    const int headFor = c.separating ? c.follower - 1 : 0;
    const std::string toward = c.separating ? "GetAttitudeToward(" + At(ahead) + ", " + At(own) + ")"
                                            : "GetAttitudeToward(" + At(own) + ", " + At(leader) + ")";
    EXPECT_THAT(DecisionTexts(c.follower),
                ElementsAre("GetDistanceToNamedObject(\"" + aheadName + "\", " + At(own) + ", out)",
                            "GetObjectPosition(" + SimName(headFor) + ", out)",
                            "GetObjectPosition(" + SimName(c.follower) + ", out)", toward,
                            "GetObjectAttitude(" + SimName(c.follower) + ", out)", "WrapAngle(3.2)"));
    EXPECT_EQ(FirstStepSide(c.follower), TurnSide::Decreasing);
    const std::optional<Attitude> settled = SteerUntilSettled(c.follower);
    ASSERT_TRUE(settled.has_value());
    EXPECT_EQ(settled->heading, kBearing);
    ASSERT_TRUE(RunUntilAllHold());
    ExpectHoldOf(c.follower, c.seconds);
}

INSTANTIATE_TEST_SUITE_P(Behaviours, PilotFollowerTest,
                         ::testing::Values(FollowerCase{"SecondFollowsTheLeaderOneSecond", 2, 1, false, 1},
                                           FollowerCase{"SecondFollowsTheLeaderTenSeconds", 2, 1, false, 10},
                                           FollowerCase{"ThirdFollowsTheLeaderNotTheSecond", 3, 2, false, 10},
                                           FollowerCase{"SecondSeparatesFromTheLeader", 2, 1, true, 1},
                                           FollowerCase{"ThirdSeparatesFromTheSecond", 3, 2, true, 10}),
                         test::CaseName());

// A follower whose leader has no host object (the host could not create
// it): the host is never asked about the missing glider, whose position
// reads as all zeros; the follower decides and steers as usual.
class PilotLeaderWithoutObjectTest : public ReleasedGlidersTest {
protected:
    void SetUp() override {
        ReleasedGlidersTest::SetUp();
        if (HasFatalFailure()) return;
        LaunchGlidersWithoutTheLeadersObject(2);
        Host().attitudeToward = TowardBearing;
    }

    std::vector<std::string> ExpectedDecision(const std::string& toward) {
        const WorldPosition own = GliderPosition(1, 2000.0);
        return {"GetDistanceToNamedObject(\"GLD1\", " + At(own) + ", out)",
                "GetObjectPosition(" + SimName(1) + ", out)", toward, "GetObjectAttitude(" + SimName(1) + ", out)",
                "WrapAngle(3.2)"};
    }

    const std::string own_ = At(GliderPosition(1, 2000.0));
    const std::string nowhere_ = At(WorldPosition{0.0, 0.0, 0.0});
};

TEST_F(PilotLeaderWithoutObjectTest, FollowsTowardWhereNoLeaderIs) {
    RunPilotFrame();
    EXPECT_EQ(DecisionTexts(1), ExpectedDecision("GetAttitudeToward(" + own_ + ", " + nowhere_ + ")"));
    EXPECT_EQ(FirstStepSide(1), TurnSide::Decreasing);
}

// The host knows no "GLD1" and writes no distance: there is nobody to keep
// clear of, so the follower does not separate.
TEST_F(PilotLeaderWithoutObjectTest, FollowsWhenTheHostWritesNoDistance) {
    ProgramNamedDistance("GLD1", std::nullopt);
    RunPilotFrame();
    EXPECT_EQ(DecisionTexts(1), ExpectedDecision("GetAttitudeToward(" + own_ + ", " + nowhere_ + ")"));
    EXPECT_EQ(FirstStepSide(1), TurnSide::Decreasing);
}

// --- ChooseTurnSide -------------------------------------------------------------

struct TurnSideCase {
    const char* name;
    float ownHeading;  // the host's heading of the glider
    double bearing;
    TurnSide side;
};

class PilotChooseTurnSideTest : public ReleasedGlidersTest, public ::testing::WithParamInterface<TurnSideCase> {};

// The side of a follower's turn onto its bearing, seen in its first step.
TEST_P(PilotChooseTurnSideTest, TurnsWithIncreasingHeadingOnlyUpToAQuarterTurnAbove) {
    const TurnSideCase& c = GetParam();
    LaunchGliders(2);
    Glider(1).state.attitude.heading = static_cast<double>(c.ownHeading);
    Host().attitudeToward = [&c](const WorldPosition&, const WorldPosition&) { return Attitude{0.0, c.bearing, 0.0}; };
    RunPilotFrame();
    EXPECT_EQ(FirstStepSide(1), c.side);
}

constexpr double kQuarterTurn = std::numbers::pi / 2.0;
const float kDegrees350 = static_cast<float>(350.0 * std::numbers::pi / 180.0);

INSTANTIATE_TEST_SUITE_P(
    Table, PilotChooseTurnSideTest,
    ::testing::Values(TurnSideCase{"EqualBearingDecreases", 1.0f, 1.0, TurnSide::Decreasing},
                      TurnSideCase{"JustBelowDecreases", 1.0f, std::nextafter(1.0, 0.0), TurnSide::Decreasing},
                      TurnSideCase{"JustAboveIncreases", 1.0f, std::nextafter(1.0, 2.0), TurnSide::Increasing},
                      TurnSideCase{"AQuarterTurnAboveIncreases", 1.0f, 1.0 + kQuarterTurn, TurnSide::Increasing},
                      TurnSideCase{"JustBeyondAQuarterTurnDecreases", 1.0f, std::nextafter(1.0 + kQuarterTurn, 3.0),
                                   TurnSide::Decreasing},
                      TurnSideCase{"ThreeQuartersAboveDecreases", 0.25f, 0.25 + 3.0 * kQuarterTurn,
                                   TurnSide::Decreasing},
                      TurnSideCase{"FiveDegreesFrom350TurnsTheLongWay", kDegrees350, 5.0 * std::numbers::pi / 180.0,
                                   TurnSide::Decreasing}),
    test::CaseName());

// --- Circuit -------------------------------------------------------------------

constexpr double kTowardPitch = -0.051234567890123;  // not a float: the narrowing shows
constexpr double kLowOverTheField = 500.0;

class PilotCircuitTest : public ReleasedGlidersTest {
protected:
    void ProgramCircuit(int gliders, double distanceToPattern) {
        LaunchGliders(gliders);
        for (int i = 0; i < gliders; ++i) PlaceGlider(i, kLowOverTheField);
        Host().distanceBetween = [distanceToPattern](const WorldPosition&, const WorldPosition&) {
            return distanceToPattern;
        };
        Host().attitudeToward = [this](const WorldPosition&, const WorldPosition&) {
            return Attitude{towardPitch_, towardHeading_, 0.0};
        };
    }

    // The pattern point as the circuit passed it, which must be one of the two
    // the threshold gives; its side is the circuit's turn side.
    WorldPosition PatternPoint() const {
        const std::vector<RecordedCall> calls = Calls("GetDistanceBetween");
        if (calls.empty()) {
            ADD_FAILURE() << "no distance to the pattern point was asked";
            return {};
        }
        const WorldPosition point = calls.front().PositionAt(1);
        EXPECT_EQ(point.first, -75.0);
        EXPECT_EQ(std::fabs(point.second), 25.0);
        EXPECT_EQ(point.altitude, 0.0);
        return point;
    }

    static TurnSide PatternSide(const WorldPosition& patternPoint) {
        return patternPoint.second < 0.0 ? TurnSide::Decreasing : TurnSide::Increasing;
    }

    std::vector<std::string> CircuitTexts(int index, const WorldPosition& patternPoint, bool final) {
        const WorldPosition own = GliderPosition(index, kLowOverTheField);
        const WorldPosition aim{2.25, 0.0, kFieldElevation};
        return {"GetObjectPosition(" + SimName(index) + ", out)",
                "GetDistanceBetween(" + At(own) + ", " + At(patternPoint) + ")",
                "GetAttitudeToward(" + At(own) + ", " + At(final ? aim : patternPoint) + ")"};
    }

    double towardPitch_ = kTowardPitch;
    double towardHeading_ = kBearing;
};

struct CircuitCase {
    const char* name;
    double distanceToPattern;
    bool final;
};

class PilotCircuitSwitchTest : public PilotCircuitTest, public ::testing::WithParamInterface<CircuitCase> {};

// Toward the pattern point for 10 s while the distance to it, as a float, is
// 750.0 or more; toward the aim point for 5 s with the pitch of the line to it
// once it is below.
TEST_P(PilotCircuitSwitchTest, TurnsFinalOnlyStrictlyInside750) {
    const CircuitCase& c = GetParam();
    ProgramCircuit(1, c.distanceToPattern);
    RunPilotFrame();
    const WorldPosition pattern = PatternPoint();
    EXPECT_EQ(DecisionTexts(0), CircuitTexts(0, pattern, c.final));
    EXPECT_EQ(FirstStepSide(0), PatternSide(pattern));
    const std::vector<Attitude> sent = SentAttitudes(0);
    ASSERT_FALSE(sent.empty());
    const double glidePitch = c.final ? static_cast<double>(static_cast<float>(kTowardPitch))
                                      : static_cast<double>(0.015f);
    EXPECT_EQ(sent.front().pitch, glidePitch);
    ASSERT_TRUE(SteerUntilSettled(0).has_value());
    ExpectHoldOf(0, c.final ? 5 : 10);
}

INSTANTIATE_TEST_SUITE_P(Distances, PilotCircuitSwitchTest,
                         ::testing::Values(CircuitCase{"FarAway", 5000.0, false},
                                           CircuitCase{"Exactly750", 750.0, false},
                                           CircuitCase{"JustBelow750NarrowsTo750", 749.99999, false},
                                           CircuitCase{"Below750", 749.9, true}),
                         test::CaseName());

// Once on final the glider stays on it at any distance, re-aimed at the aim
// point with a fresh pitch every 5 s.
TEST_F(PilotCircuitTest, StaysOnFinalAtAnyDistance) {
    ProgramCircuit(1, 700.0);
    RunPilotFrame();
    const WorldPosition pattern = PatternPoint();
    EXPECT_EQ(DecisionTexts(0), CircuitTexts(0, pattern, true));
    ASSERT_TRUE(SteerUntilSettled(0).has_value());

    Host().distanceBetween = [](const WorldPosition&, const WorldPosition&) { return 5000.0; };
    towardPitch_ = -0.1;
    towardHeading_ = 2.0;
    ExpectHoldOf(0, 5);
    EXPECT_EQ(DecisionTexts(0), CircuitTexts(0, pattern, true));
    const std::vector<Attitude> sent = SentAttitudes(0);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front().pitch, static_cast<double>(-0.1f));
    const std::optional<Attitude> settled = SteerUntilSettled(0);
    ASSERT_TRUE(settled.has_value());
    EXPECT_EQ(settled->heading, 2.0);
    ExpectHoldOf(0, 5);
}

TEST_F(PilotCircuitTest, EveryGliderTurnsOnThePatternSide) {
    ProgramCircuit(3, 5000.0);
    RunPilotFrame();
    const TurnSide side = PatternSide(PatternPoint());
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(::testing::Message() << "glider " << i);
        EXPECT_EQ(DecisionTexts(i).back(), CircuitTexts(i, PatternPoint(), false).back());
        EXPECT_EQ(FirstStepSide(i), side);
    }
}

}  // namespace
}  // namespace thermix::pilot_test
