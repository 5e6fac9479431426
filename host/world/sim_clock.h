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

    void Advance() {
        ++frame_;
        Reckon();
    }

    std::uint64_t Frame() const { return frame_; }
    float FrameStep() const { return frameStep_; }
    int FramesPerSecond() const { return framesPerSecond_; }
    // Seconds since the start of the run.
    double Elapsed() const { return elapsed_; }
    // Seconds since midnight, in [0, 86400).
    double TimeOfDay() const { return timeOfDay_; }
    thermix::TimeOfDayRecord TimeOfDayRecord() const { return record_; }

private:
    // The frame's times, worked out once as the frame begins: the host and
    // the plug-in ask for them several times a frame.
    void Reckon() {
        elapsed_ = static_cast<double>(frame_) / framesPerSecond_;
        const double sinceMidnight = start_ + elapsed_;
        // Within the first day fmod would give the sum back unchanged.
        timeOfDay_ = sinceMidnight >= 0.0 && sinceMidnight < kSecondsPerDay ? sinceMidnight : WithinDay(sinceMidnight);
        // The whole seconds of the time of day: the sum is never negative, so
        // the cast is its floor, and fmod by a whole day is exact, so taking
        // the day off the whole seconds gives the same number.
        const auto whole = static_cast<std::int64_t>(sinceMidnight);
        if (whole != recordWhole_) RecordAnew(whole);
    }
    // A time past the first day brought into it.
    static double WithinDay(double seconds);
    void RecordAnew(std::int64_t whole);

    double start_;
    int framesPerSecond_;
    float frameStep_;
    std::uint64_t frame_ = 0;
    double elapsed_ = 0.0;
    double timeOfDay_ = 0.0;
    // The record of the time of day, rebuilt only when the whole second
    // changed.
    std::int64_t recordWhole_ = -1;
    thermix::TimeOfDayRecord record_{};
};

}  // namespace simhost
