#include "live/frame_clock.h"

#include <thread>

namespace simhost {

FrameClock::Time SteadyFrameClock::Now() {
    return std::chrono::duration_cast<Time>(std::chrono::steady_clock::now().time_since_epoch());
}

void SteadyFrameClock::SleepUntil(Time time) {
    std::this_thread::sleep_until(
        std::chrono::steady_clock::time_point(std::chrono::duration_cast<std::chrono::steady_clock::duration>(time)));
}

}  // namespace simhost
