// The host's key codes and modifiers, with readable names.
//
// A key binding is a pair (key code, modifiers). Key codes: A to Z are 8 to
// 33 (so G is 14), the digits 0 to 9 are 34 to 43, F1 to F12 are 44 to 55,
// then Space 56, Enter 57, Escape 58, Tab 59. Modifiers are bits: 1 Shift,
// 2 Ctrl, 4 Alt.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace simhost {

struct KeyChord {
    std::int32_t code = 0;
    std::int32_t modifiers = 0;
    bool operator==(const KeyChord&) const = default;
};

// "Shift+G" for (14, 1); an unknown code or modifier is shown as a number.
std::string KeyChordName(KeyChord chord);
// Parses "G", "Shift+G", "Ctrl+Alt+F2" (case-insensitive); nothing when
// the text names no key.
std::optional<KeyChord> ParseKeyChord(std::string_view text);

}  // namespace simhost
