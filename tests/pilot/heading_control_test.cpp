// Heading control on a pilot record of its own: the glider record array is
// the test's, and the plug-in's copy of the service table reaches a recording
// host (only WrapAngle is called here).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "fleet/glider_roster.h"
#include "pilot/pilot_record.h"
#include "recording_host.h"
#include "thermix/service_table.h"

extern "C" std::int32_t DLLInitPrivate(const thermix::HostServices* services, std::int32_t referenceNumber);

namespace thermix {
namespace {

using test::FormatFloat;
using test::RecordingHost;

constexpr double kTolerance = 0.17453292519943295;
constexpr double kSettleBank = 0.04363323129985824;
constexpr double kBankLimit = static_cast<double>(0.7853982f);
constexpr double kFullCircle = 6.283185307179586;
constexpr std::int32_t kDecreasing = 1;
constexpr std::int32_t kIncreasing = 0;
// Steps are sums of a few hundred small terms; this is far below any step.
constexpr double kStepPrecision = 1e-9;

double Above(double value) { return std::nextafter(value, 10.0); }
double Below(double value) { return std::nextafter(value, -10.0); }

class PilotHeadingControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        host_.Bind();
        DLLInitPrivate(&RecordingHost::Table(), 1);
        GliderRoster::gliders = &glider_;
        GliderRoster::gliderCount = 1;
        pilot_.Init(0);
    }

    void TearDown() override {
        GliderRoster::gliders = nullptr;
        GliderRoster::gliderCount = 0;
        host_.Unbind();
    }

    void Place(double heading, double bank) {
        glider_.attitude.heading = heading;
        glider_.attitude.bank = bank;
    }

    double Heading() const { return glider_.attitude.heading; }
    double Bank() const { return glider_.attitude.bank; }

    RecordingHost host_;
    GliderRecord glider_{};
    PilotRecord pilot_{};
};

// One call of SteerToHeading and what it did to the glider.
struct Step {
    bool settled;
    double headingBefore, bankBefore;
    double headingAfter, bankAfter;
    bool mayTurnAfter;

    double HeadingChange() const { return headingAfter - headingBefore; }
};

class PilotFullTurnTest : public PilotHeadingControlTest, public ::testing::WithParamInterface<std::int32_t> {
protected:
    Step SteerOnce(double target) {
        Step step{};
        step.headingBefore = Heading();
        step.bankBefore = Bank();
        step.settled = pilot_.SteerToHeading(target, GetParam());
        step.headingAfter = Heading();
        step.bankAfter = Bank();
        step.mayTurnAfter = pilot_.mayTurn != 0;
        return step;
    }

    // +1 when the turn banks positive (and the heading decreases), -1 otherwise.
    double BankSign() const { return GetParam() != 0 ? 1.0 : -1.0; }

    // The heading change of one step, from the bank the step started with.
    double ExpectedHeadingChange(double bankBefore) const {
        return -BankSign() * (std::fabs(bankBefore) / 200.0 + 0.004);
    }
};

