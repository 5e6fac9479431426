#include "services/plugin_library.h"

#include <gtest/gtest.h>

namespace simhost {
namespace {

TEST(LoaderTest, RefusesWhatIsNotAPluginOfThisSdk) {
    const std::pair<std::string, std::string> cases[] = {
        {"/nonexistent/libthermix.so", "plug-in library /nonexistent/libthermix.so not found"},
        {std::string(SIMHOST_FIXTURE_DIR) + "/idle.toml", "cannot be loaded"},
        {SIMHOST_NO_EXPORTS, "is not a plug-in: it does not export DLLGetSDKVersion"},
        {SIMHOST_NO_KILL, "is not a plug-in: it does not export DLLKill"},
        {SIMHOST_WRONG_VERSION, "is built for SDK version 199; this host speaks version 200"},
    };
    for (const auto& [path, message] : cases) {
        SCOPED_TRACE(path);
        try {
            PluginLibrary::Open(path);
            ADD_FAILURE() << "loaded";
        } catch (const PluginLoadError& error) {
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
        }
    }
}

TEST(LoaderTest, ResolvesTheFiveEntryPointsOfAPlugin) {
    const auto library = PluginLibrary::Open(SIMHOST_WELL_BEHAVED);
    const PluginEntries& entries = library->Entries();
    ASSERT_NE(entries.getSdkVersion, nullptr);
    EXPECT_EQ(entries.getSdkVersion(), 200);
    EXPECT_NE(entries.initPrivate, nullptr);
    EXPECT_NE(entries.getReferenceNumber, nullptr);
    EXPECT_NE(entries.init, nullptr);
    EXPECT_NE(entries.kill, nullptr);
}

}  // namespace
}  // namespace simhost
