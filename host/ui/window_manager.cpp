#include "ui/window_manager.h"

#include <algorithm>

namespace simhost {

Window& WindowManager::Create(thermix::Tag tag, const std::string& file, const WindowTemplate& layout,
                              thermix::PluginObject* owner) {
    Window window;
    window.tag = tag;
    window.file = file;
    window.title = layout.title;
    window.owner = owner;
    window.buttons = layout.buttons;
    for (const PopupTemplate& popupLayout : layout.popups) {
        Popup popup;
        popup.tag = popupLayout.tag;
        popup.label = popupLayout.label;
        for (const std::string& line : popupLayout.lines) popup.lines.push_back(PopupLine{0, line});
        window.popups.push_back(std::move(popup));
    }
    windows_.erase(std::remove_if(windows_.begin(), windows_.end(), [tag](const Window& w) { return w.tag == tag; }),
                   windows_.end());
    windows_.push_back(std::move(window));
    return windows_.back();
}

Window* WindowManager::Find(thermix::Tag tag) {
    for (Window& window : windows_) {
        if (window.tag == tag) return &window;
    }
    return nullptr;
}

const Window* WindowManager::Find(thermix::Tag tag) const {
    for (const Window& window : windows_) {
        if (window.tag == tag) return &window;
    }
    return nullptr;
}

Popup* WindowManager::FindPopup(thermix::Tag window, thermix::Tag popup) {
    Window* found = Find(window);
    if (found == nullptr) return nullptr;
    for (Popup& candidate : found->popups) {
        if (candidate.tag == popup) return &candidate;
    }
    return nullptr;
}

std::string WindowManager::SelectionText(thermix::Tag window, thermix::Tag popup) {
    const Popup* found = FindPopup(window, popup);
    if (found == nullptr || found->lines.empty()) return {};
    const std::size_t index = found->selected.value_or(0);
    return index < found->lines.size() ? found->lines[index].text : std::string();
}

}  // namespace simhost
