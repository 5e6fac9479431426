// The host's UI as FlightGear properties under /thermix, which the add-on
// draws (its menu entry, the options dialog, the key help, the notices),
// and the add-on's events back from /thermix/event as the host's actions.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scenario/scenario.h"
#include "ui/ui_state.h"

namespace simhost::flightgear {

inline constexpr std::string_view kEventProperty = "/thermix/event";
inline constexpr std::string_view kSpeedUpProperty = "/sim/speed-up";  // FlightGear's time acceleration
inline constexpr std::string_view kNoEventYet = "0|ready";             // what the host sets before the first

// Every property the UI shows now, by path. The window is the first one on
// the screen: /thermix/window/open (1 or 0), tag, title, popup[i]/tag,
// label, selected (a line index), line[j]; button[k]/tag, label. The menus:
// /thermix/menu[i]/title, item[j]/title, checked. The key commands:
// /thermix/key[i]/label, binding (the host's chord, "Shift+G"). The notice:
// /thermix/notice/text (empty when none is on the screen), count.
std::map<std::string, std::string> UiProperties(const UiState& ui, double now);

// One event the add-on set: "serial|menu|Menu|Item", "serial|choose|window
// tag|popup tag|line", "serial|press|window tag|button", "serial|key|command
// label". Nothing for anything else (the caller reports it).
std::optional<Action> ParseAddonEvent(std::string_view value);

// Binds the plug-in's two tow commands, once it has registered them, to the
// keys they have in FlightGear: Shift+J "Glider Attached" and Shift+K
// "Glider Detached" (the plug-in's own G and Shift+G work FlightGear's
// landing gear; J and K with Shift are free in FlightGear's keyboard file).
// The add-on takes the keys from the published bindings, so these are the
// keys FlightGear answers to. Returns one line for each command rebound.
std::vector<std::string> BindFlightGearKeys(KeyBindings& keys);

}  // namespace simhost::flightgear
