#include "sweep/sweep_report.h"

#include <fstream>

#include <fmt/format.h>

namespace simhost {

std::string SweepTitle(const std::string& scenarioFile, const Scenario& scenario) {
    const std::string file = std::filesystem::path(scenarioFile).filename().string();
    return scenario.name.empty() ? file : fmt::format("{} ({})", scenario.name, file);
}

void PrintOutliers(const std::filesystem::path& file, std::FILE* out) {
    std::ifstream lines(file);
    bool first = true;
    for (std::string line; std::getline(lines, line);) {
        if (first) fmt::print(out, "\nOutliers (each with the command that flies it again alone):\n");
        first = false;
        fmt::print(out, "  {}\n", line);
    }
}

void FinishSweepReport(const SweepReport& report, const SweepTally& tally, SweepOutputs& outputs, std::FILE* out) {
    const std::vector<std::string> lines = StatisticsTable(StatisticsOf(tally, report.runs),
                                                           report.plot.separationFeet);
    for (const std::string& line : lines) {
        fmt::print(out, "{}\n", line);
        outputs.summary->Write(line);
        outputs.summary->Write("\n");
    }
    outputs.summary->Commit();
    DrawSweepPlot(report.plot, tally, *outputs.picture);
    fmt::print(out, "\nWritten: {}, {}, {}, {}\n", outputs.runs->Target().string(), outputs.outliers->Target().string(),
               outputs.summary->Target().string(), outputs.picture->Target().string());
}

}  // namespace simhost
