// The "Gliders" menu entry and the options window that sets the glider
// count: what each menu selection and each OK press asks of the host, and
// which count the next frame builds.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "named_case.h"
#include "plugin_test.h"

namespace thermix::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const PopupLine kOneGlider{tags::kOneGliderLine, "- 1 glider "};
const PopupLine kTwoGliders{tags::kTwoGlidersLine, "- 2 gliders"};
const PopupLine kThreeGliders{tags::kThreeGlidersLine, "- 3 gliders"};
const PopupLine kNoGliders{tags::kNoGlidersLine, "-NO gliders"};

// What one frame did to the fleet.
struct FleetChange {
    std::size_t created = 0;
    std::size_t destroyed = 0;
    bool operator==(const FleetChange&) const = default;
};

void PrintTo(const FleetChange& change, std::ostream* out) {
    *out << "created " << change.created << ", destroyed " << change.destroyed;
}

class OptionsWindowTest : public PluginTest {
protected:
    // From the fresh count 0: the count chosen through the window and built
    // by one frame; the calls of both are cleared.
    void ConfigureGliders(int count) {
        if (count != 0) SelectGliders(count);
        RunFrame();
        Host().ClearCalls();
    }

    // Runs one frame and reports the host objects it created and destroyed:
    // the fleet changes exactly when the chosen count did.
    FleetChange RunFrameAndSeeFleetChange() {
        Host().ClearCalls();
        RunFrame();
        return FleetChange{CallCount("CreateSimObject"), CallCount("DestroySimObject")};
    }

    // Opens the window and confirms `text` as the selected line; only the
    // calls of the confirmation stay recorded.
    void ConfirmSelection(const std::string& text, bool terminated = true) {
        SelectGlidersMenuItem();
        ProgramPopupSelection(text, terminated);
        Host().ClearCalls();
        PressOptionsOk();
    }

    bool MenuItemChecked() { return Host().MenuItemChecked(tags::kMenuBar, tags::kPluginsMenu, tags::kGliderWindow); }
    std::vector<PopupLine> PopupLines() { return Host().PopupLines(tags::kGliderWindow, tags::kGliderPopup); }
    const WindowState& Window() { return Host().windows[tags::kGliderWindow]; }
};

TEST_F(OptionsWindowTest, CreateMenusAddsGlidersUnderPlugins) {
    CreateMenus();
    EXPECT_THAT(CallTexts(), ElementsAre("AddMenu(0, 'MBar', 'plug', \"Plugins\")",
                                         "AddMenuItem(0, 'MBar', 'plug', 'gldw', \"Gliders\")"));
}

// The window is created only after the host said it is not open, and it
// exists before the menu item is checked and its popup filled.
TEST_F(OptionsWindowTest, FirstSelectionAtZeroAsksCreatesChecksThenFillsThePopup) {
    SelectGlidersMenuItem();

    EXPECT_THAT(CallNames(), ElementsAre("IsWindowOpen", "NewPluginObject", "CreateWindowFromFile", "SetMenuItemCheck",
                                         "AddPopupItem", "AddPopupItem", "AddPopupItem"));
    EXPECT_THAT(CallTexts("IsWindowOpen"), ElementsAre("IsWindowOpen('gldw')"));
    EXPECT_THAT(CallTexts("NewPluginObject"), ElementsAre("NewPluginObject(4711)"));
    EXPECT_THAT(CallTexts("SetMenuItemCheck"), ElementsAre("SetMenuItemCheck(0, 'MBar', 'plug', 'gldw', 1)"));
}

TEST_F(OptionsWindowTest, FirstSelectionAtZeroCreatesTheWindowWithTheThreeCountLines) {
    SelectGlidersMenuItem();

    ASSERT_EQ(Host().PluginObjects().size(), 1u);
    EXPECT_EQ(Host().PluginObjects()[0]->userData, nullptr) << "the window's object carries no block";
    EXPECT_EQ(Window().createCount, 1);
    EXPECT_EQ(Window().file, "ThermixDLL_Options.win");
    EXPECT_EQ(Window().owner, Host().PluginObjects()[0].get());
    EXPECT_TRUE(Window().onScreen);
    EXPECT_TRUE(MenuItemChecked());
    EXPECT_THAT(PopupLines(), ElementsAre(kOneGlider, kTwoGliders, kThreeGliders));
}

