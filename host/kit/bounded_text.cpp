#include "kit/bounded_text.h"

#include <algorithm>
#include <cstring>

namespace thermix::kit {

std::size_t WriteBoundedText(std::string_view text, char* buffer, std::size_t size, TextEnd end) {
    if (size == 0) return 0;
    const std::size_t room = end == TextEnd::kCutToFit ? size - 1 : size;
    const std::size_t length = std::min(text.size(), room);
    std::memcpy(buffer, text.data(), length);
    if (end != TextEnd::kNone && length < size) buffer[length] = '\0';
    return length;
}

}  // namespace thermix::kit
