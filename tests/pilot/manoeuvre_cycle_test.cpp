// The pilot's cycle through the loaded plug-in: which behaviour each glider's
// decision picks, the separation distances the circuit lowers, and decide,
// steer, hold, decide again on the host's clock.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "named_case.h"
#include "released_gliders.h"

namespace thermix::pilot_test {
namespace {

using test::named_case::PrintTo;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Drives the loaded plug-in one frame at a time and works out what the pilots did from the host
// calls recorded in that frame. Launch sets up a fleet at known positions, a pilot frame runs, and
// ChoiceOf turns a glider's calls into a behaviour label that the rule tests compare. The cycle
// tests instead follow a leader through steering, hold and the next decision, moving the clock by
// hand. Launching resets the named distances, so a test programs its own afterwards.
constexpr double kHigh = 2000.0;
// Heights are measured above the field. These two lie on either side of 950, the height below
// which a glider flies the circuit.
constexpr double kLow = 500.0;
// Ten degrees in radians.
constexpr double kTolerance = 0.17453292519943295;

class PilotDecisionTest : public ReleasedGlidersTest {
protected:
    // LaunchGliders leaves the whole fleet at one height, so the placing has to come after it. The
    // heights are kept because ChoiceOf rebuilds the expected call texts from them. Entries past
    // the fleet's size go unused, and a fleet may have at most three gliders.
    void Launch(int gliders, const std::array<double, 3>& heights) {
        LaunchGliders(gliders);
        heights_ = heights;
        for (int i = 0; i < gliders; ++i) PlaceGlider(i, heights[static_cast<std::size_t>(i)]);
    }

    WorldPosition PositionOf(int index) const {
        return GliderPosition(index, heights_[static_cast<std::size_t>(index)]);
    }

    // The behaviour glider `index` chose in the last frame, told by what it
    // asked the host.
    std::string ChoiceOf(int index) const {
        std::vector<std::string> texts = DecisionTexts(index);
        // A wander leaves no texts either, so a glider that is merely steering or holding has to
        // be ruled out before an empty list is read as a choice.
        if (!Decided(index)) return "no decision";
        if (index > 0) {
            // Names count from 1 and indexes from 0, so the name built from a glider's own index
            // is that of the glider ahead: index 2 asks about GLD2, which is index 1. The query
            // must come first and is then removed, leaving the calls that tell the behaviour.
            const std::string query = "GetDistanceToNamedObject(\"GLD" + std::to_string(index) + "\", " +
                                      At(PositionOf(index)) + ", out)";
            if (texts.empty() || texts.front() != query) return "no distance query first";
            texts.erase(texts.begin());
        }
        const std::string own = At(PositionOf(index));
        const auto asked = [&texts](const std::string& text) {
            for (const std::string& t : texts) {
                if (t == text) return true;
            }
            return false;
        };
        if (texts.empty()) return "wander";
        // Matched by its start, since the second position is the circuit's own target, which this
        // fixture does not compute.
        for (const std::string& t : texts) {
            if (t.rfind("GetDistanceBetween(" + own + ", ", 0) == 0) return "circuit";
        }
        // Argument order matters here. Following looks from the glider to the leader, while
        // separation looks from the glider ahead to this one, which gives a heading away from it.
        // For glider 1 the leader is also the glider ahead, so the order alone tells the two
        // apart.
        if (asked("GetAttitudeToward(" + own + ", " + At(PositionOf(0)) + ")")) return "follow";
        if (asked("GetAttitudeToward(" + At(PositionOf(index - 1)) + ", " + own + ")")) return "separation";
        std::string all = "unknown:";
        for (const std::string& t : texts) all += " " + t;
        return all;
    }

    std::vector<std::string> Choices(int gliders) const {
        std::vector<std::string> choices;
        for (int i = 0; i < gliders; ++i) choices.push_back(ChoiceOf(i));
        return choices;
    }

    // Lets every pilot settle into its hold, ends the holds and stops just
    // before the frame of the next decisions.
    void EndAllHolds() {
        ASSERT_TRUE(RunUntilAllHold());
        // A wander's hold lasts at most 60 s and ends once more than its duration has passed, so
        // 61 s is enough. The frame that follows ends the holds without deciding.
        Host().AdvanceTimeOfDay(61);
        RunPilotFrame();
    }

