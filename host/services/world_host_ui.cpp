// Menus, windows, popups, key commands and notices.
#include <algorithm>
#include <cstring>

#include <fmt/format.h>

#include "kit/bounded_text.h"
#include "services/world_host.h"
#include "ui/key_names.h"
#include "ui/tag_text.h"

namespace simhost {

void WorldHost::DrawNoticeText(const char* text, std::int32_t displayTime) {
    const char* notice = Text(text, "DrawNoticeText");
    if (notice == nullptr) return;
    ui_.notices.Show(notice, displayTime, world_.Clock().Elapsed());
    timeline_.Notice(notice);
}

void WorldHost::GetKeyBinding(Tag command, std::int32_t* first, std::int32_t* second) {
    if (!Present(first, "GetKeyBinding", "first output") || !Present(second, "GetKeyBinding", "second output")) return;
    const KeyChord chord = ui_.keys.BindingOf(command);
    *first = chord.code;
    *second = chord.modifiers;
}

void WorldHost::BindKeyCommand(Tag command, const char* label, std::int32_t first, std::int32_t second) {
    const char* text = Text(label, "BindKeyCommand");
    if (text == nullptr) return;
    ui_.keys.Bind(command, text, KeyChord{first, second});
    timeline_.Event(EventKind::kKey, fmt::format("command '{}' \"{}\" bound to {}", TagText(command), text,
                                                 KeyChordName(KeyChord{first, second})));
}

void WorldHost::AcknowledgeKeyCommand(Tag command) {
    const KeyCommand* known = ui_.keys.Find(command);
    timeline_.Event(EventKind::kKey, fmt::format("command '{}' \"{}\" acknowledged", TagText(command),
                                                 known != nullptr ? known->label : "?"));
}

void WorldHost::CreateWindowFromFile(Tag window, const char* file, PluginObject* owner) {
    const char* name = Text(file, "CreateWindowFromFile");
    if (name == nullptr) return;
    WindowTemplate layout;
    try {
        layout = LoadWindowTemplate(world_.Data().Resolve(name).string());
    } catch (const std::exception& error) {
        timeline_.Event(EventKind::kUi,
                        fmt::format("no window '{}' from \"{}\": {}", TagText(window), name, error.what()));
        return;
    }
    const Window& created = ui_.windows.Create(window, name, layout, owner);
    timeline_.Event(EventKind::kUi,
                    fmt::format("window '{}' \"{}\" opened from {}", TagText(window), created.title, name));
}

std::int32_t WorldHost::IsWindowOpen(Tag window) { return ui_.windows.Find(window) != nullptr ? 1 : 0; }

void WorldHost::AddMenu(std::int32_t zero, Tag bar, Tag menu, const char* title) {
    NoteZeroArgument(zero, "AddMenu");
    const char* text = Text(title, "AddMenu");
    if (text == nullptr) return;
    ui_.menus.AddMenu(bar, menu, text);
    timeline_.Event(EventKind::kUi, fmt::format("menu '{}' \"{}\" added to '{}'", TagText(menu), text, TagText(bar)));
}

void WorldHost::AddMenuItem(std::int32_t zero, Tag bar, Tag menu, Tag item, const char* title) {
    NoteZeroArgument(zero, "AddMenuItem");
    const char* text = Text(title, "AddMenuItem");
    if (text == nullptr) return;
    if (!ui_.menus.AddItem(bar, menu, item, text)) {
        monitor_.Warn(fmt::format("AddMenuItem: no menu '{}' in '{}'", TagText(menu), TagText(bar)));
        return;
    }
    timeline_.Event(EventKind::kUi,
                    fmt::format("menu item '{}' \"{}\" added to '{}'", TagText(item), text, TagText(menu)));
}

void WorldHost::SetMenuItemCheck(std::int32_t zero, Tag bar, Tag menu, Tag item, std::int32_t checked) {
    NoteZeroArgument(zero, "SetMenuItemCheck");
    if (!ui_.menus.SetCheck(bar, menu, item, checked != 0)) {
        monitor_.Warn(fmt::format("SetMenuItemCheck: no item '{}' in menu '{}'", TagText(item), TagText(menu)));
        return;
    }
    timeline_.Event(EventKind::kUi,
                    fmt::format("menu item '{}' {}", TagText(item), checked != 0 ? "checked" : "unchecked"));
}

void WorldHost::AddPopupItem(Tag window, Tag popup, Tag item, const char* text) {
    const char* line = Text(text, "AddPopupItem");
    if (line == nullptr) return;
    Popup* target = ui_.windows.FindPopup(window, popup);
    if (target == nullptr) {
        monitor_.Warn(fmt::format("AddPopupItem: window '{}' has no popup '{}'", TagText(window), TagText(popup)));
        return;
    }
    target->lines.push_back(PopupLine{item, line});
    timeline_.Event(EventKind::kUi, fmt::format("popup '{}' line '{}' \"{}\"", TagText(popup), TagText(item), line));
}

void WorldHost::ClearPopup(Tag window, Tag popup) {
    Popup* target = ui_.windows.FindPopup(window, popup);
    if (target == nullptr) {
        monitor_.Warn(fmt::format("ClearPopup: window '{}' has no popup '{}'", TagText(window), TagText(popup)));
        return;
    }
    target->lines.clear();
    target->selected.reset();
    timeline_.Event(EventKind::kUi, fmt::format("popup '{}' cleared", TagText(popup)));
}

void WorldHost::GetPopupSelectionText(Tag window, Tag popup, char* buffer) {
    if (!Present(buffer, "GetPopupSelectionText", "buffer")) return;
    thermix::kit::WriteBoundedText(ui_.windows.SelectionText(window, popup), buffer, thermix::kPopupTextSize,
                                   thermix::kit::TextEnd::kCutToFit);
}

void WorldHost::FocusWindow(Tag window) {
    Window* target = ui_.windows.Find(window);
    if (target == nullptr) {
        monitor_.Warn(fmt::format("FocusWindow: no window '{}'", TagText(window)));
        return;
    }
    target->onScreen = true;
    timeline_.Event(EventKind::kUi, fmt::format("window '{}' shown in front", TagText(window)));
}

void WorldHost::CloseWindow(Tag window) {
    Window* target = ui_.windows.Find(window);
    if (target == nullptr) {
        monitor_.Warn(fmt::format("CloseWindow: no window '{}'", TagText(window)));
        return;
    }
    target->onScreen = false;
    timeline_.Event(EventKind::kUi, fmt::format("window '{}' closed", TagText(window)));
}

}  // namespace simhost
