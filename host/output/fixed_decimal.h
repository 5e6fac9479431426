// Fast fixed-point text for the trace: the value rounded to a number of
// decimals, written through integer arithmetic. Inline, as a row writes a
// dozen of them.
#pragma once

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace simhost {

// Room WriteFixed may need for one value.
inline constexpr int kFixedTextRoom = 64;

// Writes `value` with exactly `Decimals` digits after the point (0 to 6)
// and returns the end. The magnitude × 10^Decimals (the product as a
// double) is rounded half away from zero, so at or near a tie the last digit
// can differ from printf("%.*f"), which rounds the exact binary value; a
// value that rounds to zero gets no sign. Values not finite or not below
// 1e12 in magnitude go through printf("%.*f"), and write nothing when that
// text takes kFixedTextRoom bytes or more. `out` must have kFixedTextRoom
// bytes of room.
template <int Decimals>
char* WriteFixed(char* out, double value);

namespace fixed_decimal {

inline constexpr double kLargestFast = 1e12;

constexpr std::uint64_t PowerOfTen(int exponent) { return exponent == 0 ? 1 : 10 * PowerOfTen(exponent - 1); }

// "00", "01", ... "99": the digits are written two at a time.
struct DigitPairs {
    char text[200] = {};
    constexpr DigitPairs() {
        for (std::size_t pair = 0; pair < 100; ++pair) {
            text[2 * pair] = static_cast<char>('0' + pair / 10);
            text[2 * pair + 1] = static_cast<char>('0' + pair % 10);
        }
    }
};
inline constexpr DigitPairs kDigitPairs;

// 10^0 to 10^19, every power of ten a std::uint64_t holds.
struct PowersOfTen {
    std::uint64_t value[20] = {};
    constexpr PowersOfTen() {
        for (int exponent = 0; exponent < 20; ++exponent) value[exponent] = PowerOfTen(exponent);
    }
};
inline constexpr PowersOfTen kPowersOfTen;

// printf("%.*f") for the values the fast path does not take.
char* WritePrinted(char* out, double value, int decimals);

// The product (at least 0, below 10^18) rounded to a whole number, halves
// away from zero. The truncated product and what it leaves over are both
// exact in a double, so this is the exact rounding of the product without a
// library call.
inline std::uint64_t RoundHalfAway(double scaled) {
    const auto whole = static_cast<std::int64_t>(scaled);
    return static_cast<std::uint64_t>(scaled - static_cast<double>(whole) >= 0.5 ? whole + 1 : whole);
}

// Decimal digits in `number` (at least 10): the bit length's estimate of
// the logarithm, put right by one comparison.
inline int DigitCount(std::uint64_t number) {
    const auto bits = static_cast<int>(std::bit_width(number));
    const int estimate = (bits * 1233) >> 12;  // 1233 / 4096 is just above log10(2)
    return estimate + (number >= kPowersOfTen.value[estimate] ? 1 : 0);
}

inline void WritePair(char* out, std::uint64_t pair) { std::memcpy(out, &kDigitPairs.text[2 * pair], 2); }

// Writes the `count` lowest digits of `number` so that they end at `end`.
inline void WriteDigitsBefore(char* end, std::uint64_t number, int count) {
    for (; count >= 2; count -= 2) {
        end -= 2;
        WritePair(end, number % 100);
        number /= 100;
    }
    if (count == 1) end[-1] = static_cast<char>('0' + number % 10);
}

// Writes `number` and returns the end. Up to four digits, nearly every
// whole part a trace writes, take a short way each.
inline char* WriteWhole(char* out, std::uint64_t number) {
    if (number < 100) {
        if (number < 10) {
            *out = static_cast<char>('0' + number);
            return out + 1;
        }
        WritePair(out, number);
        return out + 2;
    }
    if (number < 10000) {
        const std::uint64_t high = number / 100;
        if (high < 10) {
            *out = static_cast<char>('0' + high);
            WritePair(out + 1, number % 100);
            return out + 3;
        }
        WritePair(out, high);
        WritePair(out + 2, number % 100);
        return out + 4;
    }
    const int digits = DigitCount(number);
    WriteDigitsBefore(out + digits, number, digits);
    return out + digits;
}

// The `Count` lowest digits of `number` ending at `end`, unrolled.
template <int Count>
void WriteDigitsBefore(char* end, std::uint32_t number) {
    if constexpr (Count >= 2) {
        WritePair(end - 2, number % 100);
        WriteDigitsBefore<Count - 2>(end - 2, number / 100);
    } else if constexpr (Count == 1) {
        end[-1] = static_cast<char>('0' + number);
    }
}

}  // namespace fixed_decimal

// A value as WriteFixed writes it: the magnitude × 10^Decimals rounded,
// split at the point.
struct FixedParts {
    bool negative = false;  // a minus sign comes first
    std::uint64_t whole = 0;
    std::uint32_t decimals = 0;
};

// The parts of `value` when it takes the fast way (below 1e12 in magnitude),
// else false.
template <int Decimals>
inline bool SplitFixed(double value, FixedParts& parts) {
    static_assert(Decimals >= 0 && Decimals <= 6);
    namespace fd = fixed_decimal;
    const double magnitude = std::abs(value);
    if (!(magnitude < fd::kLargestFast)) return false;  // NaN too
    constexpr std::uint64_t kScale = fd::PowerOfTen(Decimals);
    const std::uint64_t units = fd::RoundHalfAway(magnitude * static_cast<double>(kScale));
    parts.negative = value < 0.0 && units != 0;
    parts.whole = units / kScale;
    parts.decimals = static_cast<std::uint32_t>(units % kScale);
    return true;
}

// The sign, the whole part and the point (none without decimals); returns
// the end, where the decimals go.
template <int Decimals>
inline char* WriteFixedLead(char* out, const FixedParts& parts) {
    if (parts.negative) *out++ = '-';
    out = fixed_decimal::WriteWhole(out, parts.whole);
    if constexpr (Decimals > 0) *out++ = '.';
    return out;
}

// The decimals, all `Decimals` of them; returns the end.
template <int Decimals>
inline char* WriteFixedDecimals(char* out, std::uint32_t decimals) {
    fixed_decimal::WriteDigitsBefore<Decimals>(out + Decimals, decimals);
    return out + Decimals;
}

template <int Decimals>
inline char* WriteFixed(char* out, double value) {
    FixedParts parts;
    if (!SplitFixed<Decimals>(value, parts)) return fixed_decimal::WritePrinted(out, value, Decimals);
    return WriteFixedDecimals<Decimals>(WriteFixedLead<Decimals>(out, parts), parts.decimals);
}

}  // namespace simhost
