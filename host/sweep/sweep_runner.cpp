#include "sweep/sweep_runner.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <map>
#include <optional>
#include <stdexcept>

#include <fmt/format.h>

#include "common/output_file.h"
#include "common/toml_reader.h"
#include "scenario/scenario_parser.h"
#include "sweep/run_rows.h"
#include "sweep/separation_watch.h"
#include "sweep/sweep_plot.h"
#include "sweep/sweep_statistics.h"
#include "world/home_airfield.h"

namespace simhost {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kProgressBarWidth = 30;
constexpr int kPollMilliseconds = 200;

// What a run's process writes to its pipe: one line per row, or one error.
constexpr char kRowMark = 'R';
constexpr char kErrorMark = 'E';

struct RunPlan {
    std::int64_t calendarTime = 0;
    std::vector<ScenarioSetting> settings;
    const Scenario* scenario = nullptr;
};

struct Worker {
    pid_t pid = -1;
    int fd = -1;
    std::size_t run = 0;
    std::string output;
};

std::vector<double> ValuesOf(const std::vector<ScenarioSetting>& settings) {
    std::vector<double> values;
    values.reserve(settings.size());
    for (const ScenarioSetting& setting : settings) values.push_back(setting.value);
    return values;
}

// Runs in the forked process: flies the run, writes its rows.
[[noreturn]] void FlyInChild(const SweepSetup& setup, const RunPlan& plan, std::size_t run, int fd) {
    std::string text;
    try {
        setup.pinCalendarTime(plan.calendarTime);
        SeparationWatch watch;
        RunOptions options = setup.run;
        options.observer = &watch;
        options.gustSeed = static_cast<std::uint32_t>(plan.calendarTime);
        const RunReport report = RunScenario(*plan.scenario, options, nullptr);
        for (const RunRow& row : RowsOfRun(report, watch, run, plan.calendarTime, ValuesOf(plan.settings))) {
            text += fmt::format("{} {}\n", kRowMark, RunRowText(row));
        }
        if (!report.completed) text += fmt::format("{} {}\n", kErrorMark, report.error);
    } catch (const std::exception& error) {
        text = fmt::format("{} {}\n", kErrorMark, error.what());
    }
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) _exit(2);
        written += static_cast<std::size_t>(n);
    }
    _exit(0);
}

Worker Spawn(const SweepSetup& setup, const RunPlan& plan, std::size_t run) {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error(fmt::format("cannot make a pipe: {}", std::strerror(errno)));
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error(fmt::format("cannot start a run's process: {}", std::strerror(errno)));
    if (pid == 0) {
        close(fds[0]);
        FlyInChild(setup, plan, run, fds[1]);
    }
    close(fds[1]);
    return {pid, fds[0], run, {}};
}

std::string ExitText(int status) {
    if (WIFSIGNALED(status)) return fmt::format("its process ended by signal {}", WTERMSIG(status));
    return fmt::format("its process ended with status {}", WEXITSTATUS(status));
}

// The run's rows and its error, from what its process wrote and how it ended.
struct RunResult {
    std::vector<RunRow> rows;
    std::string error;
};

RunResult ResultOf(const Worker& worker, int status, const RunPlan& plan, std::size_t variedCount) {
    RunResult result;
    std::size_t start = 0;
    while (start < worker.output.size()) {
        const std::size_t end = worker.output.find('\n', start);
        if (end == std::string::npos) break;
        const std::string line = worker.output.substr(start, end - start);
        start = end + 1;
        if (line.size() < 2) continue;
        if (line[0] == kErrorMark) result.error = line.substr(2);
        if (line[0] == kRowMark) result.rows.push_back(ParseRunRow(line.substr(2), variedCount));
    }
    const bool clean = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!clean && result.error.empty()) result.error = ExitText(status);
    if (!result.error.empty() && (result.rows.empty() || result.rows.front().landing != Landing::kError)) {
        RunRow row;
        row.run = worker.run;
        row.calendarTime = plan.calendarTime;
        row.varied = ValuesOf(plan.settings);
        row.landing = Landing::kError;
        result.rows = {row};
    }
    return result;
}

