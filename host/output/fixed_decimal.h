// Fast fixed-point text for the trace: the value rounded to a number of
// decimals, written through integer conversion.
#pragma once

namespace simhost {

// Room WriteFixed may need for one value.
inline constexpr int kFixedTextRoom = 64;

// Writes `value` with exactly `decimals` digits after the point and returns
// the end. With 0 to 6 decimals the magnitude × 10^decimals is rounded half
// away from zero (llround), so at or near a tie the last digit can differ
// from printf("%.*f"), which rounds the exact binary value; a value that
// rounds to zero gets no sign. Other decimal counts, and values that are not
// finite or not below 1e12 in magnitude, go through printf("%.*f"). `out`
// must have kFixedTextRoom bytes of room.
char* WriteFixed(char* out, double value, int decimals);

}  // namespace simhost