    std::array<double, 3> heights_{kHigh, kHigh, kHigh};
};

// One fleet and the behaviour expected of each of its gliders, in index order. The second glider
// reads toFirst and the third reads toSecond; the leader asks for no distance.
struct RuleCase {
    const char* name;
    int gliders;
    std::array<double, 3> heights;
    std::optional<float> toFirst;   // GetDistanceToNamedObject("GLD1", ...)
    std::optional<float> toSecond;  // GetDistanceToNamedObject("GLD2", ...)
    std::vector<std::string> choices;
};

class PilotDecisionRuleTest : public PilotDecisionTest, public ::testing::WithParamInterface<RuleCase> {};

// One decision of every glider of a fresh fleet; the leader decides first, so
// a threshold it lowers already holds for the second in the same frame.
TEST_P(PilotDecisionRuleTest, PicksTheFirstRuleThatHolds) {
    const RuleCase& c = GetParam();
    Launch(c.gliders, c.heights);
    // Has to follow Launch, which programs both distances to kFarApart.
    ProgramNamedDistance("GLD1", c.toFirst);
    ProgramNamedDistance("GLD2", c.toSecond);
    RunPilotFrame();
    EXPECT_EQ(Choices(c.gliders), c.choices) << Host().DescribeCalls();
}

// The largest float below 750, about 749.99994. At 750 itself a glider still follows, so this pair
// pins the comparison as strict.
const float kJustInside = std::nextafter(750.0f, 0.0f);

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rules, PilotDecisionRuleTest,
    ::testing::Values(
        RuleCase{"LeaderAtExactly950Wanders", 1, {950.0, kHigh, kHigh}, 1000.0f, 1000.0f, {"wander"}},
        RuleCase{"LeaderJustBelow950FliesTheCircuit", 1, {949.5, kHigh, kHigh}, 1000.0f, 1000.0f, {"circuit"}},
        RuleCase{"SecondAtExactlyTheThresholdFollows", 2, {kHigh, kHigh, kHigh}, 750.0f, 1000.0f, {"wander", "follow"}},
        RuleCase{"SecondJustInsideTheThresholdSeparates", 2, {kHigh, kHigh, kHigh}, kJustInside, 1000.0f,
                 {"wander", "separation"}},
        RuleCase{"SecondFollowsWhenTheDistanceIsNotWritten", 2, {kHigh, kHigh, kHigh}, std::nullopt, 1000.0f,
                 {"wander", "follow"}},
        RuleCase{"SecondFliesTheCircuitWhenTheDistanceIsNotWritten", 2, {kHigh, 949.5, kHigh}, std::nullopt, 1000.0f,
                 {"wander", "circuit"}},
        RuleCase{"SecondAtExactly950Follows", 2, {kHigh, 950.0, kHigh}, 1000.0f, 1000.0f, {"wander", "follow"}},
        RuleCase{"SecondBelow950FliesTheCircuit", 2, {kHigh, 949.5, kHigh}, 1000.0f, 1000.0f, {"wander", "circuit"}},
        RuleCase{"SeparationComesBeforeTheCircuit", 2, {kHigh, kLow, kHigh}, 100.0f, 1000.0f,
                 {"wander", "separation"}},
        RuleCase{"ThirdAtExactlyTheThresholdFollowsTheLeader", 3, {kHigh, kHigh, kHigh}, 1000.0f, 750.0f,
                 {"wander", "follow", "follow"}},
        RuleCase{"ThirdJustInsideTheThresholdSeparates", 3, {kHigh, kHigh, kHigh}, 1000.0f, kJustInside,
                 {"wander", "follow", "separation"}},
        RuleCase{"ThirdFollowsWhenTheDistanceIsNotWritten", 3, {kHigh, kHigh, kHigh}, 1000.0f, std::nullopt,
                 {"wander", "follow", "follow"}},
        RuleCase{"ThirdBelow950FliesTheCircuit", 3, {kHigh, kHigh, 949.5}, 1000.0f, 1000.0f,
                 {"wander", "follow", "circuit"}},
        RuleCase{"LeadersCircuitLowersOnlyTheFirstThreshold", 3, {kLow, kHigh, kHigh}, 30.0f, 30.0f,
                 {"circuit", "follow", "separation"}},
        RuleCase{"ALoweredThresholdStillSeparatesBelow20", 3, {kLow, kHigh, kHigh}, 19.5f, 1000.0f,
                 {"circuit", "separation", "follow"}},
        RuleCase{"AnUnwrittenDistanceDoesNotSeparateBelowALoweredThreshold", 2, {kLow, kHigh, kHigh}, std::nullopt,
                 1000.0f, {"circuit", "follow"}},
        RuleCase{"SecondsCircuitLowersTheSecondThreshold", 3, {kHigh, kLow, kHigh}, 1000.0f, 30.0f,
                 {"wander", "circuit", "follow"}}),
    test::CaseName());
// clang-format on

TEST_F(PilotDecisionTest, TheThirdGlidersCircuitLowersNoThreshold) {
    Launch(3, {kHigh, kHigh, kLow});
    RunPilotFrame();
    // Makes sure the third glider really flew its circuit; without that the second half would
    // prove nothing.
    ASSERT_EQ(Choices(3), (std::vector<std::string>{"wander", "follow", "circuit"}));

    EndAllHolds();
    // 30 is inside the initial 750 but outside a lowered threshold, so separation in the next
    // frame shows that neither threshold moved. The third glider is still low, yet separates
    // because that rule is tried before the circuit.
    ProgramNamedDistance("GLD1", 30.0f);
    ProgramNamedDistance("GLD2", 30.0f);
    RunPilotFrame();
    EXPECT_EQ(Choices(3), (std::vector<std::string>{"wander", "separation", "separation"}));
}

TEST_F(PilotDecisionTest, ThresholdsStayLoweredAfterTheFleetIsRebuilt) {
    Launch(2, {kLow, kHigh, kHigh});
    RunPilotFrame();
    ASSERT_EQ(Choices(2), (std::vector<std::string>{"circuit", "follow"}));

    // Empties the fleet before the next launch. The frame has a zero step, so it gives no pilot a
    // Tick.
    SelectGliders(0);
    RunFrame(0.0f);
    // The new leader is high and wanders, so nothing in this fleet lowers the threshold. A second
    // glider that follows at 30 must owe it to the first fleet's circuit.
    Launch(2, {kHigh, kHigh, kHigh});
    ProgramNamedDistance("GLD1", 30.0f);
    RunPilotFrame();
    EXPECT_EQ(Choices(2), (std::vector<std::string>{"wander", "follow"}))
        << "30 is inside the separation distance at load, not inside the lowered one";
}

// --- The cycle on the clock ---------------------------------------------------

class PilotCycleTest : public ReleasedGlidersTest {};

// A leader released at altitude decides at its first Tick, steers with
// attitude and speed sent every frame, settles on its heading, holds sending
// nothing, and decides again one second after its hold's duration.
TEST_F(PilotCycleTest, DecidesSteersHoldsAndDecidesAgain) {
    LaunchGliders(1);
    // Looks for draws that give the odd third value that goes with the decreasing turn expected
    // below, and a target well outside the tolerance. The extra 0.1 leaves at least 25 steps of
    // 0.004 before the window. No wrapping is needed, as targets run from 0 to 359 degrees and 3.2
    // lies near the middle.
    const unsigned seed = FirstSeedWhere(3, [](const std::vector<int>& draws) {
        const double heading = static_cast<double>(draws[0] % 360) * std::numbers::pi / 180.0;
        return draws[2] % 2 == 1 && std::fabs(heading - kTowHeading) > kTolerance + 0.1;
    });
    // Done after the launch, which takes draws from the same generator, and right before the frame
    // that decides.
    const std::vector<int> draws = ReseedAndPreview(seed, 3);
    // The first draw gives a whole number of degrees: a draw of 725 leaves 5, or about 0.0873
    // radians.
    const double target = static_cast<double>(draws[0] % 360) * std::numbers::pi / 180.0;
    // The second draw gives 1 to 60 s: 59 becomes 60, and 60 becomes 1.
    const int seconds = draws[1] % 60 + 1;
    // Widened from float on purpose: the double 0.015 is a different value and would fail the
    // exact comparisons below.
    const auto glidePitch = static_cast<double>(0.015f);

    RunPilotFrame();
    const std::string glider = SimName(0);
    const Attitude firstStep{glidePitch, kTowHeading - 0.004, 0.02};
    // Decision and first steering step share one frame. Nothing is asked between the height and
    // the identity, which is the mark of a wander.
    EXPECT_THAT(GliderCallTexts(0),
                ElementsAre("GetObjectPosition(" + glider + ", out)", "GetObjectHeightAboveGround(" + glider + ", out)",
                            "SetObjectIdentity(" + glider + ", \"GLD1\", \"GLD1\")",
                            "SetObjectAttitude(" + glider + ", " + test::FormatAttitude(firstStep) + ")",
                            "SetObjectSpeed(" + glider + ", 110)"));

    int steeringFrames = 0;
    std::optional<Attitude> settled;
    while (!settled && steeringFrames < kMaxSteeringFrames) {
        RunPilotFrame();
        ++steeringFrames;
        const std::vector<std::string> texts = GliderCallTexts(0);
        // Steering frames no longer ask for position or height, so just the identity, attitude and
        // speed remain.
        ASSERT_EQ(texts.size(), 3u) << "steering frame " << steeringFrames;
        EXPECT_EQ(texts[0], "SetObjectIdentity(" + glider + ", \"GLD1\", \"GLD1\")");
        EXPECT_EQ(texts[2], "SetObjectSpeed(" + glider + ", 110)");
        const Attitude sent = SentAttitudes(0).at(0);
        ASSERT_EQ(sent.pitch, glidePitch);
        // Level wings mark the settling step; the turn itself is flown banked.
        if (sent.bank == 0.0) settled = sent;
    }
    ASSERT_TRUE(settled.has_value());
    // Compared exactly, because settling sends the target itself and not the heading the last step
    // happened to reach.
    EXPECT_EQ(settled->heading, target);

    for (int frame = 0; frame < 5; ++frame) {
        RunPilotFrame();
        EXPECT_THAT(GliderCallTexts(0), IsEmpty()) << "a Tick during the hold sent something";
    }
    // The clock has stood still since the glider settled, as ExpectHoldOf requires.
    ExpectHoldOf(0, seconds);
    // ExpectHoldOf ends on a frame that decided, so empty texts here mean a wander and not a
    // missing decision.
    EXPECT_THAT(DecisionTexts(0), IsEmpty()) << "the leader wanders again";
}

// A decision that yields exactly the glider's heading skips the steering and
// leaves the decision pending: the next Tick decides again.
TEST_F(PilotCycleTest, ADecisionOntoTheCurrentHeadingIsTakenAgainNextFrame) {
    LaunchGliders(1);
    // A low leader flies the circuit, whose heading comes from the host's GetAttitudeToward, so
    // the hook below can set it.
    PlaceGlider(0, kLow);
    double bearing = kTowHeading;
    // Captures the bearing by reference, so the later change to 1.0 reaches the plug-in without a
    // new hook.
    Host().attitudeToward = [&bearing](const WorldPosition&, const WorldPosition&) {
        return Attitude{0.0, bearing, 0.0};
    };
    for (int frame = 0; frame < 2; ++frame) {
        RunPilotFrame();
        EXPECT_TRUE(Decided(0));
        EXPECT_THAT(SentAttitudes(0), IsEmpty());
    }
    bearing = 1.0;
    RunPilotFrame();
    EXPECT_TRUE(Decided(0));
    EXPECT_EQ(SentAttitudes(0).size(), 1u);
    RunPilotFrame();
    EXPECT_FALSE(Decided(0)) << "steering clears the pending decision";
}

// The hold's elapsed time is an unsigned difference: past midnight it is
// huge, and a 10 s hold begun at 23:59:55 ends at 00:00:00.
TEST_F(PilotCycleTest, AHoldRunningPastMidnightEndsAtOnce) {
    LaunchGliders(1);
    PlaceGlider(0, kLow);  // the circuit toward the pattern point: 10 s
    // Set before the glider settles, so that the hold starts at this time.
    ProgramTimeOfDay(23, 59, 55);
    RunPilotFrame();
    ASSERT_TRUE(Decided(0));
    ASSERT_TRUE(SteerUntilSettled(0).has_value());
    RunPilotFrame();
    ASSERT_FALSE(Decided(0));

    // Only 5 of the 10 seconds have passed, so a hold that ends here does so because of the
    // wrapped difference.
    Host().AdvanceTimeOfDay(5);
    // This frame ends the hold; the decision comes in the next one.
    RunPilotFrame();
    EXPECT_FALSE(Decided(0));
    RunPilotFrame();
    EXPECT_TRUE(Decided(0)) << "the hold did not end when the clock passed midnight";
}

}  // namespace
}  // namespace thermix::pilot_test
