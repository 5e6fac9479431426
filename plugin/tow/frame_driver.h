// The frame driver's inputs, written by the options window and the key
// commands between frames.
#pragma once

#include <cstdint>

namespace thermix {

extern std::uint16_t selectedGliderCount;  // 0 to 3
extern std::uint8_t attachRequested;       // 1 from the attach command to the release command

}  // namespace thermix
