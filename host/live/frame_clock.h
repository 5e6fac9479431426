// The clock the real-time loop runs by: monotonic time and sleeping until a
// time. The loop's tests give it a clock of their own.
#pragma once

#include <chrono>

namespace simhost {

class FrameClock {
public:
    using Time = std::chrono::nanoseconds;  // since an arbitrary start

    virtual ~FrameClock() = default;
    virtual Time Now() = 0;
    virtual void SleepUntil(Time time) = 0;
};

// std::chrono::steady_clock.
class SteadyFrameClock final : public FrameClock {
public:
    Time Now() override;
    void SleepUntil(Time time) override;
};

}  // namespace simhost
