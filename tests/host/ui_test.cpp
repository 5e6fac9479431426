#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "common/timeline.h"
#include "ui/key_names.h"
#include "ui/menu_bar.h"
#include "ui/tag_text.h"
#include "ui/window_manager.h"

namespace simhost {
namespace {

TEST(KeyNamesTest, CodesAndModifiersHaveReadableNames) {
    const std::pair<KeyChord, const char*> cases[] = {
        {{14, 0}, "G"}, {{14, 1}, "Shift+G"},     {{8, 2}, "Ctrl+A"}, {{33, 4}, "Alt+Z"},
        {{34, 0}, "0"}, {{44, 6}, "Ctrl+Alt+F1"}, {{55, 0}, "F12"},   {{56, 1}, "Shift+Space"},
    };
    for (const auto& [chord, name] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(KeyChordName(chord), name);
        EXPECT_EQ(ParseKeyChord(name), chord);
    }
    EXPECT_EQ(ParseKeyChord("shift+g"), (KeyChord{14, 1}));
    EXPECT_EQ(KeyChordName({99, 8}), "modifiers 8+key 99");
    for (const char* nonsense : {"Hyper+G", "F13", "F4294967297", "F-1", "GG", "", "Shift+"}) {
        SCOPED_TRACE(nonsense);
        EXPECT_FALSE(ParseKeyChord(nonsense).has_value());
    }
}

TEST(TagTextTest, FourCharactersBothWays) {
    EXPECT_EQ(TagText(thermix::tags::kGliderWindow), "gldw");
    EXPECT_EQ(TagFromText("gldw"), thermix::tags::kGliderWindow);
    EXPECT_EQ(TagText(0), "????");
    EXPECT_FALSE(TagFromText("gld").has_value());
    EXPECT_FALSE(TagFromText("gldw1").has_value());
}

TEST(MenuBarTest, ItemsAreFoundByTitleOrTagAndKeepTheirCheckMark) {
    MenuBar bar;
    bar.AddMenu(thermix::tags::kMenuBar, thermix::tags::kPluginsMenu, "Plugins");
    ASSERT_TRUE(
        bar.AddItem(thermix::tags::kMenuBar, thermix::tags::kPluginsMenu, thermix::tags::kGliderWindow, "Gliders"));
    EXPECT_FALSE(bar.AddItem(thermix::tags::kMenuBar, thermix::MakeTag("none"), thermix::tags::kGliderWindow, "X"));
    ASSERT_TRUE(bar.SetCheck(thermix::tags::kMenuBar, thermix::tags::kPluginsMenu, thermix::tags::kGliderWindow, true));
    const Menu* menu = bar.FindMenu("plug");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu, bar.FindMenu("Plugins"));
    const MenuItem* item = bar.FindItem(*menu, "Gliders");
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->checked);
}

TEST(WindowManagerTest, ThePopupSelectionIsTheFirstLineUntilAnotherIsChosen) {
    WindowManager windows;
    WindowTemplate layout;
    layout.popups.push_back(PopupTemplate{thermix::tags::kGliderPopup, "Gliders", {"- choose -"}});
    windows.Create(thermix::tags::kGliderWindow, "x.win", layout, nullptr);
    EXPECT_EQ(windows.SelectionText(thermix::tags::kGliderWindow, thermix::tags::kGliderPopup), "- choose -");
    Popup* popup = windows.FindPopup(thermix::tags::kGliderWindow, thermix::tags::kGliderPopup);
    ASSERT_NE(popup, nullptr);
    popup->lines.push_back({thermix::tags::kTwoGlidersLine, "- 2 gliders"});
    popup->selected = 1;
    EXPECT_EQ(windows.SelectionText(thermix::tags::kGliderWindow, thermix::tags::kGliderPopup), "- 2 gliders");
    popup->lines.clear();
    EXPECT_EQ(windows.SelectionText(thermix::tags::kGliderWindow, thermix::tags::kGliderPopup), "");
    EXPECT_EQ(windows.SelectionText(thermix::MakeTag("none"), thermix::tags::kGliderPopup), "");
}

class TimelineTest : public testing::Test {
protected:
    std::string Output() {
        console_.Flush();
        std::rewind(file_);
        std::string text;
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, file_) != nullptr) text += buffer;
        return text;
    }
    ~TimelineTest() override { std::fclose(file_); }

    std::FILE* file_ = std::tmpfile();
    Console console_{file_, false};
};

// The timeline quotes the plug-in and live clients: whatever they send, an
// event is one line of visible text.
TEST_F(TimelineTest, ControlCharactersInAnEventOrNoticeAreWrittenVisibly) {
    Timeline timeline(&console_, true);
    timeline.SetTime(14.0 * 3600.0, 1);
    timeline.Event(EventKind::kUi, "user chooses \"Plug\nins\"");
    timeline.Notice("GLIDER\x1b[2J\r #0 \xc2\x9b\x7f");
    EXPECT_EQ(Output(),
              "14:00:00.00  ui       user chooses \"Plug\\u000ains\"\n"
              "14:00:00.00  notice   \"GLIDER\\u001b[2J\\u000d #0 \\u009b\\u007f\"\n");
}

TEST_F(TimelineTest, NoticesReplacingEachOtherFrameByFrameShowFirstAndLast) {
    Timeline timeline(&console_, false);
    for (std::uint64_t frame = 10; frame < 14; ++frame) {
        timeline.SetTime(3600.0 + static_cast<double>(frame) / 60.0, frame);
        timeline.Notice("STOPPED ! " + std::to_string(20 - frame));
    }
    timeline.SetTime(3700.0, 6000);
    timeline.Notice("GLIDER DETACHED");
    timeline.Flush();
    EXPECT_EQ(Output(),
              "01:00:00.17  notice   \"STOPPED ! 10\"\n"
              "01:00:00.22  notice   \"STOPPED ! 7\" (last of 4 notices since 01:00:00.17)\n"
              "01:01:40.00  notice   \"GLIDER DETACHED\"\n");
}

TEST_F(TimelineTest, EveryNoticeWhenAskedFor) {
    Timeline timeline(&console_, true);
    for (std::uint64_t frame = 0; frame < 3; ++frame) {
        timeline.SetTime(0.0, frame);
        timeline.Notice("N");
    }
    timeline.Flush();
    EXPECT_EQ(Output(), "00:00:00.00  notice   \"N\"\n00:00:00.00  notice   \"N\"\n00:00:00.00  notice   \"N\"\n");
}

}  // namespace
}  // namespace simhost
