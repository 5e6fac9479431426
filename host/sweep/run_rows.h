// The rows of runs.csv: one per glider per run, what a sweep's statistics
// and picture are made from. A row reads back from its text as it was.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "observe/landing_outcome.h"
#include "scenario/runner.h"
#include "sweep/separation_watch.h"

namespace simhost {

// Where a glider's flight ended: stopped on the airfield, stopped off it,
// still going when the run ended, or the run ended in an error.
enum class Landing { kField, kOut, kNone, kError };

struct RunRow {
    std::size_t run = 0;
    std::int64_t calendarTime = 0;
    std::vector<double> varied;  // in the order of the sweep's variations
    std::string glider;
    std::string model;
    std::optional<double> towSeconds;
    std::optional<double> releaseHeightFeet;
    std::optional<double> freeFlightSeconds;
    std::optional<double> touchdownNorth;  // arc-seconds
    std::optional<double> touchdownEast;
    std::optional<double> aimDistanceFeet;
    std::optional<double> rollOutFeet;
    Landing landing = Landing::kNone;
    std::optional<double> stopNorth;
    std::optional<double> stopEast;
    std::optional<double> closestGliderFeet;
    std::optional<double> closestTowFeet;
    // How a pilot names the landing (landing_outcome.h), and how it came
    // down: the heading against the runway end's (positive: right of it),
    // the ground speed, the straight distance from touchdown to stop (the
    // roll-out above is the path rolled).
    std::optional<TouchdownPlace> touchdownOn;
    std::optional<LandingOutcome> outcome;
    std::optional<double> touchdownHeadingOffDegrees;
    std::optional<double> touchdownGroundSpeedKnots;
    std::optional<double> rollOutStraightFeet;
    // The least distance to opposite-direction traffic, and whom it met.
    std::optional<double> oppositeTrafficFeet;
    std::string oppositeTrafficWith;
};

// The header line, with one column per varied key.
std::string RunRowHeader(const std::vector<std::string>& variedKeys);

std::string RunRowText(const RunRow& row);

// Throws std::invalid_argument for a line that is no row of `variedCount`
// varied values.
RunRow ParseRunRow(const std::string& line, std::size_t variedCount);

// The rows of one run: one per glider the run created, in creation order;
// one row of Landing::kError for a run that ended in an error.
std::vector<RunRow> RowsOfRun(const RunReport& report, const SeparationWatch& watch, std::size_t run,
                              std::int64_t calendarTime, const std::vector<double>& varied);

const char* LandingName(Landing landing);

}  // namespace simhost
