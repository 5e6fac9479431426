#include "world/sim_clock.h"

#include <cmath>

namespace simhost {

SimClock::SimClock(double startTimeOfDaySeconds, int framesPerSecond)
    : start_(startTimeOfDaySeconds),
      framesPerSecond_(framesPerSecond),
      frameStep_(1.0f / static_cast<float>(framesPerSecond)) {
    Reckon();
}

double SimClock::WithinDay(double seconds) { return std::fmod(seconds, kSecondsPerDay); }

void SimClock::RecordAnew(std::int64_t whole) {
    recordWhole_ = whole;
    const auto seconds = static_cast<std::int32_t>(whole % static_cast<std::int64_t>(kSecondsPerDay));
    record_ = {seconds / 3600, seconds / 60 % 60, seconds % 60, 0};
}

}  // namespace simhost
