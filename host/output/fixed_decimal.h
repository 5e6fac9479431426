// Fast fixed-point text for the trace: the value rounded to a number of
// decimals, written through integer conversion.
#pragma once

namespace simhost {

// Room WriteFixed may need for one value.
inline constexpr int kFixedTextRoom = 64;

// Writes `value` with exactly `decimals` (0 to 6 take the fast path) digits after the point,
// as printf("%.*f") would (without a sign for a value that rounds to zero),
// and returns the end. `out` must have kFixedTextRoom bytes of room.
char* WriteFixed(char* out, double value, int decimals);

}  // namespace simhost
