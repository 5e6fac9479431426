#include "ui/tag_text.h"

namespace simhost {

std::string TagText(thermix::Tag tag) {
    std::string text(4, ' ');
    for (int i = 0; i < 4; ++i) {
        const auto byte = static_cast<unsigned char>(tag >> (8 * (3 - i)));
        text[static_cast<std::size_t>(i)] = byte >= 0x20 && byte < 0x7F ? static_cast<char>(byte) : '?';
    }
    return text;
}

std::optional<thermix::Tag> TagFromText(std::string_view text) {
    if (text.size() != 4) return std::nullopt;
    thermix::Tag tag = 0;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7F) return std::nullopt;
        tag = (tag << 8) | byte;
    }
    return tag;
}

}  // namespace simhost
