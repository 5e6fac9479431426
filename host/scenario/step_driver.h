// Runs a scenario's steps in order, each when its trigger holds.
#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "scenario/scenario.h"

namespace simhost {

// A step that could not be carried out; the message names the file and line.
class StepError : public std::runtime_error {
public:
    explicit StepError(const std::string& message) : std::runtime_error(message) {}
};

class StepDriver {
public:
    using ConditionCheck = std::function<bool(const Condition&)>;
    using Perform = std::function<void(const Step&)>;

    StepDriver(const std::vector<Step>& steps, ConditionCheck holds, Perform perform);

    // Runs every step that is due at `now` (seconds since the start).
    void RunDue(double now);
    // From the first step again, as at the start.
    void Restart();
    bool Finished() const { return next_ >= steps_.size(); }
    // The step that runs next, or null when all have run.
    const Step* Next() const { return Finished() ? nullptr : &steps_[next_]; }

private:
    bool Due(const Step& step, double now);

    const std::vector<Step>& steps_;
    ConditionCheck holds_;
    Perform perform_;
    std::size_t next_ = 0;
    double previousRanAt_ = 0.0;
    std::optional<double> conditionMetAt_;
};

}  // namespace simhost
