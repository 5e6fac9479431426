#include "common/visible_text.h"

#include <fmt/format.h>

namespace simhost {
namespace {

// The code point of the control character that starts at text[i]: C0 and
// DEL take one byte, C1 two (0xC2 0x80 to 0xC2 0x9F).
std::optional<unsigned> ControlAt(std::string_view text, std::size_t i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20U || byte == 0x7FU) return byte;
    if (byte == 0xC2U && i + 1 < text.size()) {
        const auto next = static_cast<unsigned char>(text[i + 1]);
        if (next >= 0x80U && next <= 0x9FU) return next;
    }
    return std::nullopt;
}

std::size_t BytesOf(unsigned controlCharacter) { return controlCharacter < 0x80U ? 1 : 2; }

}  // namespace

std::optional<unsigned> FirstControlCharacter(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (const auto control = ControlAt(text, i)) return control;
    }
    return std::nullopt;
}

std::string VisibleText(std::string_view text) {
    if (!FirstControlCharacter(text)) return std::string(text);
    std::string visible;
    for (std::size_t i = 0; i < text.size();) {
        if (const auto control = ControlAt(text, i)) {
            visible += fmt::format("\\u{:04x}", *control);
            i += BytesOf(*control);
        } else {
            visible += text[i];
            ++i;
        }
    }
    return visible;
}

}  // namespace simhost
