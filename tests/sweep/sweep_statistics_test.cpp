#include "sweep/sweep_statistics.h"

#include <gtest/gtest.h>

namespace simhost {
namespace {

TEST(SweepStatisticsTest, TheWilsonIntervalOfKnownProportions) {
    struct Case {
        std::size_t successes, trials;
        double low, high;
    } cases[] = {
        {8, 10, 0.4902, 0.9433},   {0, 10, 0.0, 0.2775}, {10, 10, 0.7225, 1.0},
        {50, 100, 0.4038, 0.5962}, {1, 1, 0.2065, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.successes << " of " << c.trials);
        const Interval interval = WilsonInterval(c.successes, c.trials);
        EXPECT_NEAR(interval.low, c.low, 5e-5);
        EXPECT_NEAR(interval.high, c.high, 5e-5);
    }
}

TEST(SweepStatisticsTest, PercentilesByNearestRank) {
    const std::vector<double> values = {15, 20, 35, 40, 50};
    EXPECT_EQ(Percentile(values, 50.0), 35.0);
    EXPECT_EQ(Percentile(values, 90.0), 50.0);
    EXPECT_EQ(Percentile(values, 30.0), 20.0);
    EXPECT_EQ(Percentile(values, 100.0), 50.0);
    EXPECT_EQ(Percentile({50, 15, 40, 20, 35}, 40.0), 20.0);  // unsorted input
    EXPECT_FALSE(Percentile({}, 50.0).has_value());
}

RunRow Landed(std::size_t run, Landing landing, std::optional<double> aim, std::optional<double> glider,
              std::optional<double> tow) {
    RunRow row;
    row.run = run;
    row.glider = "GLD1";
    row.landing = landing;
    row.aimDistanceFeet = aim;
    row.closestGliderFeet = glider;
    row.closestTowFeet = tow;
    return row;
}

TEST(SweepStatisticsTest, TheRowsOfASweepSummed) {
    const std::vector<RunRow> rows = {
        Landed(0, Landing::kField, 10.0, 900.0, 500.0),
        Landed(0, Landing::kField, 30.0, 120.0, std::nullopt),  // too close to a glider
        Landed(1, Landing::kOut, 4000.0, 2000.0, 90.0),         // out, and too close to the tow aircraft
        Landed(2, Landing::kField, 20.0, std::nullopt, 800.0),
        Landed(3, Landing::kError, std::nullopt, std::nullopt, std::nullopt),
        Landed(4, Landing::kNone, std::nullopt, 600.0, 700.0),
    };
    const SweepStatistics s = StatisticsOf(rows, 5, 150.0);
    EXPECT_EQ(s.runs, 5u);
    EXPECT_EQ(s.failedRuns, 1u);
    EXPECT_EQ(s.gliders, 5u);
    EXPECT_EQ(s.onField, 3u);
    EXPECT_NEAR(s.onFieldInterval.low, WilsonInterval(3, 5).low, 1e-12);
    EXPECT_EQ(s.touchdowns, 4u);
    // Of the landings on the field alone.
    EXPECT_EQ(s.aimMedian, 20.0);
    EXPECT_EQ(s.aimP90, 30.0);
    EXPECT_EQ(s.aimMax, 30.0);
    EXPECT_EQ(s.closestGlider, 120.0);
    EXPECT_EQ(s.closestTow, 90.0);
    EXPECT_EQ(s.runsBelowSeparation, (std::vector<std::size_t>{0, 1}));
    std::vector<bool> outliers;
    for (const RunRow& row : rows) outliers.push_back(IsOutlier(row, 150.0));
    EXPECT_EQ(outliers, (std::vector<bool>{false, true, true, false, true, true}));
}

}  // namespace
}  // namespace simhost
