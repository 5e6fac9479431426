// `simhost sweep`: flies a scenario many times, each run pinned by its own
// calendar time and flown in a process of its own (the plug-in keeps its
// state in the library, and the calendar time it sees is the process's),
// several processes at once; then writes runs.csv, prints the statistics
// and the outliers with the command that flies each one again alone, and
// draws sweep.png.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "scenario/runner.h"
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
    RunOptions run;  // the plug-in and the data folder of every run
    // Pins the calendar time the plug-in sees in this process.
    std::function<void(std::int64_t)> pinCalendarTime;
    // The command that flies one run alone, without its calendar time and
    // settings: the program and the scenario (and --data, --plugin if given).
    std::vector<std::string> replayCommand;
};

// The closest approach below which a run is listed, in feet.
inline constexpr double kDefaultSeparationFeet = 150.0;

// Throws DocumentError for a scenario (or a varied value) the parser
// refuses, OutputError or PictureError for an output it cannot write. Returns 0
// when every run completed, 1 when one ended in an error.
int RunSweep(const SweepSetup& setup, std::FILE* out, std::FILE* progress);

// One argument of a shell command, quoted when it needs it.
std::string ShellWord(const std::string& word);

}  // namespace simhost
