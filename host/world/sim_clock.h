// The simulated clock: a time of day that starts at the scenario's start
// time and advances by one frame step per frame.
#pragma once

#include <cstdint>

#include "thermix/records.h"

namespace simhost {

inline constexpr double kSecondsPerDay = 86400.0;

class SimClock {
public:
    SimClock(double startTimeOfDaySeconds, int framesPerSecond);

    void Advance() { ++frame_; }

    std::uint64_t Frame() const { return frame_; }
    float FrameStep() const { return frameStep_; }
    int FramesPerSecond() const { return framesPerSecond_; }
    // Seconds since the start of the run.
    double Elapsed() const { return static_cast<double>(frame_) / framesPerSecond_; }
    // Seconds since midnight, in [0, 86400).
    double TimeOfDay() const;
    thermix::TimeOfDayRecord TimeOfDayRecord() const {
        // Asked for several times a frame: looked at on the frame's first query.
        return recordFrame_ == frame_ ? record_ : RecordAnew();
    }

private:
    thermix::TimeOfDayRecord RecordAnew() const;

    double start_;
    int framesPerSecond_;
    float frameStep_;
    std::uint64_t frame_ = 0;
    // The record of the current frame, rebuilt only when the whole second
    // changed.
    mutable std::uint64_t recordFrame_ = UINT64_MAX;
    mutable std::int64_t recordWhole_ = -1;
    mutable thermix::TimeOfDayRecord record_{};
};

}  // namespace simhost
