// The roll-out notice's own formatter against the C library's "%s %.2f",
// over the whole 128-byte buffer (both start from the same filler, so a
// byte written past the terminator shows too).
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "tow/stopped_notice.h"

namespace thermix::test {
namespace {

float FloatOfBits(std::uint32_t bits) {
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::uint32_t BitsOfFloat(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Empty when every speed's notice matches the C library's, otherwise the
// first speed that does not, with both texts.
std::string FirstMismatch(const std::vector<float>& speeds) {
    constexpr unsigned char kFiller = 0x5a;
    for (const float speed : speeds) {
        char expected[kStoppedNoticeSize];
        char written[kStoppedNoticeSize];
        std::memset(expected, kFiller, sizeof expected);
        std::memset(written, kFiller, sizeof written);
        std::snprintf(expected, sizeof expected, "%s %.2f", "STOPPED !", static_cast<double>(speed));
        WriteStoppedNotice(written, speed);
        if (std::memcmp(expected, written, sizeof expected) != 0) {
            char bits[16];
            std::snprintf(bits, sizeof bits, "0x%08x", static_cast<unsigned>(BitsOfFloat(speed)));
            return std::string(bits) + ": \"" + expected + "\" expected, \"" +
                   std::string(written, strnlen(written, sizeof written)) + "\" written";
        }
    }
    return {};
}

// Every `stride`-th float from `first` up to (not including) `last`, as
// bit patterns, and the same speeds negated.
std::vector<float> EveryNthFloat(float first, float last, std::uint32_t stride) {
    std::vector<float> speeds;
    for (std::uint32_t bits = BitsOfFloat(first); bits < BitsOfFloat(last); bits += stride) {
        speeds.push_back(FloatOfBits(bits));
        speeds.push_back(-FloatOfBits(bits));
    }
    return speeds;
}

TEST(AerotowStoppedNoticeTest, MatchesTheCLibraryOverTheRollOutsSpeeds) {
    // Touchdown speeds lie far below 2048; an odd stride meets every low bit.
    const std::vector<float> speeds = EveryNthFloat(0.0f, 2048.0f, 7919);
    ASSERT_GT(speeds.size(), 200000U);
    EXPECT_EQ(FirstMismatch(speeds), "");
}

TEST(AerotowStoppedNoticeTest, MatchesTheCLibraryOnEveryExactTie) {
    // A speed whose hundredths end in exactly one half is an odd number of
    // eighths: "%.2f" rounds it to the even hundredth.
    std::vector<float> speeds;
    for (std::uint32_t eighths = 1; eighths < 8U * 16384U; eighths += 2) {
        const float speed = static_cast<float>(eighths) / 8.0f;
        speeds.push_back(speed);
        speeds.push_back(-speed);
    }
    EXPECT_EQ(FirstMismatch(speeds), "");
}

TEST(AerotowStoppedNoticeTest, MatchesTheCLibraryAtTheEdges) {
    const float infinity = std::numeric_limits<float>::infinity();
    // clang-format off
    std::vector<float> speeds = {0.0f, -0.0f, 4.0f, 3.99f, 110.0f, 0.004f, 0.005f, 0.015f, 0.995f,
                                 9.995f, 99.995f, 999.995f, 9999.995f, 42949672.0f, 42949676.0f, 1e9f,
                                 FLT_MIN, FLT_TRUE_MIN, FLT_MAX, infinity, -infinity,
                                 std::numeric_limits<float>::quiet_NaN()};
    // clang-format on
    // Both neighbours of each, where rounding carries into a new digit or
    // the hundredths leave 32 bits.
    const std::size_t named = speeds.size();
    for (std::size_t i = 0; i < named; ++i) {
        speeds.push_back(std::nextafter(speeds[i], infinity));
        speeds.push_back(std::nextafter(speeds[i], -infinity));
    }
    EXPECT_EQ(FirstMismatch(speeds), "");
}

TEST(AerotowStoppedNoticeTest, MatchesTheCLibraryAcrossAllFloats) {
    // Every sign, exponent and NaN pattern, at a stride prime to 2.
    std::vector<float> speeds;
    for (std::uint64_t bits = 0; bits <= 0xffffffffU; bits += 65521)
        speeds.push_back(FloatOfBits(static_cast<std::uint32_t>(bits)));
    EXPECT_EQ(FirstMismatch(speeds), "");
}

}  // namespace
}  // namespace thermix::test
