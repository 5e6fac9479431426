// simhost: loads the plug-in and flies a scenario.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <optional>
#include <thread>
#include <vector>

#include <unistd.h>

#include <fmt/format.h>

#include "app/command_line.h"
#include "app/default_paths.h"
#include "app/run_outputs.h"
#include "common/calendar_clock.h"
#include "common/console.h"
#include "common/interrupt_cleanup.h"
#include "common/output_targets.h"
#include "common/toml_reader.h"
#include "flightgear/fg_run.h"
#include "geo/geo_files.h"
#include "live/live_run.h"
#include "output/summary_table.h"
#include "pictures/picture_conventions.h"
#include "pictures/picture_files.h"
#include "record/flight_recorder.h"
#include "scenario/runner.h"
#include "scenario/scenario_parser.h"
#include "services/plugin_library.h"
#include "sweep/run_rows.h"
#include "sweep/separation_watch.h"
#include "sweep/shard.h"
#include "sweep/sweep_merge.h"
#include "sweep/sweep_outputs.h"
#include "sweep/sweep_runner.h"
#include "world/data_directory.h"
#include "world/home_airfield.h"

namespace {

constexpr int kRunFailed = 1;
constexpr int kBadInput = 2;
constexpr int kPluginRefused = 3;
constexpr int kNotServed = 4;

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

// Shows what a writer of the run's files wrote (unless quiet) and reports
// its errors; false when there was one.
template <class Written>
bool ReportWritten(const Written& result, simhost::Console& console, bool quiet) {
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

std::filesystem::path LivePageDirectory(const simhost::CommandLine& line) {
    return line.livePage.empty() ? simhost::DefaultLivePageDirectory() : std::filesystem::path(line.livePage);
}

std::filesystem::path ThreeDirectory(const simhost::CommandLine& line) {
    return line.three.empty() ? simhost::DefaultThreeDirectory() : std::filesystem::path(line.three);
}

// Every file the run reads besides the data folder: `named` (the scenario,
// the plug-in), the program itself and, live, the page's files. No output
// may overwrite one.
std::vector<std::filesystem::path> InputsOfRun(const simhost::CommandLine& line,
                                               std::vector<std::filesystem::path> named) {
    if (const std::filesystem::path program = simhost::ExecutablePath(); !program.empty()) named.push_back(program);
    if (line.live) {
        for (std::filesystem::path& file : simhost::PageAssetFiles(LivePageDirectory(line), ThreeDirectory(line))) {
            named.push_back(std::move(file));
        }
    }
    return named;
}

// The files standard output and error go to, which no output may replace
// (`simhost --trace t.csv > t.csv` would lose the timeline).
std::vector<simhost::StreamFile> StandardStreamFiles() {
    std::vector<simhost::StreamFile> files;
    for (const auto& [descriptor, what] : {std::pair<int, const char*>{1, "standard output"}, {2, "standard error"}}) {
        if (std::filesystem::path file = simhost::StandardStreamFile(descriptor); !file.empty()) {
            files.push_back({what, std::move(file)});
        }
    }
    return files;
}

// The files and the folder a run writes as it ends, as the live page names
// them once the run has ended.
std::vector<std::string> OutputsAskedFor(const simhost::CommandLine& line) {
    std::vector<std::string> outputs;
    for (const std::string* path : {&line.trace, &line.plot, &line.replay, &line.runsCsv, &line.kml, &line.igc}) {
        if (!path->empty()) outputs.push_back(std::filesystem::absolute(*path).string());
    }
    return outputs;
}

simhost::RunReport RunLive(const simhost::CommandLine& line, const simhost::Scenario& scenario,
                           const simhost::RunOptions& options, simhost::Console* console) {
    simhost::LiveSettings settings;
    settings.server.address = line.listen;
    settings.server.port = static_cast<std::uint16_t>(line.port);
    settings.server.allowControl = line.allowControl;
    settings.pageDirectory = LivePageDirectory(line);
    settings.threeDirectory = ThreeDirectory(line);
    settings.autopilot = line.autopilot;
    settings.outputs = OutputsAskedFor(line);
    const simhost::LiveReport live = simhost::RunLive(
        scenario, options, settings, console, [](const std::string& address) {
            // The address goes out even with --quiet: without it the run is of no use.
            fmt::print("simhost: open {} (Ctrl+C or the page's Stop ends the run)\n", address);
            std::fflush(stdout);
        });
    fmt::print(stderr, "simhost: live run of {} frames: {} late, {} dropped\n", live.frames, live.lateFrames,
               live.droppedFrames);
    return live.run;
}

simhost::RunReport RunFlightGear(const simhost::CommandLine& line, const simhost::Scenario& scenario,
                                 const simhost::RunOptions& options, simhost::Console* console) {
    const simhost::FlightGearLine& fg = line.flightgear;
    simhost::flightgear::FlightGearSettings settings;
    settings.address = fg.address;
    settings.listen = fg.listen;
    settings.outputPort = static_cast<std::uint16_t>(fg.outputPort);
    settings.inputPort = static_cast<std::uint16_t>(fg.inputPort);
    settings.propertyPort = static_cast<std::uint16_t>(fg.propertyPort);
    settings.callsign = fg.callsign;
    settings.airport = fg.airport;
    settings.aircraftType = fg.aircraftType;
    settings.fgRoot = fg.fgRoot;
    settings.fgelev = fg.fgelev;
    settings.waitForFlightGear = std::chrono::seconds(fg.waitSeconds);
    const simhost::flightgear::FlightGearReport report = simhost::flightgear::RunFlightGear(scenario, options, settings,
                                                                                            console);
    fmt::print(stderr,
               "simhost: FlightGear run of {} frames ({} late): {} messages of the user's aircraft taken, {} ignored, "
               "{} glider messages sent ({} refused)\n",
               report.frames, report.lateFrames, report.messagesIn, report.ignored, report.messagesOut,
               report.sendFailures);
    return report.run;
}

// Finds the data folder and the plug-in; the exit status when one is missing.
std::optional<int> FindInputs(const simhost::CommandLine& line, simhost::RunOptions& options) {
    const auto data = line.data.empty() ? simhost::FindDataDirectory() : std::filesystem::path(line.data);
    if (!data) return Fail(kBadInput, "no data folder found; name one with --data");
    if (!std::filesystem::is_directory(*data / simhost::kPluginFilesFolder)) {
        return Fail(kBadInput,
                    fmt::format("{} is not a data folder: it has no {}/ with the plug-in's window and model files",
                                data->string(), simhost::kPluginFilesFolder));
    }
    options.dataDirectory = *data;
    const auto plugin = line.plugin.empty() ? simhost::FindBuiltPlugin() : std::filesystem::path(line.plugin);
    if (!plugin) return Fail(kPluginRefused, "no built plug-in library found; name one with --plugin");
    options.plugin = *plugin;
    return std::nullopt;
}

std::vector<simhost::ScenarioSetting> SettingsOf(const std::vector<std::string>& texts) {
    std::vector<simhost::ScenarioSetting> settings;
    settings.reserve(texts.size());
    for (const std::string& text : texts) settings.push_back(simhost::ParseScenarioSetting(text));
    return settings;
}

// Writes the run's rows as a sweep writes runs.csv; false when it could not.
bool WriteRunsCsv(simhost::OutputFile* file, const simhost::RunReport& report, const simhost::SeparationWatch& watch,
                  std::int64_t calendarTime, const std::vector<simhost::ScenarioSetting>& settings) {
    if (file == nullptr) return true;
    std::vector<std::string> keys;
    std::vector<double> values;
    for (const simhost::ScenarioSetting& setting : settings) {
        keys.push_back(setting.key);
        values.push_back(setting.value);
    }
    try {
        file->Write(simhost::RunRowHeader(keys) + "\n");
        for (const simhost::RunRow& row : simhost::RowsOfRun(report, watch, 0, calendarTime, values)) {
            file->Write(simhost::RunRowText(row) + "\n");
        }
        file->Commit();
        return true;
    } catch (const simhost::OutputError& error) {
        Fail(kRunFailed, error.what());
        return false;
    }
}

unsigned Cores() {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 0 ? cores : 1;
}

int Sweep(const simhost::CommandLine& line, const char* program) {
    simhost::SweepSetup setup;
    if (const auto status = FindInputs(line, setup.run)) return *status;
    const simhost::SweepLine& sweep = line.sweep;
    setup.scenarioFile = sweep.scenario;
    setup.runs = sweep.runs;
    setup.firstCalendarTime = sweep.firstCalendarTime.value_or(static_cast<std::int64_t>(std::time(nullptr)));
    setup.jobs = sweep.jobs > 0 ? sweep.jobs : Cores();
    for (const std::string& text : sweep.vary) setup.variations.push_back(simhost::ParseVariation(text));
    setup.outDir = sweep.out;
    setup.separationFeet = sweep.separationFeet;
    if (!sweep.shard.empty()) setup.shard = simhost::ParseShard(sweep.shard);
    setup.pinCalendarTime = [](std::int64_t seconds) { simhost::PinCalendarTime(static_cast<std::time_t>(seconds)); };
    setup.replayCommand = {program, sweep.scenario};
    if (!line.data.empty()) setup.replayCommand.insert(setup.replayCommand.end(), {"--data", line.data});
    if (!line.plugin.empty()) setup.replayCommand.insert(setup.replayCommand.end(), {"--plugin", line.plugin});
    simhost::OutputTargets targets(InputsOfRun(line, {sweep.scenario, setup.run.plugin}), setup.run.dataDirectory);
    for (const char* name : {simhost::kRunsFile, simhost::kOutliersFile, simhost::kSummaryFile, simhost::kPictureFile,
                             simhost::kSweepStateFile}) {
        if (const auto clash = targets.Claim("--out", setup.outDir / name)) return Fail(kBadInput, *clash);
    }
    try {
        return simhost::RunSweep(setup, stdout, isatty(STDERR_FILENO) ? stderr : nullptr);
    } catch (const simhost::DocumentError& error) {
        return Fail(kBadInput, fmt::format("scenario refused:\n{}", error.what()));
    } catch (const std::invalid_argument& error) {
        return Fail(kBadInput, error.what());
    }
}

int SweepMerge(const simhost::SweepMergeLine& merge) {
    std::vector<std::filesystem::path> folders(merge.shards.begin(), merge.shards.end());
    const std::filesystem::path out = merge.out;
    std::vector<std::filesystem::path> inputs;
    for (const std::filesystem::path& folder : folders) {
        for (const char* name : {simhost::kRunsFile, simhost::kOutliersFile, simhost::kSweepStateFile}) {
            inputs.push_back(folder / name);
        }
    }
    simhost::OutputTargets targets(inputs, {});
    for (const char* name :
         {simhost::kRunsFile, simhost::kOutliersFile, simhost::kSummaryFile, simhost::kPictureFile}) {
        if (const auto clash = targets.Claim("--out", out / name)) return Fail(kBadInput, *clash);
    }
    try {
        return simhost::MergeSweep(folders, out, stdout);
    } catch (const simhost::DocumentError& error) {
        return Fail(kBadInput, fmt::format("scenario refused:\n{}", error.what()));
    } catch (const std::invalid_argument& error) {
        return Fail(kBadInput, error.what());
    }
}

// Why the run cannot write the geographic files asked for (its field has
// no place on the Earth), or nothing.
std::optional<std::string> GeoFilesProblem(const simhost::CommandLine& line, const simhost::Scenario& scenario,
                                           const simhost::AirfieldDatabase& airfields) {
    if (line.igc.empty() && line.kml.empty()) return std::nullopt;
    return simhost::GeoFilesProblem(*simhost::FindHomeAirfield(airfields, scenario.airfield));
}

int Run(int argc, char** argv) {
    simhost::CommandLine line;
    if (const auto status = simhost::ParseCommandLine(argc, argv, line)) return *status;
    // Live mode and the FlightGear host end on SIGINT, SIGTERM and SIGHUP
    // with their outputs written; other signals remove them.
    simhost::RemoveFilesOnSignals(line.live || line.flightgear.chosen ? simhost::SignalsHandled::kAllButStops
                                                                      : simhost::SignalsHandled::kAll);
    if (line.sweep.chosen) return Sweep(line, argv[0]);
    if (line.sweepMerge.chosen) return SweepMerge(line.sweepMerge);
    if (line.calendarTime) simhost::PinCalendarTime(static_cast<std::time_t>(*line.calendarTime));
    // The gusts follow the calendar time, as the plug-in's own draws do.
    const std::time_t calendarTime = simhost::CalendarTimeNow();

    simhost::RunOptions options;
    if (const auto status = FindInputs(line, options)) return *status;
    options.strict = line.strict;
    options.everyNotice = line.verbose;
    options.traceEveryFrames = line.traceEvery;
    options.gustSeed = static_cast<std::uint32_t>(calendarTime);
    const std::vector<simhost::ScenarioSetting> settings = SettingsOf(line.settings);

    const std::string scenarioFile = line.scenario.empty()
                                         ? (line.flightgear.chosen
                                                ? options.dataDirectory / "flightgear" / "session.toml"
                                                : options.dataDirectory / "scenarios" / "default.toml")
                                               .string()
                                         : line.scenario;
    simhost::AirfieldDatabase airfields;
    try {
        airfields = simhost::LoadAirfields(options.dataDirectory);
    } catch (const simhost::DocumentError& error) {
        return Fail(kBadInput, error.what());
    }
    simhost::Scenario scenario;
    try {
        scenario = simhost::LoadScenarioFile(scenarioFile, airfields, settings);
    } catch (const simhost::DocumentError& error) {
        return Fail(kBadInput, fmt::format("scenario refused:\n{}", error.what()));
    }

    if (const auto problem = GeoFilesProblem(line, scenario, airfields)) return Fail(kBadInput, *problem);
    std::optional<simhost::RunOutputs> outputs;
    try {
        outputs.emplace(line, InputsOfRun(line, {scenarioFile, options.plugin}), options.dataDirectory,
                        StandardStreamFiles());
    } catch (const simhost::OutputError& error) {
        return Fail(kBadInput, error.what());
    }
    options.trace = outputs->Trace();
    const simhost::PictureOutputs pictures{outputs->Plot(), outputs->Replay()};
    const bool anyPicture = pictures.plot != nullptr || pictures.replay != nullptr;
    simhost::FlightRecorder recorder({scenario.name.empty() ? scenarioFile : scenario.name, scenario.startTimeOfDay,
                                      line.calendarTime, simhost::kTowColour});
    simhost::SeparationWatch watch;
    simhost::FrameObservers observers;
    const simhost::GeoOutputs geoFiles{outputs->Kml(), outputs->IgcFolder(), &outputs->Targets()};
    const bool anyGeoFile = geoFiles.kml != nullptr || geoFiles.igcFolder;
    if (anyPicture || anyGeoFile) observers.Add(&recorder);
    if (outputs->RunsCsv() != nullptr) observers.Add(&watch);
    if (!observers.Empty()) options.observer = &observers;

    simhost::Console console(stdout, !line.quiet);
    simhost::RunReport report;
    try {
        if (line.live) {
            report = RunLive(line, scenario, options, line.quiet ? nullptr : &console);
        } else if (line.flightgear.chosen) {
            report = RunFlightGear(line, scenario, options, line.quiet ? nullptr : &console);
        } else {
            report = simhost::RunScenario(scenario, options, line.quiet ? nullptr : &console);
        }
    } catch (const simhost::AssetError& error) {
        return Fail(kNotServed, error.what());
    } catch (const simhost::flightgear::FlightGearError& error) {
        return Fail(kNotServed, error.what());
    } catch (const simhost::flightgear::LinkError& error) {
        return Fail(kNotServed, error.what());
    } catch (const simhost::ServerError& error) {
        return Fail(kNotServed, error.what());
    } catch (const simhost::PluginLoadError& error) {
        return Fail(kPluginRefused, fmt::format("plug-in refused: {}", error.what()));
    } catch (const simhost::DocumentError& error) {
        return Fail(kBadInput, error.what());
    }
    PrintSummary(report, scenario, console);
    const bool traceWritten = CommitTrace(options.trace);
    const bool rowsWritten = WriteRunsCsv(outputs->RunsCsv(), report, watch, calendarTime, settings);
    const bool picturesWritten = !anyPicture || ReportWritten(simhost::WritePictures(recorder.Finish(), pictures),
                                                              console, line.quiet);
    const bool geoFilesWritten = !anyGeoFile || ReportWritten(simhost::WriteGeoFiles(recorder.Finish(), geoFiles),
                                                              console, line.quiet);
    if (!line.quiet) {
        fmt::print(stderr, "simhost: {:.0f} simulated seconds in {:.3f} s of wall time (realtime factor {:.0f})\n",
                   report.simulatedSeconds, report.wallSeconds,
                   report.wallSeconds > 0.0 ? report.simulatedSeconds / report.wallSeconds : 0.0);
    }
    if (!report.completed) return Fail(kRunFailed, report.error);
    if (console.WriteError() != 0) {
        return Fail(kRunFailed, fmt::format("cannot write the timeline to standard output: {}",
                                            std::strerror(console.WriteError())));
    }
    return traceWritten && picturesWritten && rowsWritten && geoFilesWritten ? 0 : kRunFailed;
}

}  // namespace

namespace {

// Whatever else went to standard output (--help, --version, the live
// page's address): a write that failed there (a full disk, /dev/full) fails
// a run that would otherwise end as if everything had been written. A run
// that failed has said why already.
int WithStandardOutputChecked(int status) {
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    const int reason = errno;
    if (status != 0 || (flushed && std::ferror(stdout) == 0)) return status;
    fmt::print(stderr, "simhost: cannot write to standard output: {}\n",
               flushed || reason == 0 ? "a write to it failed" : std::strerror(reason));
    return kRunFailed;
}

int Checked(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& error) {
        return Fail(kRunFailed, fmt::format("the run failed: {}", error.what()));
    } catch (...) {
        return Fail(kRunFailed, "the run failed with an unknown error");
    }
}

}  // namespace

// Every failure ends here with its message and a non-zero status; the
// outputs not committed are removed as they go out of scope.
int main(int argc, char** argv) { return WithStandardOutputChecked(Checked(argc, argv)); }