// From level wings two radians away: 40 steps bank in to 0.80, the heading
// then turns at 0.80 / 200 + 0.004 per step until it enters the 10-degree
// window, 38 steps roll the bank out to 0.04 and the next step settles.
TEST_P(PilotFullTurnTest, BanksInTurnsRollsOutAndSettles) {
    const double start = GetParam() != 0 ? 3.0 : 1.0;
    const double target = GetParam() != 0 ? 1.0 : 3.0;
    Place(start, 0.0);

    for (int k = 1; k <= 40; ++k) {
        SCOPED_TRACE(::testing::Message() << "bank-in step " << k);
        const Step step = SteerOnce(target);
        ASSERT_FALSE(step.settled);
        EXPECT_TRUE(step.mayTurnAfter);
        EXPECT_NEAR(step.bankAfter, BankSign() * 0.02 * k, kStepPrecision);
        EXPECT_NEAR(step.HeadingChange(), ExpectedHeadingChange(step.bankBefore), kStepPrecision);
    }
    const double turnBank = Bank();
    EXPECT_NEAR(turnBank, BankSign() * 0.80, kStepPrecision);

    // 3.0 - 40 * 0.004 - 0.0001 * 780 = 2.762 after the bank-in; the window
    // begins 1.17453 from the target's side, (2.762 - 1.17453) / 0.008 =
    // 198.4, so 199 more steps reach it.
    int steadySteps = 0;
    while (!WithinHeadingTolerance(Heading(), target, kTolerance) && steadySteps < 1000) {
        const Step step = SteerOnce(target);
        ASSERT_FALSE(step.settled);
        ASSERT_TRUE(step.mayTurnAfter);
        ASSERT_EQ(step.bankAfter, turnBank) << "the bank stays at its limit";
        ASSERT_NEAR(step.HeadingChange(), -BankSign() * 0.008, kStepPrecision);
        ++steadySteps;
    }
    EXPECT_EQ(steadySteps, 199);

    for (int k = 1; k <= 38; ++k) {
        SCOPED_TRACE(::testing::Message() << "roll-out step " << k);
        const Step step = SteerOnce(target);
        ASSERT_FALSE(step.settled);
        EXPECT_FALSE(step.mayTurnAfter);
        EXPECT_NEAR(step.bankAfter, BankSign() * (0.80 - 0.02 * k), kStepPrecision);
        EXPECT_NEAR(step.HeadingChange(), ExpectedHeadingChange(step.bankBefore), kStepPrecision);
    }

    const Step settle = SteerOnce(target);
    EXPECT_TRUE(settle.settled);
    EXPECT_EQ(settle.headingAfter, target);
    EXPECT_EQ(settle.bankAfter, 0.0);
    EXPECT_TRUE(settle.mayTurnAfter);
}

INSTANTIATE_TEST_SUITE_P(BothSides, PilotFullTurnTest, ::testing::Values(kDecreasing, kIncreasing),
                         [](const ::testing::TestParamInfo<std::int32_t>& info) {
                             return info.param != 0 ? std::string("Decreasing") : std::string("Increasing");
                         });

struct SettleCase {
    const char* name;
    std::int32_t side;
    double bank;
    bool settles;
    double bankAfterRollOut;  // when it does not settle
};

// Inside the window (target 2.0, heading 2.05) only a bank strictly beyond
// 2.5 degrees on the turn's own side is rolled out; anything else settles.
TEST_F(PilotHeadingControlTest, SettlesAtOrInsideTheSettleBankOnlyRollsOutBeyondIt) {
    const SettleCase cases[] = {
        {"exactly +2.5 degrees, decreasing", kDecreasing, kSettleBank, true, 0.0},
        {"just beyond +2.5 degrees, decreasing", kDecreasing, Above(kSettleBank), false, Above(kSettleBank) - 0.02},
        {"exactly -2.5 degrees, increasing", kIncreasing, -kSettleBank, true, 0.0},
        {"just beyond -2.5 degrees, increasing", kIncreasing, Below(-kSettleBank), false, Below(-kSettleBank) + 0.02},
        {"a bank on the other side, decreasing", kDecreasing, -0.3, true, 0.0},
        {"a bank on the other side, increasing", kIncreasing, 0.3, true, 0.0},
        {"level wings", kDecreasing, 0.0, true, 0.0},
    };
    for (const SettleCase& c : cases) {
        SCOPED_TRACE(c.name);
        pilot_.mayTurn = 1;
        Place(2.05, c.bank);
        const bool settled = pilot_.SteerToHeading(2.0, c.side);
        EXPECT_EQ(settled, c.settles);
        if (c.settles) {
            EXPECT_EQ(Heading(), 2.0);
            EXPECT_EQ(Bank(), 0.0);
            EXPECT_EQ(pilot_.mayTurn, 1);
        } else {
            const double headingAfter = c.side != 0 ? 2.05 - (c.bank / 200.0 + 0.004) : 2.05 + (0.004 - c.bank / 200.0);
            EXPECT_EQ(Bank(), c.bankAfterRollOut);
            EXPECT_EQ(Heading(), headingAfter);
            EXPECT_EQ(pilot_.mayTurn, 0);
        }
    }
}

