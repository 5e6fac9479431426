#include "live/realtime_loop.h"

#include <vector>

#include <gtest/gtest.h>

namespace simhost {
namespace {

using std::chrono::milliseconds;
using Time = FrameClock::Time;

// Time moves only when the test (or a frame) says so; sleeping jumps to the
// wake time.
class FakeClock final : public FrameClock {
public:
    Time Now() override { return now; }
    void SleepUntil(Time time) override {
        if (time > now) now = time;
        ++sleeps;
    }
    Time now{0};
    int sleeps = 0;
};

constexpr Time kPeriod = std::chrono::nanoseconds(1'000'000'000 / 50);

class RealtimeLoopTest : public testing::Test {
protected:
    RealtimeLoopTest() : loop_(clock_, {50, 4}, [this] { ran_.push_back(clock_.now); }) {
        loop_.RunDue();  // starts the schedule at time 0
    }

    FakeClock clock_;
    std::vector<Time> ran_;
    RealtimeLoop loop_;
};

TEST_F(RealtimeLoopTest, RunsOneFrameAtEachDueTimeAndNoneBefore) {
    clock_.now = kPeriod - std::chrono::nanoseconds(1);
    EXPECT_EQ(loop_.RunDue(), kPeriod);
    EXPECT_TRUE(ran_.empty());
    for (int frame = 1; frame <= 5; ++frame) {
        clock_.now = frame * kPeriod;
        EXPECT_EQ(loop_.RunDue(), (frame + 1) * kPeriod);
    }
    EXPECT_EQ(ran_.size(), 5u);
    EXPECT_EQ(loop_.LateFrames(), 0u);
    EXPECT_EQ(loop_.DroppedFrames(), 0u);
}

TEST_F(RealtimeLoopTest, CatchesUpLateFramesUpToTheLimitThenStartsAfresh) {
    struct Case {
        int wokeAfterPeriods;
        std::size_t ran;
        std::uint64_t late, dropped;
    };
    // Waking 3 periods in: frames 1 and 2 are late, 3 is on time.
    // Waking 10 periods in: 4 run (the limit), 3 of them late, 6 given up.
    for (const Case c : {Case{3, 3, 2, 0}, Case{10, 4, 4, 6}}) {
        FakeClock clock;
        std::size_t ran = 0;
        RealtimeLoop loop(clock, {50, 4}, [&ran] { ++ran; });
        loop.RunDue();
        clock.now = c.wokeAfterPeriods * kPeriod;
        const Time next = loop.RunDue();
        EXPECT_EQ(ran, c.ran) << c.wokeAfterPeriods;
        EXPECT_EQ(loop.LateFrames(), c.late) << c.wokeAfterPeriods;
        EXPECT_EQ(loop.DroppedFrames(), c.dropped) << c.wokeAfterPeriods;
        EXPECT_GT(next, clock.now) << "the next frame is due in the future, not owed";
        clock.now = next;
        loop.RunDue();
        EXPECT_EQ(ran, c.ran + 1) << "back on a steady beat";
    }
}

TEST_F(RealtimeLoopTest, PauseRunsNothingAndOwesNothingOnResume) {
    int idleWakes = 0;
    loop_.WhilePaused([&idleWakes] { ++idleWakes; });
    loop_.SetPaused(true);
    for (int frame = 1; frame <= 20; ++frame) {
        clock_.now = frame * kPeriod;
        loop_.RunDue();
    }
    EXPECT_TRUE(ran_.empty());
    EXPECT_EQ(idleWakes, 20);
    loop_.SetPaused(false);
    clock_.now = 20 * kPeriod + kPeriod / 2;
    loop_.RunDue();
    EXPECT_TRUE(ran_.empty()) << "paused time is not made up";
    clock_.now = 21 * kPeriod;
    loop_.RunDue();
    EXPECT_EQ(ran_.size(), 1u);
    EXPECT_EQ(idleWakes, 20);
    EXPECT_EQ(loop_.LateFrames(), 0u);
    EXPECT_EQ(loop_.DroppedFrames(), 0u);
}

TEST_F(RealtimeLoopTest, TheSpeedFactorRunsThatManyFramesPerRealPeriod) {
    for (const int factor : {1, 2, 4}) {
        FakeClock clock;
        int ran = 0;
        RealtimeLoop loop(clock, {50, 4}, [&ran] { ++ran; });
        ASSERT_TRUE(loop.SetSpeed(factor));
        loop.RunDue();
        while (clock.now <= std::chrono::seconds(2)) clock.SleepUntil(loop.RunDue());
        EXPECT_EQ(ran, 100 * factor) << factor << "x";
        EXPECT_EQ(loop.LateFrames(), 0u);
    }
    EXPECT_FALSE(loop_.SetSpeed(3));
    EXPECT_FALSE(loop_.SetSpeed(0));
    EXPECT_EQ(loop_.Speed(), 1);
}

TEST(RealtimeLoopThread, RunsOnItsOwnThreadUntilAFrameAsksItToStop) {
    FakeClock clock;
    int ran = 0;
    std::thread::id frameThread;
    RealtimeLoop* self = nullptr;
    RealtimeLoop loop(clock, {60, 4}, [&] {
        frameThread = std::this_thread::get_id();
        if (++ran == 120) self->RequestStop();
    });
    self = &loop;
    loop.Start();
    loop.Join();
    EXPECT_EQ(ran, 120);
    EXPECT_NE(frameThread, std::this_thread::get_id());
    EXPECT_EQ(clock.now, 120 * std::chrono::nanoseconds(1'000'000'000 / 60));
    EXPECT_EQ(loop.LateFrames(), 0u);
}

}  // namespace
}  // namespace simhost
