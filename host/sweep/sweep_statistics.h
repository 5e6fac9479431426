// What a sweep's rows say together: how often the gliders land on the
// field, how far from the aim point, how close they come to one another
// and to the tow aircraft.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sweep/run_rows.h"

namespace simhost {

struct Interval {
    double low = 0.0;
    double high = 0.0;
};

// The 95 % Wilson score interval of a proportion of `successes` in `trials`
// (trials > 0).
Interval WilsonInterval(std::size_t successes, std::size_t trials);

// The nearest-rank percentile (0 < percent <= 100) of the values; nothing
// for no values.
std::optional<double> Percentile(std::vector<double> values, double percent);

struct SweepStatistics {
    std::size_t runs = 0;
    std::size_t failedRuns = 0;
    std::size_t gliders = 0;  // rows of runs that completed
    std::size_t onField = 0;
    Interval onFieldInterval;
    std::size_t touchdowns = 0;
    std::optional<double> aimMedian, aimP90, aimMax;  // of the landings on the field
    std::optional<double> closestGlider, closestTow;
    std::vector<std::size_t> runsBelowSeparation;  // in run order
};

SweepStatistics StatisticsOf(const std::vector<RunRow>& rows, std::size_t runs, double separationFeet);

// The summary table printed at the end of a sweep.
std::vector<std::string> StatisticsTable(const SweepStatistics& statistics, double separationFeet);

// A row is an outlier when its glider did not stop on the field or came
// closer than the separation to another aircraft.
bool IsOutlier(const RunRow& row, double separationFeet);

}  // namespace simhost
