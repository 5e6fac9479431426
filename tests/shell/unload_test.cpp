// Each load starts from load-time statics: the library really leaves the
// process when it is unloaded.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kit/shared_library.h"
#include "plugin_test.h"

namespace thermix::test {
namespace {

using UnloadTest = LoadedPluginTest;

TEST_F(UnloadTest, UnloadingRemovesTheLibraryFromTheProcess) {
    ASSERT_TRUE(kit::SharedLibrary::IsLoaded(LoadedPlugin::BuiltLibraryPath()));
    UnloadPlugin();
    EXPECT_FALSE(kit::SharedLibrary::IsLoaded(LoadedPlugin::BuiltLibraryPath()));
}

TEST_F(UnloadTest, AFreshLoadReportsReferenceNumberZeroAgain) {
    InitPrivate(77);
    Init();
    ASSERT_EQ(Plugin().DLLGetReferenceNumber(), 77);

    ReloadPlugin();
    EXPECT_EQ(Plugin().DLLGetReferenceNumber(), 0);
}

TEST_F(UnloadTest, AFreshLoadUsesTheTableItIsGivenAgain) {
    InitPrivate(77);
    Init();
    ReloadPlugin();
    Host().ClearCalls();
    ResetHostRecords();

    EXPECT_EQ(InitPrivate(5), 5);
    EXPECT_EQ(Init(), 1);
    EXPECT_EQ(CallCount("RegisterPluginType"), 2u);
    EXPECT_STREQ(Info().pluginName, "THERMIX DLL");
}

TEST_F(UnloadTest, NoServiceIsCalledWhileTheLibraryUnloads) {
    InitPrivate();
    Init();
    Host().ClearCalls();
    UnloadPlugin();
    EXPECT_THAT(CallTexts(), ::testing::IsEmpty());
}

}  // namespace
}  // namespace thermix::test
