#include "sweep/sweep_statistics.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace simhost {
namespace {

constexpr double kZ95 = 1.959963984540054;  // the normal quantile of 97.5 %

void KeepLeast(std::optional<double>& least, const std::optional<double>& value) {
    if (value && (!least || *value < *least)) least = value;
}

void KeepLargest(std::optional<double>& largest, const std::optional<double>& value) {
    if (value && (!largest || *value > *largest)) largest = value;
}

std::string Feet(const std::optional<double>& value) {
    return value ? fmt::format("{:.0f} ft", *value) : std::string("–");
}

bool Below(const std::optional<double>& distance, double separationFeet) {
    return distance && *distance < separationFeet;
}

// The closest approach of a glider to any other aircraft.
std::optional<double> NearestApproach(const RunRow& row) {
    std::optional<double> nearest = row.closestGliderFeet;
    KeepLeast(nearest, row.closestTowFeet);
    return nearest;
}

void CountOut(SweepTally& tally, const RunRow& row) {
    const std::size_t count = std::min(tally.outByValue.size(), row.varied.size());
    for (std::size_t i = 0; i < count; ++i) {
        OutCount& at = tally.outByValue[i][row.varied[i]];
        ++at.gliders;
        if (row.landing != Landing::kField) ++at.out;
    }
}

void SampleRow(SweepTally& tally, const RunRow& row, std::uint64_t place) {
    if (row.aimDistanceFeet) {
        tally.aim.Add(place, *row.aimDistanceFeet);
        KeepLargest(tally.aimMax, row.aimDistanceFeet);
        if (row.landing == Landing::kField) {
            tally.aimOnField.Add(place, *row.aimDistanceFeet);
            KeepLargest(tally.aimOnFieldMax, row.aimDistanceFeet);
        }
    }
    if (const std::optional<double> nearest = NearestApproach(row)) {
        tally.nearest.Add(place, *nearest);
        KeepLargest(tally.nearestMax, nearest);
    }
    if (row.touchdownNorth && row.touchdownEast) {
        tally.touchdownPoints.Add(place, {*row.touchdownNorth, *row.touchdownEast, row.stopNorth, row.stopEast,
                                          row.landing == Landing::kField});
    }
}

}  // namespace

Interval WilsonInterval(std::uint64_t successes, std::uint64_t trials) {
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

namespace {

// The round width (1, 2 or 5 times a power of ten) nearest above `raw`.
double RoundWidthAbove(double raw) {
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double step : {1.0, 2.0, 5.0}) {
        if (step * power >= raw * (1.0 - 1e-9)) return step * power;
    }
    return 10.0 * power;
}

// The value at a fraction of the sorted values, between ranks.
double Quantile(const std::vector<double>& sorted, double fraction) {
    const double at = fraction * static_cast<double>(sorted.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(at));
    const std::size_t above = std::min(below + 1, sorted.size() - 1);
    return sorted[below] + (sorted[above] - sorted[below]) * (at - static_cast<double>(below));
}

// The round width nearest `raw`, by ratio.
double RoundWidthNear(double raw) {
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    double nearest = power;
    for (const double step : {2.0, 5.0, 10.0}) {
        if (std::abs(std::log(step * power / raw)) < std::abs(std::log(nearest / raw))) nearest = step * power;
    }
    return nearest;
}

}  // namespace

std::optional<Histogram> HistogramOf(std::vector<double> values, std::optional<double> mark) {
    if (values.empty()) return std::nullopt;
    std::sort(values.begin(), values.end());
    const double q1 = Quantile(values, 0.25);
    const double q3 = Quantile(values, 0.75);
    const double spread = q3 - q1;
    double low = values.front();
    double high = values.back();
    if (spread > 0.0) high = std::min(high, q3 + 3.0 * spread);
    if (mark) {
        low = std::min(low, *mark);
        high = std::max(high, *mark);
    }
    const double span = std::max(high - low, 1e-9);
    const double freedmanDiaconis = 2.0 * spread / std::cbrt(static_cast<double>(values.size()));
    double width = RoundWidthNear(freedmanDiaconis > 0.0 ? freedmanDiaconis : span / 24.0);
    width = std::max(width, RoundWidthAbove(span / static_cast<double>(kMostBins - 1)));
    Histogram histogram;
    histogram.low = std::floor(low / width) * width;
    histogram.width = width;
    const auto bins = static_cast<std::size_t>(std::floor((high - histogram.low) / width)) + 1;
    histogram.counts.assign(std::min(bins, kMostBins), 0);
    for (const double value : values) {
        const double bin = std::floor((value - histogram.low) / width);
        if (bin >= static_cast<double>(histogram.counts.size())) {
            ++histogram.beyond;
        } else {
            ++histogram.counts[static_cast<std::size_t>(std::max(bin, 0.0))];
        }
    }
    return histogram;
}

bool IsOutlier(const RunRow& row, double separationFeet) {
    const bool offTheRunway = row.outcome == LandingOutcome::kRunwayExcursion ||
                              row.outcome == LandingOutcome::kLandedOut;
    return row.landing != Landing::kField || offTheRunway || Below(row.closestGliderFeet, separationFeet) ||
           Below(row.closestTowFeet, separationFeet) || row.oppositeTrafficFeet.has_value();
}

SweepTally::SweepTally(std::size_t variedCount) : outByValue(variedCount) {}

