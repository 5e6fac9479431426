// The host's UI as the add-on's properties, and the add-on's events back.
#include <gtest/gtest.h>

#include "flightgear/ui_properties.h"

namespace simhost::flightgear {
namespace {

TEST(UiProperties, PublishTheWindowOnScreenTheMenusKeysAndNotice) {
    UiState ui;
    ui.menus.AddMenu(1, 2, "Plugins");
    ui.menus.AddItem(1, 2, 3, "Gliders");
    WindowTemplate layout;
    layout.title = "Thermix gliders";
    layout.popups.push_back({thermix::MakeTag("npop"), "Gliders at the field", {"- 1 glider", "- 2 gliders"}});
    layout.buttons.push_back({thermix::MakeTag("okbt"), "OK"});
    Window& window = ui.windows.Create(thermix::MakeTag("gldw"), "ThermixDLL_Options.win", layout, nullptr);
    ui.keys.Bind(thermix::MakeTag("atch"), "Glider Attached", {14, 0});
    ui.notices.Show("Tow rope attached", 5.0, 10.0);

    std::map<std::string, std::string> properties = UiProperties(ui, 12.0);
    EXPECT_EQ(properties["/thermix/window/open"], "1");
    EXPECT_EQ(properties["/thermix/window/tag"], "gldw");
    EXPECT_EQ(properties["/thermix/window/title"], "Thermix gliders");
    EXPECT_EQ(properties["/thermix/window/popup[0]/tag"], "npop");
    EXPECT_EQ(properties["/thermix/window/popup[0]/lines"], "2");
    EXPECT_EQ(properties["/thermix/window/popup[0]/line[1]"], "- 2 gliders");
    EXPECT_EQ(properties["/thermix/window/popup[0]/selected"], "0");
    EXPECT_EQ(properties["/thermix/window/button[0]/label"], "OK");
    EXPECT_EQ(properties["/thermix/menu[0]/title"], "Plugins");
    EXPECT_EQ(properties["/thermix/menu[0]/item[0]/title"], "Gliders");
    EXPECT_EQ(properties["/thermix/key[0]/label"], "Glider Attached");
    EXPECT_EQ(properties["/thermix/key[0]/binding"], "G");
    EXPECT_EQ(properties["/thermix/notice/text"], "Tow rope attached");

    // Off the screen the window is gone, and so is the notice past its time.
    window.onScreen = false;
    properties = UiProperties(ui, 16.0);
    EXPECT_EQ(properties["/thermix/window/open"], "0");
    EXPECT_EQ(properties.count("/thermix/window/title"), 0U);
    EXPECT_EQ(properties["/thermix/notice/text"], "");
    EXPECT_EQ(properties["/thermix/notice/count"], "1");
}

TEST(UiProperties, TheTowCommandsArePublishedWithTheirFlightGearKeys) {
    UiState ui;
    ui.keys.Bind(thermix::MakeTag("atch"), "Glider Attached", *ParseKeyChord("G"));
    ui.keys.Bind(thermix::MakeTag("dtch"), "Glider Detached", *ParseKeyChord("Shift+G"));
    ui.keys.Bind(thermix::MakeTag("othr"), "Another Command", *ParseKeyChord("Ctrl+G"));

    const std::vector<std::string> rebound = BindFlightGearKeys(ui.keys);
    ASSERT_EQ(rebound.size(), 2U);
    EXPECT_EQ(rebound[1], "\"Glider Detached\" bound to Shift+K in FlightGear (the plug-in's Shift+G)");
    std::map<std::string, std::string> properties = UiProperties(ui, 0.0);
    const struct {
        std::size_t index;
        const char* label;
        const char* binding;
    } expected[] = {{0, "Glider Attached", "Shift+J"},
                    {1, "Glider Detached", "Shift+K"},
                    {2, "Another Command", "Ctrl+G"}};
    for (const auto& key : expected) {
        const std::string at = "/thermix/key[" + std::to_string(key.index) + "]/";
        EXPECT_EQ(properties[at + "label"], key.label);
        EXPECT_EQ(properties[at + "binding"], key.binding) << key.label;
    }
    // The plug-in presses what the host's key model holds: the FlightGear key.
    EXPECT_EQ(ui.keys.BindingOf(thermix::MakeTag("atch")), ParseKeyChord("Shift+J"));

    // Before the plug-in has registered its commands nothing is bound.
    KeyBindings none;
    EXPECT_TRUE(BindFlightGearKeys(none).empty());
    EXPECT_TRUE(none.Commands().empty());
}

TEST(UiProperties, AddonEventsBecomeTheHostsActions) {
    const auto menu = ParseAddonEvent("4|menu|Plugins|Gliders");
    ASSERT_TRUE(menu && std::holds_alternative<MenuAction>(*menu));
    EXPECT_EQ(std::get<MenuAction>(*menu).item, "Gliders");
    const auto choose = ParseAddonEvent("5|choose|gldw|npop|- 3 gliders");
    ASSERT_TRUE(choose && std::holds_alternative<PopupChoiceAction>(*choose));
    EXPECT_EQ(std::get<PopupChoiceAction>(*choose).line, "- 3 gliders");
    const auto press = ParseAddonEvent("6|press|gldw|okbt");
    ASSERT_TRUE(press && std::holds_alternative<ButtonAction>(*press));
    const auto key = ParseAddonEvent("7|key|Glider Attached");
    ASSERT_TRUE(key && std::holds_alternative<KeyAction>(*key));
    EXPECT_EQ(std::get<KeyAction>(*key).command, "Glider Attached");
    for (const char* bad :
         {"", "0|ready", "|menu|Plugins|Gliders", "8|menu|Plugins", "9|press|gldw", "10|fly|x", "11|key|a|b"}) {
        EXPECT_FALSE(ParseAddonEvent(bad).has_value()) << bad;
    }
}

}  // namespace
}  // namespace simhost::flightgear