// Once the roll-out has begun it goes on outside the window, and ends with
// the heading set to the target wherever it has drifted.
TEST_F(PilotHeadingControlTest, KeepsRollingOutAfterDriftingOutOfTheWindow) {
    pilot_.mayTurn = 0;
    Place(2.5, 0.3);
    EXPECT_FALSE(pilot_.SteerToHeading(2.0, kDecreasing));
    EXPECT_DOUBLE_EQ(Bank(), 0.28);
    EXPECT_DOUBLE_EQ(Heading(), 2.5 - (0.3 / 200.0 + 0.004));
    EXPECT_EQ(pilot_.mayTurn, 0);

    Place(2.5, 0.01);
    EXPECT_TRUE(pilot_.SteerToHeading(2.0, kDecreasing));
    EXPECT_EQ(Heading(), 2.0);
    EXPECT_EQ(Bank(), 0.0);
    EXPECT_EQ(pilot_.mayTurn, 1);
}

TEST_F(PilotHeadingControlTest, TheBankStopsGrowingOnceTheLimitIsReachedOrPassed) {
    struct LimitCase {
        const char* name;
        std::int32_t side;
        double bank;
        double bankAfter;
    };
    const LimitCase cases[] = {
        {"just below the limit, decreasing", kDecreasing, Below(kBankLimit), Below(kBankLimit) + 0.02},
        {"at the limit, decreasing", kDecreasing, kBankLimit, kBankLimit},
        {"past the limit, decreasing", kDecreasing, 0.9, 0.9},
        {"just below the limit, increasing", kIncreasing, Above(-kBankLimit), Above(-kBankLimit) - 0.02},
        {"at the limit, increasing", kIncreasing, -kBankLimit, -kBankLimit},
        {"past the limit, increasing", kIncreasing, -0.9, -0.9},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        pilot_.mayTurn = 1;
        Place(1.0, c.bank);
        EXPECT_FALSE(pilot_.SteerToHeading(3.0, c.side));
        EXPECT_EQ(Bank(), c.bankAfter);
    }
}

// The heading to start from so that one step of `change` lands exactly on
// `landing`.
double HeadingLandingOn(double landing, double change) {
    double heading = landing - change;
    while (heading + change < landing) heading = Above(heading);
    while (heading + change > landing) heading = Below(heading);
    return heading;
}

TEST_F(PilotHeadingControlTest, TheHeadingWrapsOnTheSideTowardWhichItMoves) {
    struct WrapCase {
        const char* name;
        std::int32_t side;
        double heading;
        double headingAfter;
    };
    const double justAboveZero = 0.001;
    const double justBelowFullCircle = kFullCircle - 0.001;
    const double landingOnFullCircle = HeadingLandingOn(kFullCircle, 0.004);
    ASSERT_EQ(landingOnFullCircle + 0.004, kFullCircle);
    const WrapCase cases[] = {
        {"decreasing below 0 continues below 2 pi", kDecreasing, justAboveZero, justAboveZero - 0.004 + kFullCircle},
        {"decreasing onto exactly 0 stays at 0", kDecreasing, 0.004, 0.0},
        {"increasing past 2 pi continues above 0", kIncreasing, justBelowFullCircle,
         justBelowFullCircle + 0.004 - kFullCircle},
        {"increasing onto exactly 2 pi continues at 0", kIncreasing, landingOnFullCircle, 0.0},
    };
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(c.name);
        pilot_.mayTurn = 1;
        Place(c.heading, 0.0);
        EXPECT_FALSE(pilot_.SteerToHeading(3.0, c.side));
        EXPECT_EQ(Heading(), c.headingAfter);
    }
}

