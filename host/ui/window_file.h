// Window files (".win"): a small TOML document describing one window.
//
//   format = "simhost-window 1"
//   title = "Options"
//   [[popup]]
//   tag = "npop"            # four characters
//   label = "Gliders"
//   lines = ["- choose -"]  # lines the window starts with
//   [[button]]
//   tag = "okbt"
//   label = "OK"
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "thermix/tags.h"

namespace simhost {

inline constexpr const char* kWindowFormat = "simhost-window 1";

struct PopupTemplate {
    thermix::Tag tag = 0;
    std::string label;
    std::vector<std::string> lines;
};

struct ButtonTemplate {
    thermix::Tag tag = 0;
    std::string label;
};

struct WindowTemplate {
    std::string title;
    std::vector<PopupTemplate> popups;
    std::vector<ButtonTemplate> buttons;
};

// Reads a window file, or a window file's text named `sourceName`; throws
// DocumentError naming the file and line.
WindowTemplate LoadWindowTemplate(const std::string& path);
WindowTemplate ParseWindowTemplateText(std::string_view text, const std::string& sourceName);

}  // namespace simhost
