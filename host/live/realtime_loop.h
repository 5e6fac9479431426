// Runs a frame function at a fixed rate in real time, on a thread of its
// own: frame n is due n frame periods after the start (the period divided
// by the speed factor). A wake that finds frames overdue runs them at once,
// up to a catch-up limit; a frame that runs a whole period or more after it
// was due counts as late. Beyond the limit the loop gives up the frames it
// cannot make (counted as dropped) and starts afresh from the present, so a
// slow frame never makes the next wake slower still. While paused no frame
// runs and no frame is owed.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

#include "live/frame_clock.h"

namespace simhost {

struct LoopSettings {
    int framesPerSecond = 60;
    int maxCatchUpFrames = 4;  // frames one wake runs at most
};

class RealtimeLoop {
public:
    using FrameFunction = std::function<void()>;

    RealtimeLoop(FrameClock& clock, LoopSettings settings, FrameFunction frame);
    ~RealtimeLoop();
    RealtimeLoop(const RealtimeLoop&) = delete;
    RealtimeLoop& operator=(const RealtimeLoop&) = delete;

    // One wake: runs the frames due by now; answers when the next is due.
    FrameClock::Time RunDue();

    // Runs RunDue and sleeps, on a thread of its own, until RequestStop.
    void Start();
    // Safe from any thread, the loop's own included.
    void RequestStop() { stopRequested_ = true; }
    bool StopRequested() const { return stopRequested_; }
    // Waits for the thread to end (never from the loop's own thread).
    void Join();

    // Called once at every wake while paused, in place of the frames.
    void WhilePaused(FrameFunction idle) { idle_ = std::move(idle); }
    // Safe from any thread.
    void SetPaused(bool paused) { paused_ = paused; }
    bool Paused() const { return paused_; }
    // Simulated seconds per real second: 1, 2 or 4; other values are refused.
    bool SetSpeed(int factor);
    int Speed() const { return speed_; }

    std::uint64_t Frames() const { return frames_; }
    std::uint64_t LateFrames() const { return lateFrames_; }
    std::uint64_t DroppedFrames() const { return droppedFrames_; }

private:
    FrameClock::Time Period() const;

    FrameClock& clock_;
    LoopSettings settings_;
    FrameFunction frame_;
    FrameFunction idle_;
    std::thread thread_;
    bool started_ = false;  // the first wake sets the schedule's start
    FrameClock::Time next_{};
    std::atomic<bool> stopRequested_{false};
    std::atomic<bool> paused_{false};
    std::atomic<int> speed_{1};
    std::atomic<std::uint64_t> frames_{0};
    std::atomic<std::uint64_t> lateFrames_{0};
    std::atomic<std::uint64_t> droppedFrames_{0};
};

}  // namespace simhost
