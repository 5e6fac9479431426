// simhost: loads the plug-in and flies a scenario.
#include <cstdio>
#include <exception>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "app/calendar_time.h"
#include "app/command_line.h"
#include "app/default_paths.h"
#include "app/run_outputs.h"
#include "common/toml_reader.h"
#include "common/console.h"
#include "output/summary_table.h"
#include "pictures/flight_recorder.h"
#include "pictures/picture_files.h"
#include "services/plugin_library.h"
#include "scenario/runner.h"
#include "scenario/scenario_parser.h"
#include "world/data_directory.h"

namespace {

constexpr int kRunFailed = 1;
constexpr int kBadInput = 2;
constexpr int kPluginRefused = 3;

int Fail(int status, const std::string& message) {
    std::fflush(stdout);
    fmt::print(stderr, "simhost: {}\n", message);
    return status;
}

void PrintSummary(const simhost::RunReport& report, const simhost::Scenario& scenario, simhost::Console& console) {
    console.WriteLine("");
    console.WriteLine(fmt::format("Summary: {:.0f} s flown in {} frames, {}.", report.simulatedSeconds, report.frames,
                                  report.endReason));
    for (const std::string& line : simhost::SummaryTable(report.gliders, scenario.startTimeOfDay)) {
        console.WriteLine(line);
    }
    if (report.gliders.empty()) console.WriteLine("(no glider was created)");
    if (!scenario.wind.Calm()) console.WriteLine(simhost::DescribeWind(scenario.wind) + ".");
    console.Flush();
}

// Writes the pictures of the run; false when one could not be written.
bool WritePictures(const simhost::FlightRecorder& recorder, const simhost::PictureOutputs& files,
                   simhost::Console& console, bool quiet) {
    const simhost::PicturesWritten result = simhost::WritePictures(recorder.Finish(), files);
    if (!quiet) {
        for (const std::string& line : result.written) console.WriteLine(line);
        console.Flush();
    }
    for (const std::string& error : result.errors) Fail(kRunFailed, error);
    return result.errors.empty();
}

// Commits the trace of a run that ended, unless a write to it failed (the
// run's error says so); false when it could not be committed.
bool CommitTrace(simhost::OutputFile* trace) {
    if (trace == nullptr || trace->Failed()) return trace == nullptr;
    try {
        trace->Commit();
        return true;
    } catch (const simhost::OutputError& error) {
        Fail(kRunFailed, error.what());
        return false;
    }
}

int Run(int argc, char** argv) {
    simhost::CommandLine line;
    if (const auto status = simhost::ParseCommandLine(argc, argv, line)) return *status;
    if (line.calendarTime) simhost::PinCalendarTime(static_cast<std::time_t>(*line.calendarTime));
    // The gusts follow the calendar time, as the plug-in's own draws do.
    const std::time_t calendarTime = line.calendarTime ? static_cast<std::time_t>(*line.calendarTime) : std::time(nullptr);

    simhost::RunOptions options;
    const auto data = line.data.empty() ? simhost::FindDataDirectory() : std::filesystem::path(line.data);
    if (!data) return Fail(kBadInput, "no data folder found; name one with --data");
    if (!std::filesystem::is_directory(*data / simhost::kPluginFilesFolder)) {
        return Fail(kBadInput, fmt::format("{} is not a data folder: it has no {}/ with the plug-in's window and model files",
                                           data->string(), simhost::kPluginFilesFolder));
    }
    options.dataDirectory = *data;
    const auto plugin = line.plugin.empty() ? simhost::FindBuiltPlugin() : std::filesystem::path(line.plugin);
    if (!plugin) return Fail(kPluginRefused, "no built plug-in library found; name one with --plugin");
    options.plugin = *plugin;
    options.strict = line.strict;
    options.everyNotice = line.verbose;
    options.traceEveryFrames = line.traceEvery;
    options.gustSeed = static_cast<std::uint32_t>(calendarTime);

    const std::string scenarioFile =
        line.scenario.empty() ? (options.dataDirectory / "scenarios" / "default.toml").string() : line.scenario;
    simhost::Scenario scenario;
    try {
        scenario = simhost::LoadScenarioFile(scenarioFile);
    } catch (const simhost::DocumentError& error) {
        return Fail(kBadInput, fmt::format("scenario refused:\n{}", error.what()));
    }

    std::optional<simhost::RunOutputs> outputs;
    try {
        outputs.emplace(line, std::vector<std::filesystem::path>{scenarioFile, options.plugin}, options.dataDirectory);
    } catch (const simhost::OutputError& error) {
        return Fail(kBadInput, error.what());
    }
    options.trace = outputs->Trace();
    const simhost::PictureOutputs pictures{outputs->Plot(), outputs->Replay()};
    const bool anyPicture = pictures.plot != nullptr || pictures.replay != nullptr;
    simhost::FlightRecorder recorder(
        {scenario.name.empty() ? scenarioFile : scenario.name, scenario.startTimeOfDay, line.calendarTime});
    if (anyPicture) options.observer = &recorder;

    simhost::Console console(stdout, !line.quiet);
    simhost::RunReport report;
    try {
        report = simhost::RunScenario(scenario, options, line.quiet ? nullptr : &console);
    } catch (const simhost::PluginLoadError& error) {
        return Fail(kPluginRefused, fmt::format("plug-in refused: {}", error.what()));
    } catch (const simhost::DocumentError& error) {
        return Fail(kBadInput, error.what());
    }
    PrintSummary(report, scenario, console);
    const bool traceWritten = CommitTrace(options.trace);
    const bool picturesWritten = !anyPicture || WritePictures(recorder, pictures, console, line.quiet);
    if (!line.quiet) {
        fmt::print(stderr, "simhost: {:.0f} simulated seconds in {:.3f} s of wall time (realtime factor {:.0f})\n",
                   report.simulatedSeconds, report.wallSeconds,
                   report.wallSeconds > 0.0 ? report.simulatedSeconds / report.wallSeconds : 0.0);
    }
    if (!report.completed) return Fail(kRunFailed, report.error);
    return traceWritten && picturesWritten ? 0 : kRunFailed;
}

}  // namespace

// Every failure ends here with its message and a non-zero status; the
// outputs not committed are removed as they go out of scope.
int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& error) {
        return Fail(kRunFailed, fmt::format("the run failed: {}", error.what()));
    } catch (...) {
        return Fail(kRunFailed, "the run failed with an unknown error");
    }
}
