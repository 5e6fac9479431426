#include "scenario/step_driver.h"

namespace simhost {

StepDriver::StepDriver(const std::vector<Step>& steps, ConditionCheck holds, Perform perform)
    : steps_(steps), holds_(std::move(holds)), perform_(std::move(perform)) {}

bool StepDriver::Due(const Step& step, double now) {
    if (step.at) return now >= *step.at;
    if (!step.when) return now >= previousRanAt_ + step.after;
    if (!conditionMetAt_ && holds_(*step.when)) conditionMetAt_ = now;
    return conditionMetAt_ && now >= *conditionMetAt_ + step.after;
}

void StepDriver::Restart() {
    next_ = 0;
    previousRanAt_ = 0.0;
    conditionMetAt_.reset();
}

void StepDriver::RunDue(double now) {
    while (next_ < steps_.size() && Due(steps_[next_], now)) {
        const Step& step = steps_[next_];
        ++next_;
        previousRanAt_ = now;
        conditionMetAt_.reset();
        perform_(step);
    }
}

}  // namespace simhost