// Shown again, the window is focused and its popup cleared before the lines
// go in; the item is checked before either.
TEST_F(OptionsWindowTest, SecondSelectionAtZeroChecksFocusesClearsThenFillsThePopup) {
    SelectGlidersMenuItem();
    PressOptionsOk();  // nothing selected: the window goes off the screen
    Host().ClearCalls();

    SelectGlidersMenuItem();

    EXPECT_THAT(CallNames(), ElementsAre("IsWindowOpen", "SetMenuItemCheck", "FocusWindow", "ClearPopup",
                                         "AddPopupItem", "AddPopupItem", "AddPopupItem"));
    EXPECT_THAT(CallTexts("IsWindowOpen"), ElementsAre("IsWindowOpen('gldw')"));
    EXPECT_THAT(CallTexts("SetMenuItemCheck"), ElementsAre("SetMenuItemCheck(0, 'MBar', 'plug', 'gldw', 1)"));
}

TEST_F(OptionsWindowTest, SecondSelectionAtZeroShowsTheSameWindowWithExactlyThreeLines) {
    SelectGlidersMenuItem();
    PressOptionsOk();
    ASSERT_FALSE(Window().onScreen);

    SelectGlidersMenuItem();

    EXPECT_EQ(Window().createCount, 1);
    EXPECT_EQ(Host().PluginObjects().size(), 1u);
    EXPECT_TRUE(Window().onScreen);
    EXPECT_TRUE(MenuItemChecked());
    EXPECT_THAT(PopupLines(), ElementsAre(kOneGlider, kTwoGliders, kThreeGliders));
}

TEST_F(OptionsWindowTest, LinesTheWindowFilePutsInThePopupStayInFront) {
    const PopupLine fromFile{MakeTag("head"), "Gliders:"};
    Host().popups[{tags::kGliderWindow, tags::kGliderPopup}] = {fromFile};

    SelectGlidersMenuItem();

    EXPECT_THAT(PopupLines(), ElementsAre(fromFile, kOneGlider, kTwoGliders, kThreeGliders));
}

struct CountLineCase {
    std::string text;
    std::size_t count;
};

