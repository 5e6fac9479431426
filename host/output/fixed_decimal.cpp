#include "output/fixed_decimal.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace simhost {
namespace {

constexpr double kLargestFast = 1e12;

constexpr std::int64_t PowerOfTen(int exponent) { return exponent == 0 ? 1 : 10 * PowerOfTen(exponent - 1); }

// The digits with a constant divisor, which compiles to multiplications.
template <int Decimals>
char* WriteScaled(char* out, double magnitude) {
    constexpr std::int64_t kScale = PowerOfTen(Decimals);
    const std::int64_t scaled = std::llround(magnitude * static_cast<double>(kScale));
    out = std::to_chars(out, out + 20, scaled / kScale).ptr;
    if constexpr (Decimals > 0) {
        *out++ = '.';
        std::int64_t fraction = scaled % kScale;
        for (int digit = Decimals - 1; digit >= 0; --digit) {
            out[digit] = static_cast<char>('0' + fraction % 10);
            fraction /= 10;
        }
        out += Decimals;
    }
    return out;
}

bool RoundsToZero(double magnitude, int decimals) {
    return magnitude * static_cast<double>(PowerOfTen(decimals)) < 0.5;
}

}  // namespace

char* WriteFixed(char* out, double value, int decimals) {
    if (!std::isfinite(value) || std::abs(value) >= kLargestFast || decimals < 0 || decimals > 6) {
        const int written = std::snprintf(out, kFixedTextRoom, "%.*f", decimals, value);
        return out + (written > 0 && written < kFixedTextRoom ? written : 0);
    }
    const double magnitude = std::abs(value);
    if (value < 0.0 && !RoundsToZero(magnitude, decimals)) *out++ = '-';
    switch (decimals) {
        case 0: return WriteScaled<0>(out, magnitude);
        case 1: return WriteScaled<1>(out, magnitude);
        case 2: return WriteScaled<2>(out, magnitude);
        case 3: return WriteScaled<3>(out, magnitude);
        case 4: return WriteScaled<4>(out, magnitude);
        case 5: return WriteScaled<5>(out, magnitude);
        default: return WriteScaled<6>(out, magnitude);
    }
}

}  // namespace simhost
