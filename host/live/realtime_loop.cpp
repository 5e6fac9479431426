#include "live/realtime_loop.h"

namespace simhost {

RealtimeLoop::RealtimeLoop(FrameClock& clock, LoopSettings settings, FrameFunction frame)
    : clock_(clock), settings_(settings), frame_(std::move(frame)) {}

RealtimeLoop::~RealtimeLoop() {
    RequestStop();
    Join();
}

bool RealtimeLoop::SetSpeed(int factor) {
    if (factor != 1 && factor != 2 && factor != 4) return false;
    speed_ = factor;
    return true;
}

FrameClock::Time RealtimeLoop::Period() const {
    return std::chrono::duration_cast<FrameClock::Time>(std::chrono::seconds(1)) /
           (static_cast<std::int64_t>(settings_.framesPerSecond) * speed_);
}

FrameClock::Time RealtimeLoop::RunDue() {
    const FrameClock::Time now = clock_.Now();
    const FrameClock::Time period = Period();
    if (!started_ || paused_) {
        if (started_ && idle_) idle_();
        started_ = true;
        next_ = now + period;
        return next_;
    }
    for (int ran = 0; next_ <= now && ran < settings_.maxCatchUpFrames && !stopRequested_; ++ran) {
        if (now - next_ >= period) ++lateFrames_;
        frame_();
        ++frames_;
        next_ += period;
    }
    if (next_ <= now) {
        droppedFrames_ += static_cast<std::uint64_t>((now - next_) / period) + 1;
        next_ = now + period;
    }
    return next_;
}

void RealtimeLoop::Start() {
    thread_ = std::thread([this] {
        while (!stopRequested_) {
            const FrameClock::Time next = RunDue();
            if (!stopRequested_) clock_.SleepUntil(next);
        }
    });
}

void RealtimeLoop::Join() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace simhost
