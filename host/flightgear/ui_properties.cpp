#include "flightgear/ui_properties.h"

#include <array>
#include <vector>

#include <fmt/format.h>

#include "ui/tag_text.h"

namespace simhost::flightgear {
namespace {

struct FlightGearKey {
    std::string_view command;
    std::string_view chord;
};
constexpr std::array<FlightGearKey, 2> kFlightGearKeys = {
    {{"Glider Attached", "Shift+J"}, {"Glider Detached", "Shift+K"}}};

std::vector<std::string> SplitBars(std::string_view value) {
    std::vector<std::string> parts;
    for (std::size_t start = 0;;) {
        const std::size_t bar = value.find('|', start);
        parts.emplace_back(value.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
        if (bar == std::string_view::npos) return parts;
        start = bar + 1;
    }
}

void AddWindow(const Window& window, std::map<std::string, std::string>& properties) {
    properties["/thermix/window/open"] = "1";
    properties["/thermix/window/tag"] = TagText(window.tag);
    properties["/thermix/window/title"] = window.title;
    for (std::size_t i = 0; i < window.popups.size(); ++i) {
        const Popup& popup = window.popups[i];
        const std::string at = fmt::format("/thermix/window/popup[{}]/", i);
        properties[at + "tag"] = TagText(popup.tag);
        properties[at + "label"] = popup.label;
        properties[at + "selected"] = std::to_string(popup.selected.value_or(0));
        properties[at + "lines"] = std::to_string(popup.lines.size());
        for (std::size_t j = 0; j < popup.lines.size(); ++j) {
            properties[fmt::format("{}line[{}]", at, j)] = popup.lines[j].text;
        }
    }
    properties["/thermix/window/buttons"] = std::to_string(window.buttons.size());
    properties["/thermix/window/popups"] = std::to_string(window.popups.size());
    for (std::size_t k = 0; k < window.buttons.size(); ++k) {
        const std::string at = fmt::format("/thermix/window/button[{}]/", k);
        properties[at + "tag"] = TagText(window.buttons[k].tag);
        properties[at + "label"] = window.buttons[k].label;
    }
}

}  // namespace

std::map<std::string, std::string> UiProperties(const UiState& ui, double now) {
    std::map<std::string, std::string> properties;
    properties["/thermix/window/open"] = "0";
    for (const Window& window : ui.windows.Windows()) {
        if (window.onScreen) {
            AddWindow(window, properties);
            break;
        }
    }
    const auto& menus = ui.menus.Menus();
    for (std::size_t i = 0; i < menus.size(); ++i) {
        const std::string at = fmt::format("/thermix/menu[{}]/", i);
        properties[at + "title"] = menus[i].title;
        for (std::size_t j = 0; j < menus[i].items.size(); ++j) {
            properties[fmt::format("{}item[{}]/title", at, j)] = menus[i].items[j].title;
            properties[fmt::format("{}item[{}]/checked", at, j)] = menus[i].items[j].checked ? "1" : "0";
        }
    }
    const auto& commands = ui.keys.Commands();
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const std::string at = fmt::format("/thermix/key[{}]/", i);
        properties[at + "label"] = commands[i].label;
        properties[at + "binding"] = KeyChordName(commands[i].binding);
    }
    properties["/thermix/notice/text"] = std::string(ui.notices.Current(now));
    properties["/thermix/notice/count"] = std::to_string(ui.notices.Count());
    return properties;
}

std::optional<Action> ParseAddonEvent(std::string_view value) {
    const std::vector<std::string> parts = SplitBars(value);
    if (parts.size() < 3 || parts[0].empty()) return std::nullopt;
    const std::string& kind = parts[1];
    if (kind == "menu" && parts.size() == 4) return MenuAction{parts[2], parts[3]};
    if (kind == "choose" && parts.size() == 5) return PopupChoiceAction{parts[2], parts[3], parts[4]};
    if (kind == "press" && parts.size() == 4) return ButtonAction{parts[2], parts[3]};
    if (kind == "key" && parts.size() == 3) return KeyAction{parts[2]};
    return std::nullopt;
}

std::vector<std::string> BindFlightGearKeys(KeyBindings& keys) {
    std::vector<std::string> rebound;
    for (const FlightGearKey& key : kFlightGearKeys) {
        const KeyCommand* command = keys.FindCommand(std::string(key.command));
        if (command == nullptr) continue;
        const std::string label = command->label;
        const KeyChord chord = *ParseKeyChord(key.chord);
        rebound.push_back(fmt::format("\"{}\" bound to {} in FlightGear (the plug-in's {})", label, KeyChordName(chord),
                                      KeyChordName(command->binding)));
        keys.Bind(command->command, label, chord);
    }
    return rebound;
}

}  // namespace simhost::flightgear
