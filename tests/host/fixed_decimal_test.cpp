// The trace's fixed-point numbers against their definition, written out
// the slow way: |value| × 10^decimals as a double, rounded half away from
// zero by the C library, its digits with the point put in, a minus sign
// unless the rounded value is zero; printf("%.*f") for values that are not
// finite and from 1e12 in magnitude on (nothing when that text does not fit
// the room).
#include "output/fixed_decimal.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace simhost {
namespace {

constexpr double kScales[] = {1.0, 10.0, 100.0, 1000.0, 10000.0, 100000.0, 1000000.0};

std::string Printed(double value, int decimals) {
    char text[512];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string Defined(double value, int decimals) {
    if (!std::isfinite(value) || std::abs(value) >= 1e12) {
        const std::string printed = Printed(value, decimals);
        return printed.size() < static_cast<std::size_t>(kFixedTextRoom) ? printed : "";
    }
    const long long units = std::llround(std::abs(value) * kScales[decimals]);
    std::string digits = std::to_string(units);
    if (digits.size() < static_cast<std::size_t>(decimals) + 1) {
        digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
    }
    if (decimals > 0) digits.insert(digits.size() - static_cast<std::size_t>(decimals), ".");
    return (value < 0.0 && units != 0 ? "-" : "") + digits;
}

std::string Written(double value, int decimals) {
    using Writer = char* (*)(char*, double);
    constexpr Writer kWriters[] = {WriteFixed<0>, WriteFixed<1>, WriteFixed<2>, WriteFixed<3>,
                                   WriteFixed<4>, WriteFixed<5>, WriteFixed<6>};
    char text[kFixedTextRoom];
    return std::string(text, kWriters[decimals](text, value));
}

// The value, its negation and the doubles a few steps either side of both.
void AddWithNeighbours(std::vector<double>& values, double value) {
    for (const double signed_value : {value, -value}) {
        double below = signed_value;
        double above = signed_value;
        values.push_back(signed_value);
        for (int step = 0; step < 2; ++step) {
            below = std::nextafter(below, -std::numeric_limits<double>::infinity());
            above = std::nextafter(above, std::numeric_limits<double>::infinity());
            values.push_back(below);
            values.push_back(above);
        }
    }
}

std::vector<double> SampleFor(int decimals) {
    const double scale = kScales[decimals];
    std::vector<double> values;
    // Every tie and every whole number of last-digit units up to 10,000,
    // where the product's own rounding decides the most last digits.
    for (int halves = 0; halves <= 20000; ++halves) AddWithNeighbours(values, halves / (2.0 * scale));
    // Exact binary ties (a multiple of 2^-10 whose product ends in .5).
    for (int steps = 0; steps <= 1 << 12; ++steps) AddWithNeighbours(values, steps / 1024.0);
    // At each power of ten: the numbers just below it, where the count of
    // whole digits changes, and the ties just above it.
    for (double power = 1.0; power <= 1e12; power *= 10.0) {
        for (const double units : {0.5, 1.0, 1.5}) AddWithNeighbours(values, power - units / scale);
        for (int halves = 0; halves <= 200; ++halves) AddWithNeighbours(values, power + halves / (2.0 * scale));
    }
    // The largest and smallest numbers, the tiny ones, the signed zeros, the
    // ones not finite.
    for (const double special :
         {0.0, 1e12, 1e12 - 0.5 / scale, 4.5e15, 1e300, 5e-324, 1e-300, 0.4 / scale, 0.5 / scale, 0.6 / scale,
          std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        AddWithNeighbours(values, special);
    }
    // Values of every size a trace holds and more, their last bits at random.
    std::mt19937_64 generator(20261221u + static_cast<unsigned>(decimals));
    std::uniform_real_distribution<double> exponent(-9.0, 12.0);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    for (int draw = 0; draw < 20000; ++draw)
        AddWithNeighbours(values, mantissa(generator) * std::pow(10.0, exponent(generator)));
    return values;
}

TEST(FixedDecimalTest, EveryValueIsWrittenAsDefined) {
    for (int decimals = 0; decimals <= 6; ++decimals) {
        int mismatches = 0;
        for (const double value : SampleFor(decimals)) {
            const std::string defined = Defined(value, decimals);
            const std::string written = Written(value, decimals);
            if (written == defined) continue;
            ADD_FAILURE() << Printed(value, 20) << " with " << decimals << " decimals: \"" << written << "\", not \""
                          << defined << "\"";
            if (++mismatches == 10) break;
        }
    }
}

TEST(FixedDecimalTest, TiesSignsAndTheSlowPath) {
    const struct {
        double value;
        int decimals;
        const char* text;
    } cases[] = {
        {0.5, 0, "1"},  // ties away from zero, where printf gives "0"
        {2.5, 0, "3"},  // and "2"
        {-2.5, 0, "-3"},
        {0.125, 2, "0.13"},  // an exact binary tie
        {-0.125, 2, "-0.13"},
        {1.0005, 3, "1.001"},  // 1.000499999... in binary, its product rounded to 1000.5
        {-0.0, 2, "0.00"},     // no sign on zero
        {-0.004, 2, "0.00"},   // nor on what rounds to it
        {-0.005, 2, "-0.01"},
        {-0.00000049, 6, "0.000000"},
        {999999999999.99, 2, "999999999999.99"},
        {1234567.891, 0, "1234568"},
        {1e12, 2, "1000000000000.00"},  // printf from here on
        {-1e15, 0, "-1000000000000000"},
    };
    for (const auto& c : cases) EXPECT_EQ(Written(c.value, c.decimals), c.text) << c.value << ", " << c.decimals;
}

}  // namespace
}  // namespace simhost
