#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "kit/angle_wrap.h"
#include "kit/bounded_text.h"
#include "kit/runway_list.h"
#include "named_case.h"

namespace thermix::kit {
namespace {

using test::named_case::PrintTo;

TEST(AngleWrapTest, AnglesLandInOneTurnAndATinyNegativeOneOnZero) {
    constexpr double kTurn = 2.0 * std::numbers::pi;
    EXPECT_DOUBLE_EQ(WrapToFullTurn(-0.5), kTurn - 0.5);
    EXPECT_DOUBLE_EQ(WrapToFullTurn(kTurn + 0.25), 0.25);
    EXPECT_EQ(WrapToFullTurn(kTurn), 0.0);
    // fmod leaves -1e-17, and -1e-17 + 2 pi rounds to 2 pi itself.
    ASSERT_EQ(-1e-17 + kTurn, kTurn);
    EXPECT_EQ(WrapToFullTurn(-1e-17), 0.0);
}

TEST(AngleWrapTest, AnAngleWithinTheTurnComesBackBitForBit) {
    constexpr double kTurn = 2.0 * std::numbers::pi;
    for (const double angle : {0.0, -0.0, 5e-324, 1.0, std::numbers::pi, std::nextafter(kTurn, 0.0)}) {
        SCOPED_TRACE(angle);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(WrapToFullTurn(angle)), std::bit_cast<std::uint64_t>(angle));
    }
}

// The remainder's answer, as a host without quick paths gives it.
double WrappedByRemainder(double radians) {
    constexpr double kTurn = 2.0 * std::numbers::pi;
    double wrapped = std::fmod(radians, kTurn);
    if (wrapped < 0.0) wrapped += kTurn;
    return wrapped >= kTurn ? 0.0 : wrapped;
}

// The quick paths answer bit for bit what the remainder would: angles
// within two turns either side of zero, by a stride and at the edges.
TEST(AngleWrapTest, TheQuickPathsAnswerAsTheRemainderWould) {
    constexpr double kTurn = 2.0 * std::numbers::pi;
    std::vector<double> angles{-kTurn, std::nextafter(-kTurn, 0.0), -std::numbers::pi, -1e-17, -5e-324, -0.0, 0.0,
                               kTurn,  std::nextafter(kTurn, 0.0)};
    for (double angle = -2.0 * kTurn; angle < 2.0 * kTurn; angle += 1e-3) angles.push_back(angle);
    for (const double angle : angles) {
        SCOPED_TRACE(angle);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(WrapToFullTurn(angle)),
                  std::bit_cast<std::uint64_t>(WrappedByRemainder(angle)));
    }
}

struct TextCase {
    const char* name;
    std::string text;
    std::size_t size;
    TextEnd end;
    std::string written;  // the buffer's first `size` bytes afterwards ('#' untouched)
    std::size_t length;
};

class BoundedTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(BoundedTextTest, WritesWhatFitsAndTheTerminatorAsAsked) {
    const TextCase& c = GetParam();
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(WriteBoundedText(c.text, buffer, c.size, c.end), c.length);
    EXPECT_EQ(std::string(buffer, sizeof buffer), c.written + std::string(sizeof buffer - c.written.size(), '#'));
}

INSTANTIATE_TEST_SUITE_P(
    Ends, BoundedTextTest,
    ::testing::Values(TextCase{"CutToFitShort", "abc", 5, TextEnd::kCutToFit, std::string("abc\0", 4), 3},
                      TextCase{"CutToFitLong", "abcdef", 4, TextEnd::kCutToFit, std::string("abc\0", 4), 3},
                      TextCase{"CutToFitSizeOne", "abc", 1, TextEnd::kCutToFit, std::string("\0", 1), 0},
                      TextCase{"IfRoomLeftShort", "abc", 5, TextEnd::kIfRoomLeft, std::string("abc\0", 4), 3},
                      TextCase{"IfRoomLeftExact", "abcd", 4, TextEnd::kIfRoomLeft, "abcd", 4},
                      TextCase{"NoneShort", "abc", 5, TextEnd::kNone, "abc", 3},
                      TextCase{"NoneLong", "abcdef", 4, TextEnd::kNone, "abcd", 4},
                      TextCase{"SizeZero", "abc", 0, TextEnd::kCutToFit, "", 0}),
    test::CaseName());

TEST(RunwayRecordListTest, RecordsAreLinkedInOrderWithTheFillInEveryUnreadByte) {
    const RunwayRecordList list({{1, 40.0f, {1, 2, 3}, 220.0f, {4, 5, 6}}, {4, 90.0f, {7, 8, 9}, 270.0f, {10, 11, 12}}},
                                0xCD);
    ASSERT_EQ(list.Size(), 2u);
    const RunwayRecord* first = list.First();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->kindCode, 1);
    EXPECT_EQ(first->firstEndHeadingDegrees, 40.0f);
    EXPECT_EQ(first->secondEnd.altitude, 6.0);
    const RunwayRecord* second = first->next;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->kindCode, 4);
    EXPECT_EQ(second->secondEndHeadingDegrees, 270.0f);
    EXPECT_EQ(second->firstEnd.second, 8.0);
    EXPECT_EQ(second->next, nullptr);
    EXPECT_EQ(second->reserved0[0], 0xCD);
}

TEST(RunwayRecordListTest, AnEmptyListHasNoFirstRecord) {
    EXPECT_EQ(RunwayRecordList().First(), nullptr);
    EXPECT_EQ(RunwayRecordList({}, 0xCD).Size(), 0u);
}

}  // namespace
}  // namespace thermix::kit
