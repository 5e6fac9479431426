#include "sweep/sweep_runner.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include <fmt/format.h>

#include "scenario/scenario_parser.h"
#include "sweep/run_pool.h"
#include "sweep/run_rows.h"
#include "sweep/separation_watch.h"
#include "sweep/sweep_outputs.h"
#include "sweep/sweep_report.h"
#include "sweep/sweep_statistics.h"
#include "world/home_airfield.h"

namespace simhost {
namespace {

using Clock = std::chrono::steady_clock;

// What a run's process writes to its pipe: one line per row, or one error.
constexpr char kRowMark = 'R';
constexpr char kErrorMark = 'E';

// Up to this many combinations of the --vary values, every one the runs
// use is read before the first run; beyond, every value of each key is
// (with the others' first values), and each run reads its own.
constexpr std::size_t kCombinationsReadFirst = 1000;

std::vector<double> ValuesOf(const std::vector<ScenarioSetting>& settings) {
    std::vector<double> values;
    values.reserve(settings.size());
    for (const ScenarioSetting& setting : settings) values.push_back(setting.value);
    return values;
}

std::vector<std::string> VariedKeys(const SweepSetup& setup) {
    std::vector<std::string> keys;
    for (const Variation& variation : setup.variations) keys.push_back(variation.key);
    return keys;
}

// Reads (and so checks) the combinations before the first run; the
// scenario of the first. The wind of each scenario read goes into `winds`.
Scenario ReadCombinations(const SweepSetup& setup, const VariationGrid& grid, const AirfieldDatabase& airfields,
                          std::vector<WindSetup>& winds) {
    const std::vector<ScenarioSetting> first = grid.SettingsOfRun(0);
    Scenario scenario = LoadScenarioFile(setup.scenarioFile, airfields, first);
    winds.push_back(scenario.wind);
    if (grid.Size() <= kCombinationsReadFirst) {
        for (std::size_t combination = 1; combination < std::min(grid.Size(), setup.runs); ++combination) {
            winds.push_back(LoadScenarioFile(setup.scenarioFile, airfields, grid.SettingsOfRun(combination)).wind);
        }
        return scenario;
    }
    for (std::size_t i = 0; i < setup.variations.size(); ++i) {
        std::vector<ScenarioSetting> settings = first;
        for (const double value : setup.variations[i].values) {
            settings[i].value = value;
            winds.push_back(LoadScenarioFile(setup.scenarioFile, airfields, settings).wind);
        }
    }
    return scenario;
}

// "Wind from 000° at 0 to 15 kt, ...", or empty when every run is calm.
std::string SweepWindsText(const std::vector<WindSetup>& winds, const std::vector<Variation>& variations) {
    const bool directionVaried = std::any_of(variations.begin(), variations.end(), [](const Variation& variation) {
        return FullSettingKey(variation.key) == "world.wind.from_deg";
    });
    return DescribeSweepWinds(winds, directionVaried);
}

std::int64_t CalendarTimeOf(const SweepSetup& setup, std::size_t run) {
    return setup.firstCalendarTime + static_cast<std::int64_t>(run);
}

// Runs in the forked process: flies the run, returns its rows.
// What every run of a sweep shares, made before the first.
struct SweepBasis {
    const SweepSetup& setup;
    VariationGrid grid;
    AirfieldDatabase airfields;
    Scenario firstScenario;  // of the first combination
};

std::string FlyInChild(const SweepBasis& basis, std::size_t run) {
    const SweepSetup& setup = basis.setup;
    const VariationGrid& grid = basis.grid;
    std::string text;
    try {
        const std::int64_t calendarTime = CalendarTimeOf(setup, run);
        const std::vector<ScenarioSetting> settings = grid.SettingsOfRun(run);
        setup.pinCalendarTime(calendarTime);
        const Scenario scenario = grid.Size() == 1 ? basis.firstScenario
                                                   : LoadScenarioFile(setup.scenarioFile, basis.airfields, settings);
        SeparationWatch watch;
        RunOptions options = setup.run;
        options.observer = &watch;
        options.gustSeed = static_cast<std::uint32_t>(calendarTime);
        const RunReport report = RunScenario(scenario, options, nullptr);
        for (const RunRow& row : RowsOfRun(report, watch, run, calendarTime, ValuesOf(settings))) {
            text += fmt::format("{} {}\n", kRowMark, RunRowText(row));
        }
        if (!report.completed) text += fmt::format("{} {}\n", kErrorMark, report.error);
    } catch (const std::exception& error) {
        text = fmt::format("{} {}\n", kErrorMark, error.what());
    }
    return text;
}

// A run's rows and its error, from what its process wrote and how it ended.
struct RunResult {
    std::vector<RunRow> rows;
    std::string error;
};

RunResult ResultOf(const RunOutput& output, const SweepSetup& setup, const VariationGrid& grid) {
    RunResult result;
    std::size_t start = 0;
    while (start < output.text.size()) {
        const std::size_t end = output.text.find('\n', start);
        if (end == std::string::npos) break;
        const std::string line = output.text.substr(start, end - start);
        start = end + 1;
        if (line.size() < 2) continue;
        if (line[0] == kErrorMark) result.error = line.substr(2);
        if (line[0] == kRowMark) result.rows.push_back(ParseRunRow(line.substr(2), setup.variations.size()));
    }
    if (result.error.empty()) result.error = ExitProblem(output.waitStatus);
    if (!result.error.empty() && (result.rows.empty() || result.rows.front().landing != Landing::kError)) {
        RunRow row;
        row.run = output.run;
        row.calendarTime = CalendarTimeOf(setup, output.run);
        row.varied = ValuesOf(grid.SettingsOfRun(output.run));
        row.landing = Landing::kError;
        result.rows = {row};
    }
    return result;
}

std::string ReplayCommand(const SweepSetup& setup, const VariationGrid& grid, std::size_t run) {
    std::vector<std::string> words;
    for (const std::string& word : setup.replayCommand) words.push_back(ShellWord(word));
    words.push_back(fmt::format("--calendar-time {}", CalendarTimeOf(setup, run)));
    for (const ScenarioSetting& setting : grid.SettingsOfRun(run)) {
        words.push_back("--set " + ShellWord(fmt::format("{}={}", setting.key, SettingValueText(setting.value))));
    }
    return fmt::format("{}", fmt::join(words, " "));
}

std::string OutlierText(const RunRow& row, double separationFeet) {
    std::vector<std::string> what;
    switch (row.landing) {
        case Landing::kOut:
            what.push_back(fmt::format("stopped off the field at ({:.1f}\", {:.1f}\")", *row.stopNorth, *row.stopEast));
            break;
        case Landing::kNone: what.emplace_back("had not stopped when the run ended"); break;
        case Landing::kError: what.emplace_back("the run ended in an error"); break;
        case Landing::kField: break;
    }
    if (row.closestGliderFeet && *row.closestGliderFeet < separationFeet) {
        what.push_back(fmt::format("came within {:.0f} ft of another glider", *row.closestGliderFeet));
    }
    if (row.closestTowFeet && *row.closestTowFeet < separationFeet) {
        what.push_back(fmt::format("came within {:.0f} ft of the tow aircraft", *row.closestTowFeet));
    }
    if (row.outcome == LandingOutcome::kRunwayExcursion) what.emplace_back("ran off the runway");
    if (row.oppositeTrafficFeet) {
        what.push_back(fmt::format("met {} head-on on the runway, {:.0f} ft apart", row.oppositeTrafficWith,
                                   *row.oppositeTrafficFeet));
    }
    const std::string who = row.glider.empty() ? std::string() : " " + row.glider;
    return fmt::format("run {}{}: {}", row.run, who, fmt::join(what, ", "));
}

// Writes each run's rows and outliers as it comes, in run order, and tallies them.
class RowWriter {
public:
    RowWriter(const SweepSetup& setup, const VariationGrid& grid, SweepOutputs& outputs)
        : setup_(setup), grid_(grid), outputs_(outputs), tally_(setup.variations.size()) {
        outputs_.runs->Write(RunRowHeader(VariedKeys(setup)) + "\n");
    }