void AddRow(SweepTally& tally, const RunRow& row, double separationFeet) {
    const bool sameRun = tally.lastRun && *tally.lastRun == row.run;
    tally.gliderInRun = sameRun ? tally.gliderInRun + 1 : 0;
    if (!sameRun) tally.lastRunBelow = false;
    tally.lastRun = row.run;
    ++tally.rows;
    tally.runsSeen = std::max<std::uint64_t>(tally.runsSeen, row.run + 1);
    if (row.landing == Landing::kError) {
        ++tally.failedRuns;
        return;
    }
    ++tally.gliders;
    if (row.landing == Landing::kField) ++tally.onField;
    if (row.aimDistanceFeet) ++tally.touchdowns;
    if (row.touchdownOn) ++tally.touchdownsOn[static_cast<std::size_t>(*row.touchdownOn)];
    if (row.outcome) ++tally.outcomes[static_cast<std::size_t>(*row.outcome)];
    if (row.oppositeTrafficFeet) ++tally.oppositeTraffic;
    KeepLeast(tally.closestGlider, row.closestGliderFeet);
    KeepLeast(tally.closestTow, row.closestTowFeet);
    if (!tally.lastRunBelow &&
        (Below(row.closestGliderFeet, separationFeet) || Below(row.closestTowFeet, separationFeet))) {
        tally.lastRunBelow = true;
        ++tally.runsBelowSeparation;
    }
    CountOut(tally, row);
    SampleRow(tally, row, SamplePlace(row.run, tally.gliderInRun));
}

void MergeTally(SweepTally& into, const SweepTally& later) {
    into.rows += later.rows;
    into.runsSeen = std::max(into.runsSeen, later.runsSeen);
    into.failedRuns += later.failedRuns;
    into.gliders += later.gliders;
    into.onField += later.onField;
    into.touchdowns += later.touchdowns;
    into.runsBelowSeparation += later.runsBelowSeparation;
    for (std::size_t i = 0; i < into.touchdownsOn.size(); ++i) into.touchdownsOn[i] += later.touchdownsOn[i];
    for (std::size_t i = 0; i < into.outcomes.size(); ++i) into.outcomes[i] += later.outcomes[i];
    into.oppositeTraffic += later.oppositeTraffic;
    KeepLeast(into.closestGlider, later.closestGlider);
    KeepLeast(into.closestTow, later.closestTow);
    KeepLargest(into.aimOnFieldMax, later.aimOnFieldMax);
    KeepLargest(into.aimMax, later.aimMax);
    KeepLargest(into.nearestMax, later.nearestMax);
    into.aimOnField.Merge(later.aimOnField);
    into.aim.Merge(later.aim);
    into.nearest.Merge(later.nearest);
    into.touchdownPoints.Merge(later.touchdownPoints);
    for (std::size_t i = 0; i < std::min(into.outByValue.size(), later.outByValue.size()); ++i) {
        for (const auto& [value, count] : later.outByValue[i]) {
            OutCount& at = into.outByValue[i][value];
            at.out += count.out;
            at.gliders += count.gliders;
        }
    }
    into.lastRun = later.lastRun ? later.lastRun : into.lastRun;
    into.gliderInRun = later.gliderInRun;
    into.lastRunBelow = later.lastRunBelow;
}

SweepStatistics StatisticsOf(const SweepTally& tally, std::uint64_t runs) {
    SweepStatistics statistics;
    statistics.runs = runs;
    statistics.failedRuns = tally.failedRuns;
    statistics.gliders = tally.gliders;
    statistics.onField = tally.onField;
    statistics.touchdowns = tally.touchdowns;
    if (tally.gliders > 0) statistics.onFieldInterval = WilsonInterval(tally.onField, tally.gliders);
    const std::vector<double> aim = tally.aimOnField.Values();
    statistics.aimMedian = Percentile(aim, 50.0);
    statistics.aimP90 = Percentile(aim, 90.0);
    statistics.aimMax = tally.aimOnFieldMax;
    statistics.aimSampled = !tally.aimOnField.Exact();
    statistics.closestGlider = tally.closestGlider;
    statistics.closestTow = tally.closestTow;
    statistics.runsBelowSeparation = tally.runsBelowSeparation;
    statistics.touchdownsOn = tally.touchdownsOn;
    statistics.outcomes = tally.outcomes;
    statistics.oppositeTraffic = tally.oppositeTraffic;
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
    add("touched down", fmt::format("on the runway {}, on the airfield beside it {}, outside the airfield {}",
                                    s.touchdownsOn[0], s.touchdownsOn[1], s.touchdownsOn[2]));
    add("landings", fmt::format("stopped on the runway {}, ran off the runway {}, stopped on the airfield {}, "
                                "landed out {}",
                                s.outcomes[0], s.outcomes[1], s.outcomes[2], s.outcomes[3]));
    add("from the aim point (on the field)",
        fmt::format("median {}, 90th percentile {}, maximum {}{}", Feet(s.aimMedian), Feet(s.aimP90), Feet(s.aimMax),
                    s.aimSampled ? fmt::format(" (the median and 90th percentile of a sample of {} landings)",
                                               kQuantileSampleSize)
                                 : std::string()));
    add("closest approach",
        fmt::format("to another glider {}, to the tow aircraft {}", Feet(s.closestGlider), Feet(s.closestTow)));
    add(fmt::format("runs closer than {:.0f} ft", separationFeet), fmt::format("{}", s.runsBelowSeparation));
    add("opposite-direction traffic", fmt::format("{} gliders", s.oppositeTraffic));
    return lines;
}

}  // namespace simhost
