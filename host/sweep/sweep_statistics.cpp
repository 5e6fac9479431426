#include "sweep/sweep_statistics.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <fmt/format.h>

namespace simhost {
namespace {

constexpr double kZ95 = 1.959963984540054;  // the normal quantile of 97.5 %

void KeepLeast(std::optional<double>& least, const std::optional<double>& value) {
    if (value && (!least || *value < *least)) least = value;
}

std::string Feet(const std::optional<double>& value) {
    return value ? fmt::format("{:.0f} ft", *value) : std::string("–");
}

bool Below(const std::optional<double>& distance, double separationFeet) {
    return distance && *distance < separationFeet;
}

}  // namespace

Interval WilsonInterval(std::size_t successes, std::size_t trials) {
    const auto n = static_cast<double>(trials);
    const double p = static_cast<double>(successes) / n;
    const double z2 = kZ95 * kZ95;
    const double denominator = 1.0 + z2 / n;
    const double centre = (p + z2 / (2.0 * n)) / denominator;
    const double half = kZ95 * std::sqrt(p * (1.0 - p) / n + z2 / (4.0 * n * n)) / denominator;
    return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

std::optional<double> Percentile(std::vector<double> values, double percent) {
    if (values.empty()) return std::nullopt;
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<std::size_t>(std::ceil(percent / 100.0 * static_cast<double>(values.size())));
    return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

bool IsOutlier(const RunRow& row, double separationFeet) {
    return row.landing != Landing::kField || Below(row.closestGliderFeet, separationFeet) ||
           Below(row.closestTowFeet, separationFeet);
}

SweepStatistics StatisticsOf(const std::vector<RunRow>& rows, std::size_t runs, double separationFeet) {
    SweepStatistics statistics;
    statistics.runs = runs;
    std::vector<double> aim;
    std::set<std::size_t> below;
    for (const RunRow& row : rows) {
        if (row.landing == Landing::kError) {
            ++statistics.failedRuns;
            continue;
        }
        ++statistics.gliders;
        if (row.landing == Landing::kField) ++statistics.onField;
        if (row.aimDistanceFeet) ++statistics.touchdowns;
        if (row.landing == Landing::kField && row.aimDistanceFeet) aim.push_back(*row.aimDistanceFeet);
        KeepLeast(statistics.closestGlider, row.closestGliderFeet);
        KeepLeast(statistics.closestTow, row.closestTowFeet);
        if (Below(row.closestGliderFeet, separationFeet) || Below(row.closestTowFeet, separationFeet)) {
            below.insert(row.run);
        }
    }
    if (statistics.gliders > 0) statistics.onFieldInterval = WilsonInterval(statistics.onField, statistics.gliders);
    statistics.aimMedian = Percentile(aim, 50.0);
    statistics.aimP90 = Percentile(aim, 90.0);
    statistics.aimMax = Percentile(aim, 100.0);
    statistics.runsBelowSeparation.assign(below.begin(), below.end());
    return statistics;
}

std::vector<std::string> StatisticsTable(const SweepStatistics& s, double separationFeet) {
    std::vector<std::string> lines;
    const auto add = [&lines](const std::string& what, const std::string& value) {
        lines.push_back(fmt::format("  {:<34} {}", what, value));
    };
    add("runs",
        s.failedRuns > 0 ? fmt::format("{} ({} ended in an error)", s.runs, s.failedRuns) : fmt::format("{}", s.runs));
    add("gliders flown", fmt::format("{}", s.gliders));
    if (s.gliders > 0) {
        add("landed on the field",
            fmt::format("{} of {}: {:.1f} % (95 % interval {:.1f} to {:.1f} %)", s.onField, s.gliders,
                        100.0 * static_cast<double>(s.onField) / static_cast<double>(s.gliders),
                        100.0 * s.onFieldInterval.low, 100.0 * s.onFieldInterval.high));
    }
    add("from the aim point (on the field)",
        fmt::format("median {}, 90th percentile {}, maximum {}", Feet(s.aimMedian), Feet(s.aimP90), Feet(s.aimMax)));
    add("closest approach",
        fmt::format("to another glider {}, to the tow aircraft {}", Feet(s.closestGlider), Feet(s.closestTow)));
    add(fmt::format("runs closer than {:.0f} ft", separationFeet), fmt::format("{}", s.runsBelowSeparation.size()));
    return lines;
}

}  // namespace simhost
