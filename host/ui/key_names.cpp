#include "ui/key_names.h"

#include <array>
#include <cctype>
#include <charconv>

#include <fmt/format.h>

namespace simhost {
namespace {

constexpr std::int32_t kFirstLetter = 8;
constexpr std::int32_t kFirstDigit = 34;
constexpr std::int32_t kFirstFunctionKey = 44;
constexpr std::array<std::string_view, 4> kNamedKeys = {"Space", "Enter", "Escape", "Tab"};
constexpr std::int32_t kFirstNamedKey = 56;

struct Modifier {
    std::int32_t bit;
    std::string_view name;
};
constexpr std::array<Modifier, 3> kModifiers = {{{1, "Shift"}, {2, "Ctrl"}, {4, "Alt"}}};

std::string Upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

std::optional<std::int32_t> ParseKeyCode(std::string_view name) {
    const std::string upper = Upper(name);
    if (upper.size() == 1 && upper[0] >= 'A' && upper[0] <= 'Z') return kFirstLetter + (upper[0] - 'A');
    if (upper.size() == 1 && upper[0] >= '0' && upper[0] <= '9') return kFirstDigit + (upper[0] - '0');
    if (upper.size() >= 2 && upper[0] == 'F') {
        // A number too large for int fails to parse and is refused, not wrapped.
        const char* const last = upper.data() + upper.size();
        int number = 0;
        const auto [end, error] = std::from_chars(upper.data() + 1, last, number);
        if (error != std::errc() || end != last || number < 1 || number > 12) return std::nullopt;
        return kFirstFunctionKey + number - 1;
    }
    for (std::size_t i = 0; i < kNamedKeys.size(); ++i) {
        if (upper == Upper(kNamedKeys[i])) return kFirstNamedKey + static_cast<std::int32_t>(i);
    }
    return std::nullopt;
}

std::string KeyCodeName(std::int32_t code) {
    if (code >= kFirstLetter && code < kFirstLetter + 26) return {static_cast<char>('A' + code - kFirstLetter)};
    if (code >= kFirstDigit && code < kFirstDigit + 10) return {static_cast<char>('0' + code - kFirstDigit)};
    if (code >= kFirstFunctionKey && code < kFirstFunctionKey + 12)
        return fmt::format("F{}", code - kFirstFunctionKey + 1);
    if (code >= kFirstNamedKey && code < kFirstNamedKey + static_cast<std::int32_t>(kNamedKeys.size())) {
        return std::string(kNamedKeys[static_cast<std::size_t>(code - kFirstNamedKey)]);
    }
    return fmt::format("key {}", code);
}

}  // namespace

std::string KeyChordName(KeyChord chord) {
    std::string name;
    std::int32_t unknown = chord.modifiers;
    for (const Modifier& modifier : kModifiers) {
        if ((chord.modifiers & modifier.bit) != 0) {
            name += modifier.name;
            name += '+';
            unknown &= ~modifier.bit;
        }
    }
    if (unknown != 0) name += fmt::format("modifiers {}+", unknown);
    return name + KeyCodeName(chord.code);
}

std::optional<KeyChord> ParseKeyChord(std::string_view text) {
    KeyChord chord;
    while (true) {
        const std::size_t plus = text.find('+');
        if (plus == std::string_view::npos) break;
        const std::string part = Upper(text.substr(0, plus));
        bool known = false;
        for (const Modifier& modifier : kModifiers) {
            if (part == Upper(modifier.name)) {
                chord.modifiers |= modifier.bit;
                known = true;
            }
        }
        if (!known) return std::nullopt;
        text.remove_prefix(plus + 1);
    }
    const auto code = ParseKeyCode(text);
    if (!code) return std::nullopt;
    chord.code = *code;
    return chord;
}

}  // namespace simhost
