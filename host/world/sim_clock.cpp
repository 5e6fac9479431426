#include "world/sim_clock.h"

#include <cmath>

namespace simhost {

SimClock::SimClock(double startTimeOfDaySeconds, int framesPerSecond)
    : start_(startTimeOfDaySeconds),
      framesPerSecond_(framesPerSecond),
      frameStep_(1.0f / static_cast<float>(framesPerSecond)) {}

double SimClock::TimeOfDay() const {
    const double sinceMidnight = start_ + Elapsed();
    // Within the first day fmod would give the sum back unchanged.
    if (sinceMidnight >= 0.0 && sinceMidnight < kSecondsPerDay) return sinceMidnight;
    return std::fmod(sinceMidnight, kSecondsPerDay);
}

thermix::TimeOfDayRecord SimClock::RecordAnew() const {
    recordFrame_ = frame_;
    // The whole seconds of TimeOfDay(): the sum is never negative, so the
    // cast is its floor, and fmod by a whole day is exact, so taking the
    // day off the whole seconds gives the same number.
    const auto whole = static_cast<std::int64_t>(start_ + Elapsed());
    if (whole == recordWhole_) return record_;
    recordWhole_ = whole;
    const auto seconds = static_cast<std::int32_t>(whole % static_cast<std::int64_t>(kSecondsPerDay));
    record_ = {seconds / 3600, seconds / 60 % 60, seconds % 60, 0};
    return record_;
}

}  // namespace simhost
