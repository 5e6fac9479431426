// simhost's realtime factor: flies the default scenario in-process a few
// times without and with the CSV trace and prints simulated seconds per
// second of wall time and of CPU time (the median run and the spread from
// the slowest run to the fastest).
//
//   simhost_bench [RUNS] [SCENARIO]
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "common/calendar_clock.h"
#include "common/output_file.h"
#include "scenario/runner.h"
#include "scenario/scenario_parser.h"
#include "world/home_airfield.h"

namespace {

struct Measurement {
    double simulated = 0.0;
    double wall = 0.0;
    double cpu = 0.0;
};

double CpuSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

Measurement FlyOnce(const simhost::Scenario& scenario, const simhost::RunOptions& options) {
    const double cpuBefore = CpuSeconds();
    const simhost::RunReport report = simhost::RunScenario(scenario, options, nullptr);
    const double cpu = CpuSeconds() - cpuBefore;
    if (!report.completed) {
        fmt::print(stderr, "simhost_bench: the run failed: {}\n", report.error);
        std::exit(1);
    }
    return {report.simulatedSeconds, report.wallSeconds, cpu};
}

void Report(const char* label, std::vector<Measurement> runs) {
    const auto factor = [](double simulated, double seconds) { return seconds > 0.0 ? simulated / seconds : 0.0; };
    std::vector<double> wall;
    std::vector<double> cpu;
    for (const Measurement& run : runs) {
        wall.push_back(factor(run.simulated, run.wall));
        cpu.push_back(factor(run.simulated, run.cpu));
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    fmt::print(
        "{:<14} {:>8.0f} s simulated  realtime factor (wall) median {:>7.0f} spread {:>7.0f} to {:>7.0f}"
        "   (CPU) median {:>7.0f} spread {:>7.0f} to {:>7.0f}\n",
        label, runs.front().simulated, wall[wall.size() / 2], wall.front(), wall.back(), cpu[cpu.size() / 2],
        cpu.front(), cpu.back());
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::string scenarioFile = argc > 2 ? argv[2]
                                              : std::string(SIMHOST_BENCH_DATA_DIR) + "/scenarios/default.toml";
    // The same flight every run.
    simhost::PinCalendarTime(1700000000);
    const simhost::Scenario scenario = simhost::LoadScenarioFile(scenarioFile,
                                                                 simhost::LoadAirfields(SIMHOST_BENCH_DATA_DIR));
    simhost::RunOptions options;
    options.plugin = SIMHOST_BENCH_PLUGIN;
    options.dataDirectory = SIMHOST_BENCH_DATA_DIR;
    options.strict = true;

    fmt::print("simhost realtime factor: {} ({} runs each)\n", scenarioFile, runs);
    std::vector<Measurement> plain;
    plain.reserve(static_cast<std::size_t>(runs));
    for (int i = 0; i < runs; ++i) plain.push_back(FlyOnce(scenario, options));
    Report("without trace", plain);

    const std::filesystem::path trace = std::filesystem::temp_directory_path() / "simhost_bench_trace.csv";
    std::vector<Measurement> traced;
    traced.reserve(static_cast<std::size_t>(runs));
    for (int i = 0; i < runs; ++i) {
        simhost::OutputFile file(trace);
        options.trace = &file;
        traced.push_back(FlyOnce(scenario, options));
        file.Commit();
    }
    Report("with trace", traced);
    fmt::print("trace: {:.1f} MB per run (every frame)\n",
               static_cast<double>(std::filesystem::file_size(trace)) / 1e6);
    std::filesystem::remove(trace);
    return 0;
}
