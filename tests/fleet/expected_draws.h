// The pseudo-random draws a rebuild of the fleet makes, computed the plain
// way so the tests can compare the plug-in against them: the model numbers by
// the recursive procedure (draw a position, redraw it and every later one on a
// collision, then complete the later positions), one draw for the pattern
// side, one bank draw per glider. Every draw comes from the C library's
// rand(), so the caller seeds it first.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace thermix::fleet_test {

using ModelNumbers = std::array<std::int32_t, 3>;

// The recursive model draw, as written: its nesting grows with every
// collision.
void ReferenceDrawModelNumbers(std::int32_t* values, std::int32_t depth);

struct RebuildDraws {
    ModelNumbers models{};
    std::int32_t patternSide = 0;
    std::vector<bool> bankPositive;  // one per glider, in index order
};

// srand(seed), then the draws of a rebuild to `count` gliders (count > 0).
RebuildDraws ExpectedRebuildDraws(unsigned seed, int count);

// The model file of a model number.
const char* ModelFileOf(std::int32_t modelNumber);

}  // namespace thermix::fleet_test
