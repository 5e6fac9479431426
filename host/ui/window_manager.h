// The windows the plug-in created from window files: their popups, the
// selected popup lines and whether each is on the screen.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "thermix/records.h"
#include "ui/window_file.h"

namespace simhost {

struct PopupLine {
    thermix::Tag item = 0;  // 0 for a line the window file put there
    std::string text;
};

struct Popup {
    thermix::Tag tag = 0;
    std::string label;
    std::vector<PopupLine> lines;
    std::optional<std::size_t> selected;  // the first line unless chosen
};

struct Window {
    thermix::Tag tag = 0;
    std::string file;
    std::string title;
    thermix::PluginObject* owner = nullptr;
    std::vector<Popup> popups;
    std::vector<ButtonTemplate> buttons;
    bool onScreen = true;
};

class WindowManager {
public:
    // A second window with the same tag replaces the first.
    Window& Create(thermix::Tag tag, const std::string& file, const WindowTemplate& layout,
                   thermix::PluginObject* owner);
    Window* Find(thermix::Tag tag);
    const Window* Find(thermix::Tag tag) const;
    Popup* FindPopup(thermix::Tag window, thermix::Tag popup);

    // The popup's selected line, empty when none is selected.
    std::string SelectionText(thermix::Tag window, thermix::Tag popup);

    const std::vector<Window>& Windows() const { return windows_; }

private:
    std::vector<Window> windows_;
};

}  // namespace simhost