void PrintTo(const CountLineCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class OptionsWindowCountLineTest : public OptionsWindowTest, public ::testing::WithParamInterface<CountLineCase> {};

TEST_P(OptionsWindowCountLineTest, ConfirmingACountLineSetsItsCountAndClosesTheWindow) {
    ConfirmSelection(GetParam().text);

    EXPECT_THAT(CallTexts(), ElementsAre("GetPopupSelectionText('gldw', 'npop', out)", "IsWindowOpen('gldw')",
                                         "CloseWindow('gldw')"));
    EXPECT_FALSE(Window().onScreen);
    EXPECT_TRUE(MenuItemChecked()) << "the check mark stays set while gliders are chosen";
    EXPECT_EQ(RunFrameAndSeeFleetChange(), (FleetChange{GetParam().count, 0}));
}

INSTANTIATE_TEST_SUITE_P(EachCount, OptionsWindowCountLineTest,
                         ::testing::Values(CountLineCase{"- 1 glider ", 1}, CountLineCase{"- 2 gliders", 2},
                                           CountLineCase{"- 3 gliders", 3}),
                         [](const auto& info) { return "Count" + std::to_string(info.param.count); });

TEST_F(OptionsWindowTest, AtANonZeroCountTheWindowOffersOnlyNoGliders) {
    ConfigureGliders(2);

    SelectGlidersMenuItem();

    EXPECT_THAT(CallTexts(), ElementsAre("IsWindowOpen('gldw')", "FocusWindow('gldw')", "ClearPopup('gldw', 'npop')",
                                         "AddPopupItem('gldw', 'npop', 'gld0', \"-NO gliders\")"));
    EXPECT_THAT(PopupLines(), ElementsAre(kNoGliders));
    EXPECT_TRUE(Window().onScreen);
    EXPECT_TRUE(MenuItemChecked());
    EXPECT_EQ(Window().createCount, 1);
}

TEST_F(OptionsWindowTest, ConfirmingNoGlidersSetsTheCountToZeroAndClearsTheCheckMark) {
    ConfigureGliders(2);

    ConfirmSelection("-NO gliders");

    EXPECT_THAT(CallTexts(), ElementsAre("GetPopupSelectionText('gldw', 'npop', out)",
                                         "SetMenuItemCheck(0, 'MBar', 'plug', 'gldw', 0)", "IsWindowOpen('gldw')",
                                         "CloseWindow('gldw')"));
    EXPECT_FALSE(MenuItemChecked());
    EXPECT_FALSE(Window().onScreen);
    EXPECT_EQ(RunFrameAndSeeFleetChange(), (FleetChange{0, 2}));

    SelectGlidersMenuItem();
    EXPECT_THAT(PopupLines(), ElementsAre(kOneGlider, kTwoGliders, kThreeGliders))
        << "back at 0 the counts are offered";
    EXPECT_TRUE(MenuItemChecked());
}

struct UnmatchedCase {
    const char* name;
    int count;  // chosen before the window is opened
    std::string text;
};

void PrintTo(const UnmatchedCase& c, std::ostream* out) { *out << "count " << c.count << ", \"" << c.text << '"'; }

class OptionsWindowUnmatchedTextTest : public OptionsWindowTest, public ::testing::WithParamInterface<UnmatchedCase> {};

TEST_P(OptionsWindowUnmatchedTextTest, LeavesTheCountAndTheCheckMarkAndStillClosesTheWindow) {
    ConfigureGliders(GetParam().count);

    ConfirmSelection(GetParam().text);

    EXPECT_THAT(CallTexts(), ElementsAre("GetPopupSelectionText('gldw', 'npop', out)", "IsWindowOpen('gldw')",
                                         "CloseWindow('gldw')"));
    EXPECT_FALSE(Window().onScreen);
    EXPECT_TRUE(MenuItemChecked());
    EXPECT_EQ(RunFrameAndSeeFleetChange(), FleetChange{});
}

INSTANTIATE_TEST_SUITE_P(Texts, OptionsWindowUnmatchedTextTest,
                         ::testing::Values(UnmatchedCase{"NothingSelectedAtZero", 0, ""},
                                           UnmatchedCase{"OneGliderWithoutItsBlank", 0, "- 1 glider"},
                                           UnmatchedCase{"CountLineInAnotherCase", 0, "- 2 Gliders"},
                                           UnmatchedCase{"CountLineWithASuffix", 0, "- 3 gliders!"},
                                           UnmatchedCase{"NothingSelectedAtTwo", 2, ""},
                                           UnmatchedCase{"NoGlidersInAnotherCase", 2, "-no gliders"},
                                           UnmatchedCase{"NoGlidersCutShort", 2, "-NO glider"}),
                         CaseName());

// The recording host's GetPopupSelectionText, keeping the buffer the plug-in
// hands in, and its IsWindowOpen, copying that buffer: the plug-in asks
// whether the window is open after it compared the text, while the buffer
// still lives, so the copy is what the plug-in compared.
const char* lastPopupBuffer = nullptr;
std::string comparedPopupText;
extern "C" void KeepingGetPopupSelectionText(Tag window, Tag popup, char* buffer) {
    lastPopupBuffer = buffer;
    constexpr std::size_t slot = ServiceTraits<ServiceSlot::GetPopupSelectionText>::kSlot;
    reinterpret_cast<GetPopupSelectionTextService*>(RecordingHost::Table().slots[slot])(window, popup, buffer);
}
extern "C" std::int32_t CopyingIsWindowOpen(Tag window) {
    if (lastPopupBuffer != nullptr) comparedPopupText.assign(lastPopupBuffer, kPopupTextSize);
    constexpr std::size_t slot = ServiceTraits<ServiceSlot::IsWindowOpen>::kSlot;
    return reinterpret_cast<IsWindowOpenService*>(RecordingHost::Table().slots[slot])(window);
}

TEST_F(OptionsWindowTest, AThirtyTwoCharacterSelectionIsCutAtTheBuffersLastByte) {
    HostServices services = RecordingHost::Table();
    services.slots[ServiceTraits<ServiceSlot::GetPopupSelectionText>::kSlot] = reinterpret_cast<AnyService>(
        &KeepingGetPopupSelectionText);
    services.slots[ServiceTraits<ServiceSlot::IsWindowOpen>::kSlot] = reinterpret_cast<AnyService>(
        &CopyingIsWindowOpen);
    ASSERT_EQ(Plugin().DLLInitPrivate(&services, kReferenceNumber), kReferenceNumber);
    lastPopupBuffer = nullptr;
    comparedPopupText.clear();
    const std::string written = "- 2 gliders" + std::string(kPopupTextSize - 11, 'x');
    ASSERT_EQ(written.size(), kPopupTextSize) << "the host fills the buffer and leaves no terminator";

    ConfirmSelection(written);

    ASSERT_NE(lastPopupBuffer, nullptr);
    EXPECT_EQ(comparedPopupText, written.substr(0, kPopupTextSize - 1) + '\0')
        << "the last byte is the terminator; the others are as the host wrote them";
    EXPECT_THAT(CallTexts(), ElementsAre("GetPopupSelectionText('gldw', 'npop', out)", "IsWindowOpen('gldw')",
                                         "CloseWindow('gldw')"));
    EXPECT_EQ(RunFrameAndSeeFleetChange(), FleetChange{});
}

TEST_F(OptionsWindowTest, ATerminatorInsideTheWrittenBytesEndsTheText) {
    ConfirmSelection(std::string("- 2 gliders\0yyyyyyyyyyyyyyyyyyyy", kPopupTextSize), false);

    EXPECT_EQ(RunFrameAndSeeFleetChange(), (FleetChange{2, 0}));
}

TEST_F(OptionsWindowTest, TheFirstValueAndTheButtonsEventKindAreTheHosts) {
    SendEvent(tags::kMenuBar, tags::kPluginsMenu, tags::kSelectEvent, tags::kGliderWindow, 0xFFFFFFFFu);
    ASSERT_EQ(Window().createCount, 1);
    ProgramPopupSelection("- 3 gliders");

    SendEvent(tags::kGliderWindow, tags::kOkButton, MakeTag("mouU"), 0, 12345u);

    EXPECT_EQ(RunFrameAndSeeFleetChange(), (FleetChange{3, 0}));
}

struct OtherEvent {
    const char* name;
    Tag owner;
    Tag control;
    Tag kind;
    Tag item;
};

TEST_F(OptionsWindowTest, OtherMenusItemsAndWindowsDoNothing) {
    const OtherEvent events[] = {
        {"another item of Plugins", tags::kMenuBar, tags::kPluginsMenu, tags::kSelectEvent, MakeTag("gld1")},
        {"the item under another menu", tags::kMenuBar, MakeTag("file"), tags::kSelectEvent, tags::kGliderWindow},
        {"the menu item with another event kind", tags::kMenuBar, tags::kPluginsMenu, MakeTag("mous"),
         tags::kGliderWindow},
        {"another window's OK", MakeTag("optw"), tags::kOkButton, PluginTest::kButtonEvent, 0},
        {"another control of the options window", tags::kGliderWindow, MakeTag("cncl"), PluginTest::kButtonEvent, 0},
        {"the OK button reported as a selection", tags::kGliderWindow, tags::kOkButton, tags::kSelectEvent, 0},
    };
    SelectGlidersMenuItem();
    ProgramPopupSelection("- 2 gliders");  // what an OK of the options window would confirm

    for (const OtherEvent& event : events) {
        SCOPED_TRACE(event.name);
        Host().ClearCalls();
        SendEvent(event.owner, event.control, event.kind, event.item);
        EXPECT_THAT(CallTexts(), IsEmpty());
    }
    EXPECT_EQ(RunFrameAndSeeFleetChange(), FleetChange{}) << "the count is still 0";
    EXPECT_TRUE(Window().onScreen);
}

TEST_F(OptionsWindowTest, AWindowTheHostDestroyedIsNotShownWhileGlidersAreChosen) {
    ConfigureGliders(2);
    Host().DestroyWindow(tags::kGliderWindow);

    SelectGlidersMenuItem();

    EXPECT_THAT(CallTexts(), ElementsAre("IsWindowOpen('gldw')"));
    EXPECT_EQ(Window().createCount, 1);
    EXPECT_FALSE(Window().onScreen);
}

TEST_F(OptionsWindowTest, OkWithoutAWindowSetsTheCountButClosesNothing) {
    ConfigureGliders(2);
    Host().DestroyWindow(tags::kGliderWindow);
    ProgramPopupSelection("-NO gliders");

    PressOptionsOk();

    EXPECT_THAT(CallTexts(), ElementsAre("GetPopupSelectionText('gldw', 'npop', out)",
                                         "SetMenuItemCheck(0, 'MBar', 'plug', 'gldw', 0)", "IsWindowOpen('gldw')"));
    EXPECT_EQ(RunFrameAndSeeFleetChange(), (FleetChange{0, 2}));

    Host().ClearCalls();
    SelectGlidersMenuItem();
    EXPECT_EQ(Window().createCount, 2) << "at 0 a missing window is created anew";
    EXPECT_EQ(CallTexts().at(2), "CreateWindowFromFile('gldw', \"ThermixDLL_Options.win\", pobj2)");
}

}  // namespace
}  // namespace thermix::test
