// The "Gliders" entry under "Plugins" and the options window that sets the
// number of gliders. The popup offers the three counts while there are no
// gliders and only "-NO gliders" while there are, so a count always passes
// through 0.
#include <cstring>

#include "shell/hooks.h"
#include "shell/host_services.h"
#include "thermix/services.h"
#include "tow/frame_driver.h"

namespace thermix {
namespace {

constexpr const char* kWindowFile = "ThermixDLL_Options.win";
constexpr const char* kNoGlidersText = "-NO gliders";

struct CountLine {
    Tag line;
    const char* text;  // eleven characters each
    std::uint16_t count;
};

constexpr CountLine kNoGliders{tags::kNoGlidersLine, kNoGlidersText, 0};
constexpr CountLine kCountLines[] = {
    {tags::kOneGliderLine, "- 1 glider ", 1},
    {tags::kTwoGlidersLine, "- 2 gliders", 2},
    {tags::kThreeGlidersLine, "- 3 gliders", 3},
};

void SetMenuCheck(std::int32_t checked) {
    host::SetMenuItemCheck(0, tags::kMenuBar, tags::kPluginsMenu, tags::kGliderWindow, checked);
}

void AddCountLines() {
    for (const CountLine& line : kCountLines) {
        host::AddPopupItem(tags::kGliderWindow, tags::kGliderPopup, line.line, line.text);
    }
}

bool WindowExists() { return host::IsWindowOpen(tags::kGliderWindow) != 0; }

// A host out of memory answers NewPluginObject with null: then no window is
// made, and the next selection of "Gliders" tries again.
void OpenWindow() {
    PluginObject* owner = host::NewPluginObject(host::ReferenceNumber());
    if (owner == nullptr) return;
    owner->userData = nullptr;
    host::CreateWindowFromFile(tags::kGliderWindow, kWindowFile, owner);
    SetMenuCheck(1);
    // Lines the window file itself puts into the popup stay in front.
    AddCountLines();
}

void ShowCountChoice() {
    SetMenuCheck(1);
    host::FocusWindow(tags::kGliderWindow);
    host::ClearPopup(tags::kGliderWindow, tags::kGliderPopup);
    AddCountLines();
}

void ShowNoGliderChoice() {
    host::FocusWindow(tags::kGliderWindow);
    host::ClearPopup(tags::kGliderWindow, tags::kGliderPopup);
    host::AddPopupItem(tags::kGliderWindow, tags::kGliderPopup, kNoGliders.line, kNoGliders.text);
}

void OnGlidersMenuSelected() {
    if (selectedGliderCount == 0) {
        if (WindowExists()) {
            ShowCountChoice();
        } else {
            OpenWindow();
        }
    } else if (WindowExists()) {
        ShowNoGliderChoice();
    }
}

// Reads the selected line and sets the count it names; an unknown line
// leaves the count as it is. The window closes either way.
void OnOkPressed() {
    char popupText[kPopupTextSize] = {};
    host::GetPopupSelectionText(tags::kGliderWindow, tags::kGliderPopup, popupText);
    // A host that writes all 32 bytes still yields a terminated text.
    popupText[sizeof popupText - 1] = '\0';
    if (std::strcmp(popupText, kNoGliders.text) == 0) {
        selectedGliderCount = 0;
        SetMenuCheck(0);
    } else {
        for (const CountLine& line : kCountLines) {
            if (std::strcmp(popupText, line.text) == 0) {
                selectedGliderCount = line.count;
                break;
            }
        }
    }
    if (WindowExists()) host::CloseWindow(tags::kGliderWindow);
}

}  // namespace

void OnCreateMenus() {
    host::AddMenu(0, tags::kMenuBar, tags::kPluginsMenu, "Plugins");
    host::AddMenuItem(0, tags::kMenuBar, tags::kPluginsMenu, tags::kGliderWindow, "Gliders");
}

void OnEventNotice(std::uint32_t, Tag owner, Tag control, Tag kind, Tag item) {
    if (kind == tags::kSelectEvent) {
        if (control == tags::kPluginsMenu && item == tags::kGliderWindow) OnGlidersMenuSelected();
        return;
    }
    if (owner == tags::kGliderWindow && control == tags::kOkButton) OnOkPressed();
}

}  // namespace thermix
