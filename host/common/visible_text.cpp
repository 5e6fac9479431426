#include "common/visible_text.h"

#include <fmt/format.h>

namespace simhost {
namespace {

// The control character that starts at text[i] and its length in bytes.
struct Control {
    unsigned codePoint;
    std::size_t bytes;
};

std::optional<Control> ControlAt(std::string_view text, std::size_t i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20U || byte == 0x7FU) return Control{byte, 1};
    // C1 in UTF-8: 0xC2 0x80 to 0xC2 0x9F.
    if (byte == 0xC2U && i + 1 < text.size()) {
        const auto next = static_cast<unsigned char>(text[i + 1]);
        if (next >= 0x80U && next <= 0x9FU) return Control{next, 2};
    }
    return std::nullopt;
}

}  // namespace

std::optional<unsigned> FirstControlCharacter(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (const auto control = ControlAt(text, i)) return control->codePoint;
    }
    return std::nullopt;
}

std::string VisibleText(std::string_view text) {
    if (!FirstControlCharacter(text)) return std::string(text);
    std::string visible;
    for (std::size_t i = 0; i < text.size();) {
        if (const auto control = ControlAt(text, i)) {
            visible += fmt::format("\\u{:04x}", control->codePoint);
            i += control->bytes;
        } else {
            visible += text[i];
            ++i;
        }
    }
    return visible;
}

}  // namespace simhost