std::string DurationText(double seconds) {
    const long long whole = std::llround(seconds);
    if (whole >= 60) return fmt::format("{}:{:02}", whole / 60, whole % 60);
    return fmt::format("{} s", whole);
}

void ShowProgress(std::FILE* progress, std::size_t done, std::size_t total, double seconds) {
    if (progress == nullptr) return;
    const double fraction = total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 1.0;
    const int filled = static_cast<int>(fraction * kProgressBarWidth);
    const double rate = seconds > 0.0 ? static_cast<double>(done) / seconds : 0.0;
    const std::string left = done > 0 && rate > 0.0 ? DurationText(static_cast<double>(total - done) / rate) + " left"
                                                    : std::string("time left not yet known");
    fmt::print(progress, "\r[{}{}] {}/{} runs, {:.1f} runs/s, {}\x1b[K",
               std::string(static_cast<std::size_t>(filled), '#'),
               std::string(static_cast<std::size_t>(kProgressBarWidth - filled), '-'), done, total, rate, left);
    std::fflush(progress);
}

// Flies every run, `jobs` processes at a time; the results by run.
std::vector<RunResult> FlyAll(const SweepSetup& setup, const std::vector<RunPlan>& plans, std::FILE* progress) {
    std::vector<RunResult> results(plans.size());
    std::map<int, Worker> workers;  // by pipe
    std::size_t next = 0;
    std::size_t done = 0;
    const Clock::time_point started = Clock::now();
    const unsigned jobs = std::max(1u, setup.jobs);
    ShowProgress(progress, 0, plans.size(), 0.0);
    while (done < plans.size()) {
        while (workers.size() < jobs && next < plans.size()) {
            Worker worker = Spawn(setup, plans[next], next);
            workers.emplace(worker.fd, std::move(worker));
            ++next;
        }
        std::vector<pollfd> polled;
        polled.reserve(workers.size());
        for (const auto& [fd, worker] : workers) polled.push_back({fd, POLLIN, 0});
        const int ready = poll(polled.data(), polled.size(), kPollMilliseconds);
        if (ready < 0 && errno != EINTR) throw std::runtime_error(fmt::format("poll: {}", std::strerror(errno)));
        for (const pollfd& entry : polled) {
            if ((entry.revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
            Worker& worker = workers.at(entry.fd);
            char buffer[4096];
            const ssize_t n = read(entry.fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n > 0) {
                worker.output.append(buffer, static_cast<std::size_t>(n));
                continue;
            }
            close(entry.fd);
            int status = 0;
            while (waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {
            }
            results[worker.run] = ResultOf(worker, status, plans[worker.run], setup.variations.size());
            workers.erase(entry.fd);
            ++done;
        }
        ShowProgress(progress, done, plans.size(), std::chrono::duration<double>(Clock::now() - started).count());
    }
    if (progress != nullptr) fmt::print(progress, "\n");
    return results;
}

std::vector<std::string> VariedKeys(const SweepSetup& setup) {
    std::vector<std::string> keys;
    for (const Variation& variation : setup.variations) keys.push_back(variation.key);
    return keys;
}

std::string ReplayCommand(const SweepSetup& setup, const RunPlan& plan) {
    std::vector<std::string> words;
    for (const std::string& word : setup.replayCommand) words.push_back(ShellWord(word));
    words.push_back(fmt::format("--calendar-time {}", plan.calendarTime));
    for (const ScenarioSetting& setting : plan.settings) {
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
    const std::string who = row.glider.empty() ? std::string() : " " + row.glider;
    return fmt::format("run {}{}: {}", row.run, who, fmt::join(what, ", "));
}

void WriteText(const std::filesystem::path& path, const std::vector<std::string>& lines) {
    OutputFile file(path);
    for (const std::string& line : lines) {
        file.Write(line);
        file.Write("\n");
    }
    file.Commit();
}

}  // namespace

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
    const VariationGrid grid(setup.variations);
    const AirfieldDatabase airfields = LoadAirfields(setup.run.dataDirectory);
    // Every combination the runs use is read (and checked) before any run.
    std::map<std::size_t, Scenario> scenarios;
    std::vector<RunPlan> plans(setup.runs);
    for (std::size_t run = 0; run < setup.runs; ++run) {
        const std::size_t combination = run % grid.Size();
        RunPlan& plan = plans[run];
        plan.calendarTime = setup.firstCalendarTime + static_cast<std::int64_t>(run);
        plan.settings = grid.SettingsOfRun(run);
        auto found = scenarios.find(combination);
        if (found == scenarios.end()) {
            found =
                scenarios.emplace(combination, LoadScenarioFile(setup.scenarioFile, airfields, plan.settings)).first;
        }
        plan.scenario = &found->second;
    }
    if (scenarios.empty()) throw std::invalid_argument("a sweep needs at least one run");
    const Scenario& scenario = scenarios.begin()->second;
    const Airfield& home = *FindHomeAirfield(airfields, scenario.airfield);
    std::filesystem::create_directories(setup.outDir);

    fmt::print(out, "Sweep of {}: {} runs from calendar time {}, {} at a time{}\n", setup.scenarioFile, setup.runs,
               setup.firstCalendarTime, setup.jobs,
               grid.Size() > 1 ? fmt::format(", {} combinations of values", grid.Size()) : "");
    std::fflush(out);
    const Clock::time_point started = Clock::now();
    const std::vector<RunResult> results = FlyAll(setup, plans, progress);
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();

    std::vector<RunRow> rows;
    std::vector<std::string> lines{RunRowHeader(VariedKeys(setup))};
    for (const RunResult& result : results) {
        for (const RunRow& row : result.rows) {
            rows.push_back(row);
            lines.push_back(RunRowText(row));
        }
    }
    WriteText(setup.outDir / "runs.csv", lines);

    std::vector<std::string> outliers;
    for (const RunRow& row : rows) {
        if (!IsOutlier(row, setup.separationFeet)) continue;
        outliers.push_back(OutlierText(row, setup.separationFeet));
        if (row.landing == Landing::kError && !results[row.run].error.empty()) {
            outliers.push_back("    " + results[row.run].error);
        }
        outliers.push_back("    " + ReplayCommand(setup, plans[row.run]));
    }
    WriteText(setup.outDir / "outliers.txt", outliers);
    // Every outlier, then the statistics, which stay in sight at the end.
    if (!outliers.empty()) {
        fmt::print(out, "\nOutliers (each with the command that flies it again alone):\n");
        for (const std::string& line : outliers) fmt::print(out, "  {}\n", line);
    }
    const SweepStatistics statistics = StatisticsOf(rows, setup.runs, setup.separationFeet);
    fmt::print(out, "\n{} runs flown in {:.1f} s ({:.1f} runs/s).\n", setup.runs, seconds,
               seconds > 0.0 ? static_cast<double>(setup.runs) / seconds : 0.0);
    for (const std::string& line : StatisticsTable(statistics, setup.separationFeet)) fmt::print(out, "{}\n", line);
    const std::string file = std::filesystem::path(setup.scenarioFile).filename().string();
    DrawSweepPlot({home, VariedKeys(setup), setup.separationFeet,
                   scenario.name.empty() ? file : fmt::format("{} ({})", scenario.name, file)},
                  rows, setup.outDir / "sweep.png");
    fmt::print(out, "\nWritten: {}, {}, {}\n", (setup.outDir / "runs.csv").string(),
               (setup.outDir / "outliers.txt").string(), (setup.outDir / "sweep.png").string());
    return statistics.failedRuns > 0 ? 1 : 0;
}

}  // namespace simhost
