// sweep.png: the touchdown points over the runways, histograms of the
// distance from the aim point and of the closest approach, and the
// land-out rate against each varied value.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "common/output_file.h"
#include "sweep/sweep_statistics.h"
#include "world/airfield.h"

namespace simhost {

struct SweepPlotSetup {
    Airfield airfield;
    std::vector<std::string> variedKeys;
    double separationFeet = 0.0;
    std::string title;
};

// Draws the picture of a sweep's tally into the file (opened before the
// first run), and commits it. Throws OutputError or PictureError when the
// file cannot be written.
void DrawSweepPlot(const SweepPlotSetup& setup, const SweepTally& tally, OutputFile& file);

}  // namespace simhost