TEST_F(PilotHeadingControlTest, TheWindowIsStrictAndWrapsOnlyBelowZero) {
    struct WindowCase {
        const char* name;
        double heading;
        double target;
        bool inside;
    };
    const double lowTarget = 0.05;                 // below 10 degrees
    const double highTarget = kFullCircle - 0.05;  // above 350 degrees
    const double lowEdge = static_cast<double>(static_cast<float>(lowTarget - kTolerance)) + kFullCircle;
    const WindowCase cases[] = {
        {"exactly t - tol", 1.0 - kTolerance, 1.0, false},
        {"exactly t + tol", 1.0 + kTolerance, 1.0, false},
        {"just inside t - tol", Above(1.0 - kTolerance), 1.0, true},
        {"just inside t + tol", Below(1.0 + kTolerance), 1.0, true},
        {"target equal to tol does not wrap", kFullCircle - 0.01, kTolerance, false},
        {"low target: just below 2 pi", kFullCircle - 0.1, lowTarget, true},
        {"low target: at the wrapped edge", lowEdge, lowTarget, false},
        {"low target: just above the wrapped edge", Above(lowEdge), lowTarget, true},
        {"low target: outside below the wrapped edge", kFullCircle - 0.13, lowTarget, false},
        {"low target: 0", 0.0, lowTarget, true},
        {"low target: exactly t + tol", lowTarget + kTolerance, lowTarget, false},
        {"low target: far away", 3.0, lowTarget, false},
        {"high target: a few degrees past 0", 0.02, highTarget, false},
        {"high target: just below 2 pi", kFullCircle - 0.01, highTarget, true},
        {"high target: exactly t - tol", highTarget - kTolerance, highTarget, false},
    };
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WithinHeadingTolerance(c.heading, c.target, kTolerance), c.inside);
    }
}

// Only a target below the tolerance asks the host to wrap, with t - tol
// narrowed to a float.
TEST_F(PilotHeadingControlTest, TheLowSideEdgeComesFromTheHostsWrapOfAFloat) {
    EXPECT_TRUE(WithinHeadingTolerance(1.0, 1.05, kTolerance));
    EXPECT_EQ(host_.CallCount("WrapAngle"), 0u);

    host_.wrapAngle = [](float radians) { return static_cast<double>(radians) + 3.0; };
    const float narrowed = static_cast<float>(0.05 - kTolerance);
    const double edge = static_cast<double>(narrowed) + 3.0;
    EXPECT_FALSE(WithinHeadingTolerance(edge, 0.05, kTolerance));
    EXPECT_TRUE(WithinHeadingTolerance(Above(edge), 0.05, kTolerance));
    EXPECT_EQ(host_.CallTexts("WrapAngle"), std::vector<std::string>(2, "WrapAngle(" + FormatFloat(narrowed) + ")"));
}

TEST_F(PilotHeadingControlTest, AHeadingJustBelowFullCircleSettlesOnALowTarget) {
    Place(kFullCircle - 0.1, 0.0);
    EXPECT_TRUE(pilot_.SteerToHeading(0.05, kDecreasing));
    EXPECT_EQ(Heading(), 0.05);
}

// For a target above 350 degrees a heading just past 0 is outside: turning
// with decreasing heading goes on through the wrap and rolls out only once
// the heading is back below 2 pi, inside the window.
TEST_F(PilotHeadingControlTest, AHighTargetIsReachedThroughTheWrapNotFromJustPastZero) {
    const double target = kFullCircle - 0.05;
    Place(0.05, 0.0);
    std::vector<double> turnedFrom;
    double rolledOutFrom = 0.0;
    while (turnedFrom.size() < 100) {
        const double before = Heading();
        ASSERT_FALSE(pilot_.SteerToHeading(target, kDecreasing));
        if (pilot_.mayTurn == 0) {
            rolledOutFrom = before;
            break;
        }
        turnedFrom.push_back(before);
    }
    ASSERT_EQ(pilot_.mayTurn, 0) << "no roll-out began";
    ASSERT_GT(turnedFrom.size(), 1u);
    for (const double heading : turnedFrom) {
        EXPECT_GT(heading, 0.0);
        EXPECT_LE(heading, 0.05) << "turned from outside the window just past 0";
    }
    EXPECT_GT(rolledOutFrom, target - kTolerance);
    EXPECT_LT(rolledOutFrom, kFullCircle);
}

}  // namespace
}  // namespace thermix
