// The end of a sweep or of a merge of its shards: the outliers and the
// statistics printed, summary.txt and sweep.png written, in the same bytes
// whichever of the two made them.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "scenario/scenario.h"
#include "sweep/sweep_outputs.h"
#include "sweep/sweep_plot.h"
#include "sweep/sweep_statistics.h"

namespace simhost {

struct SweepReport {
    SweepPlotSetup plot;  // the field, the varied keys, the separation, the title
    std::uint64_t runs = 0;
};

// The picture's title: the scenario's name and its file's name.
std::string SweepTitle(const std::string& scenarioFile, const Scenario& scenario);

// Prints the committed outliers.txt (each with the command that flies it
// again alone), reading it back line by line.
void PrintOutliers(const std::filesystem::path& file, std::FILE* out);

// Commits summary.txt and sweep.png and prints the statistics and what was
// written.
void FinishSweepReport(const SweepReport& report, const SweepTally& tally, SweepOutputs& outputs, std::FILE* out);

}  // namespace simhost
