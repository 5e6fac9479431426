// The user's road from the menu to a hooked glider, driven only through the
// hooks the host calls.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "plugin_test.h"

namespace thermix::test {
namespace {

using ::testing::ElementsAre;

using TowControlsEndToEndTest = PluginTest;

TEST_F(TowControlsEndToEndTest, TwoGlidersChosenInTheWindowAreSpawnedAndTheFirstIsHookedOnAttach) {
    CreateMenus();
    RegisterKeys();

    SelectGlidersMenuItem();
    const std::vector<PopupLine> lines = Host().PopupLines(tags::kGliderWindow, tags::kGliderPopup);
    const auto two = std::find_if(lines.begin(), lines.end(),
                                  [](const PopupLine& line) { return line.text == "- 2 gliders"; });
    ASSERT_NE(two, lines.end()) << "the window offers two gliders";
    ProgramPopupSelection(two->text);
    PressOptionsOk();
    Host().ClearCalls();

    RunFrame();

    EXPECT_EQ(CallCount("CreateSimObject"), 2u);
    EXPECT_NE(Host().LiveSimObjectNamed("GLD1"), nullptr);
    EXPECT_NE(Host().LiveSimObjectNamed("GLD2"), nullptr);
    EXPECT_EQ(Host().LiveSimObjects().size(), 2u);

    ASSERT_EQ(PressCommandKey(tags::kAttachCommand), 1);
    Host().ClearCalls();
    RunFrame();

    EXPECT_THAT(Host().Notices(), ElementsAre("GLIDER #0 ATTACHED"));
}

}  // namespace
}  // namespace thermix::test
