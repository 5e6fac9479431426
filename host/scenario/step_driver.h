// Runs a scenario's steps in order, each when its trigger holds.
#pragma once

#include <functional>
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
    // Whether the next step is due at `now`; its condition, if it waits for
    // one, is asked until it holds.
    bool NextDue(double now);
    // What the next step waits for: the time it is due at or its
    // condition. Worked out once for each step, not at every frame.
    void LookAhead();

    const std::vector<Step>& steps_;
    ConditionCheck holds_;
    Perform perform_;
    std::size_t next_ = 0;
    double previousRanAt_ = 0.0;
    // The next step's condition until it holds, then null.
    const Condition* awaited_ = nullptr;
    // When the next step is due, once it is known (not while a condition
    // is awaited).
    double dueAt_ = 0.0;
};

}  // namespace simhost
