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

const std::vector<RunRow> kRows = {
    Landed(0, Landing::kField, 10.0, 900.0, 500.0),
    Landed(0, Landing::kField, 30.0, 120.0, std::nullopt),  // too close to a glider
    Landed(1, Landing::kOut, 4000.0, 2000.0, 90.0),         // out, and too close to the tow aircraft
    Landed(1, Landing::kField, 20.0, 100.0, 800.0),         // the same run too close again
    Landed(2, Landing::kField, 20.0, std::nullopt, 800.0),
    Landed(3, Landing::kError, std::nullopt, std::nullopt, std::nullopt),
    Landed(4, Landing::kNone, std::nullopt, 600.0, 700.0),
};

SweepTally TallyOf(const std::vector<RunRow>& rows) {
    SweepTally tally(0);
    for (const RunRow& row : rows) AddRow(tally, row, 150.0);
    return tally;
}

TEST(SweepStatisticsTest, TheRowsOfASweepSummed) {
    const SweepStatistics s = StatisticsOf(TallyOf(kRows), 5);
    EXPECT_EQ(s.runs, 5u);
    EXPECT_EQ(s.failedRuns, 1u);
    EXPECT_EQ(s.gliders, 6u);
    EXPECT_EQ(s.onField, 4u);
    EXPECT_NEAR(s.onFieldInterval.low, WilsonInterval(4, 6).low, 1e-12);
    EXPECT_EQ(s.touchdowns, 5u);
    // Of the landings on the field alone.
    EXPECT_EQ(s.aimMedian, 20.0);
    EXPECT_EQ(s.aimP90, 30.0);
    EXPECT_EQ(s.aimMax, 30.0);
    EXPECT_FALSE(s.aimSampled);
    EXPECT_EQ(s.closestGlider, 100.0);
    EXPECT_EQ(s.closestTow, 90.0);
    EXPECT_EQ(s.runsBelowSeparation, 2u);  // runs 0 and 1, each once
    std::vector<bool> outliers;
    for (const RunRow& row : kRows) outliers.push_back(IsOutlier(row, 150.0));
    EXPECT_EQ(outliers, (std::vector<bool>{false, true, true, true, false, true, true}));
}

TEST(SweepStatisticsTest, TalliesOfThePartsMergeIntoTheWholes) {
    const SweepTally whole = TallyOf(kRows);
    for (const std::size_t cut : {2u, 4u, 5u, 6u}) {  // between runs
        SCOPED_TRACE(cut);
        SweepTally merged = TallyOf({kRows.begin(), kRows.begin() + static_cast<std::ptrdiff_t>(cut)});
        MergeTally(merged, TallyOf({kRows.begin() + static_cast<std::ptrdiff_t>(cut), kRows.end()}));
        EXPECT_EQ(StatisticsTable(StatisticsOf(merged, 5), 150.0), StatisticsTable(StatisticsOf(whole, 5), 150.0));
        EXPECT_EQ(merged.rows, whole.rows);
        EXPECT_EQ(merged.runsSeen, whole.runsSeen);
        EXPECT_EQ(merged.aim.Values(), whole.aim.Values());
        EXPECT_EQ(merged.nearest.Values(), whole.nearest.Values());
        EXPECT_EQ(merged.touchdownPoints.Seen(), whole.touchdownPoints.Seen());
        EXPECT_EQ(merged.nearestMax, whole.nearestMax);
    }
}

TEST(SweepStatisticsTest, TheLandOutRateIsCountedPerVariedValue) {
    SweepTally tally(1);
    const double speeds[] = {0.0, 0.0, 10.0, 10.0, 10.0};
    const Landing landings[] = {Landing::kField, Landing::kOut, Landing::kOut, Landing::kNone, Landing::kError};
    for (std::size_t run = 0; run < 5; ++run) {
        RunRow row = Landed(run, landings[run], std::nullopt, std::nullopt, std::nullopt);
        row.varied = {speeds[run]};
        AddRow(tally, row, 150.0);
    }
    ASSERT_EQ(tally.outByValue.size(), 1u);
    EXPECT_EQ(tally.outByValue[0].at(0.0).out, 1u);
    EXPECT_EQ(tally.outByValue[0].at(0.0).gliders, 2u);
    EXPECT_EQ(tally.outByValue[0].at(10.0).out, 2u);  // the run in error is no glider flown
    EXPECT_EQ(tally.outByValue[0].at(10.0).gliders, 2u);
}

// The bins follow the values: a sweep's field landings all lie within 2 ft
// of the aim point, three land-outs 4,000 ft away; its closest approaches
// lie around 1,000 ft against a 150 ft separation.
TEST(SweepStatisticsTest, HistogramBinsShowTheSpreadOfTheValues) {
    std::vector<double> aim;
    for (int i = 0; i < 597; ++i) aim.push_back(0.003 * (i % 600));
    for (int i = 0; i < 3; ++i) aim.push_back(4000.0 + i);
    const std::optional<Histogram> landings = HistogramOf(aim, std::nullopt);
    ASSERT_TRUE(landings.has_value());
    EXPECT_EQ(landings->low, 0.0);
    EXPECT_LE(landings->width, 0.5);
    EXPECT_GE(landings->counts.size(), 4u);
    EXPECT_LE(landings->counts.size(), kMostBins);
    EXPECT_EQ(landings->beyond, 3u) << "the land-outs, far beyond the spread";
    std::size_t counted = landings->beyond;
    for (const std::size_t count : landings->counts) counted += count;
    EXPECT_EQ(counted, aim.size());

    std::vector<double> approaches;
    for (int i = 0; i < 300; ++i) approaches.push_back(700.0 + 3.0 * i);
    const std::optional<Histogram> closest = HistogramOf(approaches, 150.0);
    ASSERT_TRUE(closest.has_value());
    EXPECT_LE(closest->low, 150.0) << "the separation lies within";
    EXPECT_GE(closest->High(), 1597.0);
    EXPECT_LE(closest->width, 150.0);
    EXPECT_EQ(closest->beyond, 0u);

    // Equal values get one bin; none get no histogram.
    const std::optional<Histogram> same = HistogramOf({42.0, 42.0, 42.0}, std::nullopt);
    ASSERT_TRUE(same.has_value());
    EXPECT_EQ(same->counts, (std::vector<std::size_t>{3}));
    EXPECT_FALSE(HistogramOf({}, 150.0).has_value());
}

}  // namespace
}  // namespace simhost
