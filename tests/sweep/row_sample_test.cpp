#include "sweep/row_sample.h"

#include <gtest/gtest.h>

namespace simhost {
namespace {

// The sample of values 0, 1, ... offered one run each, split into parts
// at `cuts` and the parts' samples merged.
RowSample<int> SampleInParts(std::size_t capacity, int count, std::vector<int> cuts) {
    cuts.push_back(count);
    RowSample<int> whole(capacity);
    int start = 0;
    for (const int cut : cuts) {
        RowSample<int> part(capacity);
        for (int value = start; value < cut; ++value) part.Add(SamplePlace(static_cast<std::size_t>(value), 0), value);
        whole.Merge(part);
        start = cut;
    }
    return whole;
}

TEST(RowSampleTest, HoldsEveryValueInRowOrderWhileItHasRoom) {
    RowSample<int> sample(8);
    for (const int run : {3, 1, 2}) sample.Add(SamplePlace(static_cast<std::size_t>(run), 0), run * 10);
    sample.Add(SamplePlace(1, 1), 11);  // the second glider of run 1
    EXPECT_TRUE(sample.Exact());
    EXPECT_EQ(sample.Values(), (std::vector<int>{10, 11, 20, 30}));
}

TEST(RowSampleTest, KeepsItsSizeAndIsTheSameHoweverTheStreamIsCut) {
    const RowSample<int> once = SampleInParts(16, 1000, {});
    EXPECT_FALSE(once.Exact());
    EXPECT_EQ(once.Seen(), 1000u);
    ASSERT_EQ(once.Values().size(), 16u);
    for (const std::vector<int>& cuts : {std::vector<int>{500}, {1, 2, 3}, {0, 999}, {100, 200, 300, 900}}) {
        EXPECT_EQ(SampleInParts(16, 1000, cuts).Values(), once.Values());
    }
    // Spread over the stream, not its start or end.
    const std::vector<int> values = once.Values();
    EXPECT_LT(values.front(), 300);
    EXPECT_GT(values.back(), 700);
}

TEST(RowSampleTest, AQuantileOfALargeSampleIsNearTheWholes) {
    // 200,000 values 0 ... 199,999 through a sample of 4,096: the DKW bound
    // puts the median's rank within 3 % of the middle at 99.9999 %.
    RowSample<int> sample(4096);
    for (int value = 0; value < 200000; ++value) sample.Add(SamplePlace(static_cast<std::size_t>(value), 0), value);
    std::vector<int> values = sample.Values();
    std::nth_element(values.begin(), values.begin() + 2048, values.end());
    EXPECT_NEAR(values[2048], 100000, 6000);
}

}  // namespace
}  // namespace simhost
