// What a sweep's rows say together: how often the gliders land on the
// field, how far from the aim point, how close they come to one another
// and to the tow aircraft. The rows stream through a tally in run order;
// it keeps counts, extremes and fixed-size samples (sweep/row_sample.h), so
// its size does not grow with the sweep, and tallies of the shards of a
// sweep merge into the tally of the whole.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sweep/row_sample.h"
#include "sweep/run_rows.h"

namespace simhost {

struct Interval {
    double low = 0.0;
    double high = 0.0;
};

// The 95 % Wilson score interval of a proportion of `successes` in `trials`
// (trials > 0).
Interval WilsonInterval(std::uint64_t successes, std::uint64_t trials);

// The nearest-rank percentile (0 < percent <= 100) of the values; nothing
// for no values.
std::optional<double> Percentile(std::vector<double> values, double percent);

// The samples' sizes: the quantiles of the distance from the aim point come
// from the larger one (a rank error of at most 0.64 % at 99 %), the
// pictures' histograms and touchdown points from the smaller ones (1.3 %).
inline constexpr std::size_t kQuantileSampleSize = 65536;
inline constexpr std::size_t kPictureSampleSize = 16384;

struct TouchdownPoint {
    double north = 0.0;  // arc-seconds
    double east = 0.0;
    std::optional<double> stopNorth;
    std::optional<double> stopEast;
    bool onField = false;
};

// Gliders (of runs that completed) not stopped on the field, of all, at one
// value of a varied key.
struct OutCount {
    std::uint64_t out = 0;
    std::uint64_t gliders = 0;
};

struct SweepTally {
    explicit SweepTally(std::size_t variedCount);

    std::uint64_t rows = 0;
    std::uint64_t runsSeen = 0;  // the highest run number seen, plus one
    std::uint64_t failedRuns = 0;
    std::uint64_t gliders = 0;  // rows of runs that completed
    std::uint64_t onField = 0;
    std::uint64_t touchdowns = 0;
    std::uint64_t runsBelowSeparation = 0;
    std::optional<double> closestGlider, closestTow;
    std::optional<double> aimOnFieldMax;  // of the landings on the field
    std::optional<double> aimMax;         // of every touchdown
    std::optional<double> nearestMax;     // of each glider's closest approach to anything
    RowSample<double> aimOnField{kQuantileSampleSize};
    RowSample<double> aim{kPictureSampleSize};
    RowSample<double> nearest{kPictureSampleSize};
    RowSample<TouchdownPoint> touchdownPoints{kPictureSampleSize};
    std::vector<std::map<double, OutCount>> outByValue;  // per varied key
    // Each class of landing_outcome.h apart, by its enumerator's value.
    std::array<std::uint64_t, 3> touchdownsOn{};
    std::array<std::uint64_t, 4> outcomes{};
    std::uint64_t oppositeTraffic = 0;  // gliders that met opposite-direction traffic

    // Where the rows stand: the glider's place in its run, and whether the
    // run was counted below the separation.
    std::optional<std::uint64_t> lastRun;
    std::size_t gliderInRun = 0;
    bool lastRunBelow = false;
};

// Rows come in run order, a run's rows together.
void AddRow(SweepTally& tally, const RunRow& row, double separationFeet);

// Adds the tally of a later part of the sweep (no run in both).
void MergeTally(SweepTally& into, const SweepTally& later);

struct SweepStatistics {
    std::uint64_t runs = 0;
    std::uint64_t failedRuns = 0;
    std::uint64_t gliders = 0;
    std::uint64_t onField = 0;
    Interval onFieldInterval;
    std::uint64_t touchdowns = 0;
    std::optional<double> aimMedian, aimP90, aimMax;  // of the landings on the field
    bool aimSampled = false;                          // the median and 90th percentile are a sample's
    std::optional<double> closestGlider, closestTow;
    std::uint64_t runsBelowSeparation = 0;
    std::array<std::uint64_t, 3> touchdownsOn{};
    std::array<std::uint64_t, 4> outcomes{};
    std::uint64_t oppositeTraffic = 0;
};

SweepStatistics StatisticsOf(const SweepTally& tally, std::uint64_t runs);

// The bins of a histogram chosen from its values, so that it shows their
// spread: bins of the round width (1, 2 or 5 times a power of ten) nearest
// the Freedman-Diaconis width (twice the interquartile range over the cube
// root of the count), from the smallest value to the largest, or to three
// interquartile ranges above the upper quartile when values lie further
// out (those are counted as `beyond`); `mark` (a threshold drawn on it)
// always lies within. At most kMostBins bins.
struct Histogram {
    double low = 0.0;
    double width = 1.0;
    std::vector<std::size_t> counts;  // from `low`, each `width` wide
    std::size_t beyond = 0;           // values past the last bin

    double High() const { return low + width * static_cast<double>(counts.size()); }
};

inline constexpr std::size_t kMostBins = 40;

// Nothing for no values.
std::optional<Histogram> HistogramOf(std::vector<double> values, std::optional<double> mark);

// The summary table printed at the end of a sweep.
std::vector<std::string> StatisticsTable(const SweepStatistics& statistics, double separationFeet);

// A row is an outlier when its glider did not stop on the field, ran off
// the runway or landed out, came closer than the separation to another
// aircraft, or met opposite-direction traffic.
bool IsOutlier(const RunRow& row, double separationFeet);

}  // namespace simhost
