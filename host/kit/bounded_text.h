// A host writing a text into a buffer the plug-in hands it, with room for
// `size` bytes.
#pragma once

#include <cstddef>
#include <string_view>

namespace thermix::kit {

enum class TextEnd {
    kCutToFit,    // at most size - 1 characters, then the terminator
    kIfRoomLeft,  // up to size characters; the terminator only if they leave room
    kNone,        // up to size characters, no terminator
};

// Writes `text` into buffer[0, size) as `end` says and returns the number of
// characters written (the terminator not counted). Nothing for size 0.
std::size_t WriteBoundedText(std::string_view text, char* buffer, std::size_t size, TextEnd end);

}  // namespace thermix::kit
