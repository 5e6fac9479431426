// The frame path's heap use, counted over the plug-in's hooks with the test
// host's own work left out, and a pilot array that could not be allocated.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "allocation_counter.h"
#include "pausing_host.h"
#include "tow_test.h"

namespace thermix::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;

// A store to a volatile is one the compiler must keep. Without it, the compiler may drop an
// allocation whose block is never used, and the count would come out too low.
void* volatile escaped = nullptr;

// Gives the plug-in the PausingHost's function table in place of the plain host's, so that the
// count holds the plug-in's allocations and not those of the test host.
class AerotowFrameAllocationTest : public TowTest {
protected:
    void SetUp() override {
        TowTest::SetUp();
        if (HasFatalFailure()) return;
        pausing_.Bind();
        ASSERT_EQ(Plugin().DLLInitPrivate(&PausingHost::Table(), kReferenceNumber), kReferenceNumber);
    }

    // Failing is switched off first, since a failed ASSERT may have left it on. The pausing host
    // is unbound last, after the base class has finished with the plug-in.
    void TearDown() override {
        allocations::FailMallocAndRealloc(false);
        TowTest::TearDown();
        pausing_.Unbind();
    }

    // Allocations made inside the frame hook.
    std::size_t CountedFrame(float step = kFrameStep) {
        // The hook is fetched before the scope opens, so that only the call itself is counted.
        const FrameHook onFrame = Hooks().onFrame;
        allocations::Reset();
        {
            allocations::CountingScope counting;
            onFrame(step);
        }
        return allocations::Count();
    }

    void ExpectNoAllocations(const char* state, int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            EXPECT_EQ(CountedFrame(), 0u) << state << ", frame " << frame;
        }
    }

    PausingHost pausing_{Host()};
};

// The four counted calls are malloc, calloc, realloc and the malloc inside operator new. The
// paused malloc and the frees add nothing.
TEST_F(AerotowFrameAllocationTest, CounterSeesTheAllocatorFunctionsButNotWhilePaused) {
    allocations::Reset();
    {
        allocations::CountingScope counting;
        void* block = std::malloc(8);
        escaped = block;
        void* zeroed = std::calloc(2, 8);
        escaped = zeroed;
        void* grown = std::realloc(block, 64);
        escaped = grown;
        int* object = new int(1);
        escaped = object;
        {
            allocations::PausedScope paused;
            void* hidden = std::malloc(8);
            escaped = hidden;
            std::free(hidden);
        }
        std::free(zeroed);
        std::free(grown);
        delete object;
    }
    EXPECT_EQ(allocations::Count(), 4u);
}

// Takes one glider through its states from parked to stopped. The ASSERTs on notices and host
// calls prove that a state was really reached; without them a count of zero could mean that
// nothing ran.
TEST_F(AerotowFrameAllocationTest, FramesAllocateOnlyWhenTheFleetIsRebuilt) {
    ExpectNoAllocations("no gliders", 2);
    SelectGliders(1);
    EXPECT_GT(CountedFrame(), 0u) << "the rebuild allocates the roster and the pilots, and the count must see it";
    ExpectNoAllocations("parked", 3);

    FlyAirborne();
    PressAttach();
    ExpectNoAllocations("attach", 1);
    ASSERT_THAT(Host().Notices(), Contains("GLIDER #0 ATTACHED"));
    ExpectNoAllocations("towed", 3);
    PressRelease();
    ExpectNoAllocations("release", 1);
    ASSERT_THAT(Host().Notices(), Contains("GLIDER DETACHED"));
    ExpectNoAllocations("free flight", 5);
    ASSERT_GT(Host().CallCount("GetObjectHeightAboveGround"), 0u);

    GliderObject(0).state.heightAboveGround = 0.0f;
    Host().AdvanceTimeOfDay(3600);
    int rollFrames = 0;
    // The attach and detach notices are already there, so back() has an element to read. The limit
    // of 2000 frames ends the loop for a glider that never stops, and the ASSERT after it then
    // fails.
    while (Host().Notices().back() != "STOPPED ! 0.00" && rollFrames < 2000) {
        ASSERT_EQ(CountedFrame(), 0u) << "landing or rolling, frame " << rollFrames;
        Host().AdvanceTimeOfDay(61);
        ++rollFrames;
    }
    ASSERT_EQ(Host().Notices().back(), "STOPPED ! 0.00");
    ExpectNoAllocations("stopped", 3);

    const ResetMessagesHook onResetMessages = Hooks().onResetMessages;
    allocations::Reset();
    {
        allocations::CountingScope counting;
        onResetMessages();
    }
    EXPECT_EQ(allocations::Count(), 0u) << "the reset hook";
}

// In a rebuild the roster comes from calloc and the pilot array is the
// plug-in's only other allocation: failing it leaves a roster without
// pilots, and a released glider must then be left alone.
TEST_F(AerotowFrameAllocationTest, FailedPilotAllocationLeavesReleasedGlidersAlone) {
    SelectGliders(1);
    // This takes effect only inside the CountingScope that CountedFrame opens, so the test's own
    // allocations still succeed.
    allocations::FailMallocAndRealloc(true);
    CountedFrame();
    allocations::FailMallocAndRealloc(false);
    ASSERT_EQ(allocations::FailedAllocations(), 1u) << "the pilot array's allocation was refused";
    // The host object was created although the pilots are missing, so the glider can still be
    // towed and released.
    ASSERT_EQ(Host().LiveSimObjects().size(), 1u);

    FlyAirborne();
    LaunchNextGlider();
    for (int frame = 0; frame < 3; ++frame) {
        // The time query shows that the glider is still visited each frame; without a pilot
        // nothing may follow it.
        EXPECT_THAT(TextsOf(FrameCalls()), ElementsAre("GetSimTimeOfDay()")) << "frame " << frame;
    }
}

}  // namespace
}  // namespace thermix::test
