#include "world/sim_clock.h"

#include <cmath>

namespace simhost {

SimClock::SimClock(double startTimeOfDaySeconds, int framesPerSecond)
    : start_(startTimeOfDaySeconds),
      framesPerSecond_(framesPerSecond),
      frameStep_(1.0f / static_cast<float>(framesPerSecond)) {}

double SimClock::TimeOfDay() const { return std::fmod(start_ + Elapsed(), kSecondsPerDay); }

thermix::TimeOfDayRecord SimClock::TimeOfDayRecord() const {
    if (recordFrame_ != frame_) {
        const auto whole = static_cast<std::int32_t>(std::floor(TimeOfDay()));
        record_ = {whole / 3600, whole / 60 % 60, whole % 60, 0};
        recordFrame_ = frame_;
    }
    return record_;
}

}  // namespace simhost
