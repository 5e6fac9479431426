// Unloading the library with a fleet in place: no host service is called,
// the host objects stay with the host, and the plug-in's own arrays go back
// to the heap (the leak check runs this program under valgrind).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "plugin_test.h"

namespace thermix::test {
namespace {

using ::testing::IsEmpty;

class FleetUnloadTest : public PluginTest {
protected:
    void ConfigureThreeGliders() {
        SelectGliders(3);
        RunFrame();
        ASSERT_EQ(CallCount("SetObjectName"), 3u) << Host().DescribeCalls();
        Host().ClearCalls();
    }
};

TEST_F(FleetUnloadTest, UnloadingCallsNoHostServiceAndLeavesTheHostObjectsToTheHost) {
    ConfigureThreeGliders();

    UnloadPlugin();

    EXPECT_THAT(CallTexts(), IsEmpty());
    EXPECT_EQ(Host().LiveSimObjects().size(), 3u);
}

TEST_F(FleetUnloadTest, EveryLoadStartsWithoutGlidersAfterAnUnloadWithThree) {
    for (int cycle = 0; cycle < 8; ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        ConfigureThreeGliders();
        ReloadPlugin();
        ASSERT_EQ(InitPrivate(), kReferenceNumber);
        ASSERT_EQ(Init(), 1);
        Host().ClearCalls();
        RunFrame();
        EXPECT_THAT(CallTexts(), IsEmpty()) << "a fresh load has no fleet until a count is chosen";
    }
    EXPECT_EQ(Host().LiveSimObjects().size(), 24u);
}

}  // namespace
}  // namespace thermix::test
