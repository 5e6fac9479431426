#include "scenario/step_driver.h"

namespace simhost {

StepDriver::StepDriver(const std::vector<Step>& steps, ConditionCheck holds, Perform perform)
    : steps_(steps), holds_(std::move(holds)), perform_(std::move(perform)) {
    LookAhead();
}

void StepDriver::LookAhead() {
    awaited_ = nullptr;
    if (Finished()) return;
    const Step& step = steps_[next_];
    if (step.at) {
        dueAt_ = *step.at;
    } else if (step.when) {
        awaited_ = &*step.when;
    } else {
        dueAt_ = previousRanAt_ + step.after;
    }
}

bool StepDriver::NextDue(double now) {
    if (awaited_ != nullptr) {
        if (!holds_(*awaited_)) return false;
        awaited_ = nullptr;
        dueAt_ = now + steps_[next_].after;
    }
    return now >= dueAt_;
}

void StepDriver::Restart() {
    next_ = 0;
    previousRanAt_ = 0.0;
    LookAhead();
}

void StepDriver::RunDue(double now) {
    while (!Finished() && NextDue(now)) {
        const Step& step = steps_[next_];
        ++next_;
        previousRanAt_ = now;
        LookAhead();
        perform_(step);
    }
}

}  // namespace simhost
