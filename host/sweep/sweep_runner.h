// `simhost sweep`: flies a scenario many times, each run pinned by its own
// calendar time and flown in a process of its own (the plug-in keeps its
// state in the library, and the calendar time it sees is the process's),
// several processes at once. The rows go to runs.csv in run order as the
// runs finish, and through a tally of fixed size, so that a sweep of any
// length runs in the same memory; at the end it prints the outliers (with
// the command that flies each one again alone) and the statistics, and
// writes summary.txt and sweep.png.
//
// With a shard (--shard I/N) it flies only that part of the runs and
// leaves, beside the part's runs.csv and outliers.txt, the state that
// `simhost sweep-merge` merges (sweep/sweep_merge.h).
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "scenario/runner.h"
#include "sweep/shard.h"
#include "sweep/sweep_state.h"
#include "sweep/variation.h"

namespace simhost {

struct SweepSetup {
    std::string scenarioFile;
    std::size_t runs = 100;
    std::int64_t firstCalendarTime = 0;
    unsigned jobs = 1;
    std::vector<Variation> variations;
    std::filesystem::path outDir;
    double separationFeet = 0.0;
    std::optional<Shard> shard;  // nothing: the whole sweep
    RunOptions run;              // the plug-in and the data folder of every run
    // Pins the calendar time the plug-in sees in this process.
    std::function<void(std::int64_t)> pinCalendarTime;
    // The command that flies one run alone, without its calendar time and
    // settings: the program and the scenario (and --data, --plugin if given).
    std::vector<std::string> replayCommand;
};

// The closest approach below which a run is listed, in feet.
inline constexpr double kDefaultSeparationFeet = 150.0;

// The most runs one sweep may have.
inline constexpr std::size_t kMostRuns = 1000000000;

// Throws DocumentError for a scenario (or a varied value) the parser
// refuses and std::invalid_argument for an --out that cannot take the
// outputs, both before the first run; OutputError or PictureError for an
// output that fails later. Returns 0 when every run completed, 1 when one
// ended in an error.
int RunSweep(const SweepSetup& setup, std::FILE* out, std::FILE* progress);

// What makes the shards of a sweep parts of the same one.
SweepIdentity IdentityOf(const SweepSetup& setup);

// One argument of a shell command, quoted when it needs it.
std::string ShellWord(const std::string& word);

}  // namespace simhost