    void Take(const RunOutput& output) {
        const RunResult result = ResultOf(output, setup_, grid_);
        for (const RunRow& row : result.rows) {
            outputs_.runs->Write(RunRowText(row) + "\n");
            ++rowLines_;
            AddRow(tally_, row, setup_.separationFeet);
            if (!IsOutlier(row, setup_.separationFeet)) continue;
            outputs_.outliers->Write(OutlierText(row, setup_.separationFeet) + "\n");
            if (row.landing == Landing::kError && !result.error.empty()) {
                outputs_.outliers->Write("    " + result.error + "\n");
            }
            outputs_.outliers->Write("    " + ReplayCommand(setup_, grid_, row.run) + "\n");
        }
    }

    const SweepTally& Tally() const { return tally_; }
    std::uint64_t RowLines() const { return rowLines_; }

private:
    const SweepSetup& setup_;
    const VariationGrid& grid_;
    SweepOutputs& outputs_;
    SweepTally tally_;
    std::uint64_t rowLines_ = 0;
};

void PrintStart(const SweepSetup& setup, const VariationGrid& grid, RunRange range, const std::string& winds,
                std::FILE* out) {
    const std::string combinations = grid.Size() > 1 ? fmt::format(", {} combinations of values", grid.Size())
                                                     : std::string();
    if (!setup.shard) {
        fmt::print(out, "Sweep of {}: {} runs from calendar time {}, {} at a time{}\n", setup.scenarioFile, setup.runs,
                   setup.firstCalendarTime, setup.jobs, combinations);
    } else {
        fmt::print(out, "Shard {} of the sweep of {}: runs {} to {} of {} from calendar time {}, {} at a time{}\n",
                   ShardText(*setup.shard), setup.scenarioFile, range.begin, range.end, setup.runs,
                   setup.firstCalendarTime, setup.jobs, combinations);
    }
    if (!winds.empty()) fmt::print(out, "{}.\n", winds);
    std::fflush(out);
}

void FinishShard(const SweepSetup& setup, RunRange range, const RowWriter& writer, SweepOutputs& outputs,
                 std::FILE* out) {
    WriteSweepState({IdentityOf(setup), *setup.shard, range, writer.RowLines(), writer.Tally()}, *outputs.state);
    outputs.state->Commit();
    fmt::print(out, "Written: {}, {}, {} (sweep-merge merges the shards)\n", outputs.runs->Target().string(),
               outputs.outliers->Target().string(), outputs.state->Target().string());
}

}  // namespace

SweepIdentity IdentityOf(const SweepSetup& setup) {
    SweepIdentity identity{{"scenario", setup.scenarioFile},
                           {"scenario_path", std::filesystem::absolute(setup.scenarioFile).string()},
                           {"data", std::filesystem::absolute(setup.run.dataDirectory).string()},
                           {"runs", std::to_string(setup.runs)},
                           {"first_calendar_time", std::to_string(setup.firstCalendarTime)},
                           {"separation_ft", fmt::format("{}", setup.separationFeet)}};
    for (const Variation& variation : setup.variations) {
        std::vector<std::string> values;
        for (const double value : variation.values) values.push_back(SettingValueText(value));
        identity.emplace_back("vary", fmt::format("{}={}", variation.key, fmt::join(values, ",")));
    }
    std::vector<std::string> words;
    for (const std::string& word : setup.replayCommand) words.push_back(ShellWord(word));
    identity.emplace_back("replay", fmt::format("{}", fmt::join(words, " ")));
    return identity;
}

std::string ShellWord(const std::string& word) {
    const bool plain = !word.empty() && word.find_first_not_of(
                                            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                            "0123456789_-./=:,+@%") == std::string::npos;
    if (plain) return word;
    std::string quoted = "'";
    for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

int RunSweep(const SweepSetup& setup, std::FILE* out, std::FILE* progress) {
    if (setup.runs == 0) throw std::invalid_argument("a sweep needs at least one run");
    SweepBasis basis{setup, VariationGrid(setup.variations), LoadAirfields(setup.run.dataDirectory), {}};
    const VariationGrid& grid = basis.grid;
    std::vector<WindSetup> winds;
    basis.firstScenario = ReadCombinations(setup, grid, basis.airfields, winds);
    const Scenario& scenario = basis.firstScenario;
    const SweepReport report{{*FindHomeAirfield(basis.airfields, scenario.airfield), VariedKeys(setup),
                              setup.separationFeet, SweepTitle(setup.scenarioFile, scenario)},
                             setup.runs};
    SweepOutputs outputs = OpenSweepOutputs(setup.outDir, setup.shard.has_value());
    const RunRange range = setup.shard ? ShardRuns(*setup.shard, setup.runs) : RunRange{0, setup.runs};

    PrintStart(setup, grid, range, SweepWindsText(winds, setup.variations), out);
    RowWriter writer(setup, grid, outputs);
    const RunPool pool{setup.jobs, [&basis](std::size_t run) { return FlyInChild(basis, run); },
                       [&writer](const RunOutput& output) { writer.Take(output); }};
    const Clock::time_point started = Clock::now();
    FlyRuns(pool, range, progress);
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    outputs.runs->Commit();
    outputs.outliers->Commit();

    PrintOutliers(outputs.outliers->Target(), out);
    fmt::print(out, "\n{} runs flown in {:.1f} s ({:.1f} runs/s).\n", range.Size(), seconds,
               seconds > 0.0 ? static_cast<double>(range.Size()) / seconds : 0.0);
    if (!setup.shard) {
        FinishSweepReport(report, writer.Tally(), outputs, out);
    } else {
        FinishShard(setup, range, writer, outputs, out);
    }
    return writer.Tally().failedRuns > 0 ? 1 : 0;
}

}  // namespace simhost
