#include "scenario/step_driver.h"

#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace simhost {
namespace {

Step At(double seconds, std::uint32_t line) {
    Step step;
    step.at = seconds;
    step.line = line;
    return step;
}

Step After(double seconds, std::uint32_t line) {
    Step step;
    step.after = seconds;
    step.line = line;
    return step;
}

Step When(Condition condition, double after, std::uint32_t line) {
    Step step = After(after, line);
    step.when = condition;
    return step;
}

// Flies whole seconds through a driver and notes which step ran when. The
// autopilot is idle in the fifth second alone; no other condition holds.
class StepDriverTest : public testing::Test {
protected:
    using Run = std::pair<std::uint32_t, double>;  // line, seconds

    void Fly(double from, double to) {
        for (now_ = from; now_ <= to; now_ += 1.0) driver_.RunDue(now_);
    }

    const std::vector<Step> steps_{
        At(1.0, 1),
        After(2.0, 2),
        When(AutopilotIdleCondition{}, 1.0, 3),
        After(0.0, 4),
        At(2.0, 5),  // already past when its turn comes
        When(GlidersStoppedCondition{3}, 0.0, 6),
    };
    double now_ = 0.0;
    std::vector<Run> runs_;
    StepDriver driver_{
        steps_, [this](const Condition& c) { return std::holds_alternative<AutopilotIdleCondition>(c) && now_ == 5.0; },
        [this](const Step& step) { runs_.emplace_back(step.line, now_); }};
};

TEST_F(StepDriverTest, EachStepRunsInOrderWhenItsTriggerIsDueAndAgainFromTheStartAfterARestart) {
    // A step after the one before counts from when that one ran, a step
    // after a condition from when the condition first held (it need not
    // hold on), and steps that are due together run in the same frame.
    const std::vector<Run> expected{{1, 1.0}, {2, 3.0}, {3, 6.0}, {4, 6.0}, {5, 6.0}};
    Fly(0.0, 10.0);
    EXPECT_EQ(runs_, expected);
    ASSERT_NE(driver_.Next(), nullptr);
    EXPECT_EQ(driver_.Next()->line, 6u);

    runs_.clear();
    driver_.Restart();
    Fly(0.0, 10.0);
    EXPECT_EQ(runs_, expected);
}

}  // namespace
}  // namespace simhost
