// The roll-out's notice: "STOPPED !", a space and the speed with two
// decimals, byte for byte what the C library's "%s %.2f" writes.
//
// It does without the C library's formatter: a float has 24 significant bits
// and 100 is 25 × 4 (5 more), so speed × 100 is exact in a double, and
// rounding that product to an integer with ties to even gives the digits a
// correctly rounding "%.2f" prints. Every step below is exact, so the x87
// unit's wider registers (32-bit builds) change nothing.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace thermix {

constexpr std::size_t kStoppedNoticeSize = 128;

namespace {

constexpr char kLabel[] = "STOPPED ! ";
constexpr std::size_t kLabelLength = sizeof kLabel - 1;
// Hundredths from here on do not fit 32 bits: such speeds (and infinities
// and NaN) are left to the C library.
constexpr double kHundredthsLimit = 4294967296.0;
constexpr double kHundredthsPerUnit = 100.0;
constexpr std::uint32_t kPairBase = 100;
constexpr std::uint32_t kDigitBase = 10;

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";
static_assert(sizeof kDigitPairs == 2 * kPairBase + 1);

void CopyPair(char* out, std::uint32_t pair) { std::memcpy(out, kDigitPairs + 2 * static_cast<std::size_t>(pair), 2); }

// Hundredths of a magnitude below the limit, rounded to nearest with ties to
// even. Adding one half is exact from a product of 0.25 on (its at most 29
// significant bits sit well inside the sum's 53); a smaller product may
// round in the sum, which still stays below 1.
std::uint32_t RoundedHundredths(double magnitude) {
    const double halfUp = magnitude * kHundredthsPerUnit + 0.5;
    auto whole = static_cast<std::uint32_t>(halfUp);
    // A tie came out odd: its even neighbour is one below.
    if (static_cast<double>(whole) == halfUp) whole &= ~1U;
    return whole;
}

std::size_t DecimalDigits(std::uint32_t number) {
    std::size_t digits = 1;
    for (std::uint32_t bound = kDigitBase; digits < 10 && number >= bound; bound *= kDigitBase) ++digits;
    return digits;
}

// Four digits and more, by pairs from the right.
char* WriteLongNumber(char* out, std::uint32_t number) {
    char* const end = out + DecimalDigits(number);
    char* cursor = end;
    while (number >= kPairBase) {
        cursor -= 2;
        CopyPair(cursor, number % kPairBase);
        number /= kPairBase;
    }
    if (number >= kDigitBase) {
        CopyPair(cursor - 2, number);
    } else {
        cursor[-1] = static_cast<char>('0' + number);
    }
    return end;
}

// Writes `number` in decimal from `out` on and returns the end. A roll-out
// speed has one to three whole digits, which take the short ways.
char* WriteWholeNumber(char* out, std::uint32_t number) {
    if (number < kDigitBase) {
        *out = static_cast<char>('0' + number);
        return out + 1;
    }
    if (number < kPairBase) {
        CopyPair(out, number);
        return out + 2;
    }
    if (number < kDigitBase * kPairBase) {
        *out = static_cast<char>('0' + number / kPairBase);
        CopyPair(out + 1, number % kPairBase);
        return out + 3;
    }
    return WriteLongNumber(out, number);
}

// Writes the notice for `speed` (widened to double, as "%.2f" takes it)
// into `notice`, terminated; the bytes after the terminator are left as
// they were. Local to each file that includes it, so that the roll-out's
// frame, which writes three, has it inline.
void WriteStoppedNotice(char (&notice)[kStoppedNoticeSize], float speed) {
    const auto value = static_cast<double>(speed);
    const double magnitude = std::fabs(value);
    if (!(magnitude * kHundredthsPerUnit < kHundredthsLimit)) {
        std::snprintf(notice, sizeof notice, "%s %.2f", "STOPPED !", value);
        return;
    }
    std::memcpy(notice, kLabel, kLabelLength);
    char* out = notice + kLabelLength;
    if (std::signbit(value)) *out++ = '-';
    const std::uint32_t hundredths = RoundedHundredths(magnitude);
    char* const point = WriteWholeNumber(out, hundredths / kPairBase);
    point[0] = '.';
    CopyPair(point + 1, hundredths % kPairBase);
    point[3] = '\0';
}

}  // namespace

}  // namespace thermix
