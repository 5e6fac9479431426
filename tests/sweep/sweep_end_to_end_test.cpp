// Whole sweeps of the real plug-in, as `simhost sweep` flies them.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "run_simhost.h"

namespace simhost {
namespace {

using testing_support::ProgramRun;
using testing_support::RunSimhost;
using Clock = std::chrono::steady_clock;

const std::string kOneGlider = std::string(SIMHOST_DATA_DIR "/scenarios/one_glider.toml");

std::filesystem::path OutputFolder(const std::string& name) {
    const std::filesystem::path folder = std::filesystem::path(SWEEP_TEST_OUTPUT_DIR) / name;
    std::filesystem::remove_all(folder);
    return folder;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

// A small sweep: four runs over two wind speeds; every row an outlier
// (a separation no approach reaches), so every run's command is printed.
ProgramRun SmallSweep(const std::filesystem::path& out, const std::string& jobs) {
    return RunSimhost({"sweep", kOneGlider, "--runs", "4", "--first-calendar-time", "1700000000", "--jobs", jobs,
                       "--vary", "wind.speed_kt=0:15:15", "--separation-ft", "1000000", "--out", out.string()});
}

TEST(SweepEndToEndTest, TheRowsAreTheSameWhateverTheNumberOfJobs) {
    const std::filesystem::path one = OutputFolder("jobs1");
    const std::filesystem::path three = OutputFolder("jobs3");
    const ProgramRun serial = SmallSweep(one, "1");
    const ProgramRun parallel = SmallSweep(three, "3");
    ASSERT_EQ(serial.exitStatus, 0) << serial.out << serial.err;
    ASSERT_EQ(parallel.exitStatus, 0) << parallel.out << parallel.err;
    const std::string rows = ReadFile(one / "runs.csv");
    EXPECT_EQ(rows, ReadFile(three / "runs.csv"));
    const std::vector<std::string> lines = Lines(rows);
    ASSERT_EQ(lines.size(), 1u + 4u);  // the header and one glider in each of four runs
    EXPECT_EQ(lines[0].rfind("run,calendar_time,wind.speed_kt,glider,model,", 0), 0u) << lines[0];
    for (std::size_t run = 0; run < 4; ++run) {
        const std::string start = std::to_string(run) + ",170000000" + std::to_string(run) + "," +
                                  (run % 2 == 0 ? "0" : "15") + ",GLD1,buddy_gglider";
        EXPECT_EQ(lines[run + 1].rfind(start, 0), 0u) << lines[run + 1];
    }
    // The wind changes the flight: the calm runs and the windy ones differ.
    EXPECT_NE(lines[1].substr(lines[1].find(",GLD1")), lines[2].substr(lines[2].find(",GLD1")));
    EXPECT_NE(serial.out.find("landed on the field"), std::string::npos) << serial.out;
    EXPECT_GT(std::filesystem::file_size(one / "sweep.png"), 10000u);
}

TEST(SweepEndToEndTest, AnOutliersCommandFliesItsRowAgainAlone) {
    const std::filesystem::path out = OutputFolder("replay");
    const ProgramRun sweep = SmallSweep(out, "2");
    ASSERT_EQ(sweep.exitStatus, 0) << sweep.out << sweep.err;
    const std::vector<std::string> rows = Lines(ReadFile(out / "runs.csv"));
    ASSERT_EQ(rows.size(), 5u);
    // The windy run 3's command, as printed.
    std::string command;
    for (std::size_t i = 0; i + 1 < sweep.lines.size(); ++i) {
        if (sweep.lines[i].find("run 3 GLD1:") != std::string::npos) command = sweep.lines[i + 1];
    }
    ASSERT_NE(command.find("--calendar-time 1700000003 --set wind.speed_kt=15"), std::string::npos) << sweep.out;
    // Run by the shell as it stands, with only the file for its row added.
    ASSERT_EQ(command.find(std::string(SIMHOST_PROGRAM " ")), command.find_first_not_of(' ')) << command;
    const std::filesystem::path alone = out / "alone.csv";
    const int status = std::system((command + " --quiet --runs-csv '" + alone.string() + "' >/dev/null").c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    const std::vector<std::string> replayed = Lines(ReadFile(alone));
    ASSERT_EQ(replayed.size(), 2u);
    EXPECT_EQ(replayed[0], rows[0]);
    // The same row but for the run's number.
    EXPECT_EQ(replayed[1].substr(replayed[1].find(',')), rows[4].substr(rows[4].find(',')));
}

// One run's rows as runs.csv has them, each a map from column to field.
std::vector<std::map<std::string, std::string>> RowsOfOneRun(const std::string& scenario,
                                                             const std::filesystem::path& csv) {
    const ProgramRun run = RunSimhost(
        {scenario, "--quiet", "--calendar-time", "1700000000", "--runs-csv", csv.string()});
    EXPECT_EQ(run.exitStatus, 0) << run.out << run.err;
    const std::vector<std::string> lines = Lines(ReadFile(csv));
    std::vector<std::map<std::string, std::string>> rows;
    if (lines.empty()) return rows;
    const auto fields = [](const std::string& line) {
        std::vector<std::string> parts;
        std::stringstream stream(line);
        for (std::string part; std::getline(stream, part, ',');) parts.push_back(part);
        if (!line.empty() && line.back() == ',') parts.emplace_back();
        return parts;
    };
    const std::vector<std::string> header = fields(lines[0]);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> values = fields(lines[i]);
        EXPECT_EQ(values.size(), header.size()) << lines[i];
        std::map<std::string, std::string>& row = rows.emplace_back();
        for (std::size_t c = 0; c < header.size() && c < values.size(); ++c) row[header[c]] = values[c];
    }
    return rows;
}

TEST(SweepEndToEndTest, HeadOnTrafficIsFlaggedAndTheScenariosFlyNone) {
    const std::filesystem::path out = OutputFolder("head_on");
    std::filesystem::create_directories(out);
    // The tow aircraft on 09 against the gliders on 27: it passes over GLD1
    // as GLD1 lands.
    const auto headOn = RowsOfOneRun(SWEEP_TEST_FIXTURE_DIR "/head_on.toml", out / "head_on.csv");
    ASSERT_EQ(headOn.size(), 3u);
    EXPECT_EQ(headOn[0].at("opposite_traffic_with"), "the tow aircraft");
    EXPECT_NEAR(std::stod(headOn[0].at("opposite_traffic_ft")), 312.0, 1.0);
    // The scenarios' tow aircraft uses the gliders' runway the gliders' way.
    for (const char* scenario : {"default.toml", "wind.toml", "one_glider.toml"}) {
        SCOPED_TRACE(scenario);
        const auto rows = RowsOfOneRun(std::string(SIMHOST_DATA_DIR "/scenarios/") + scenario,
                                       out / (std::string(scenario) + ".csv"));
        ASSERT_FALSE(rows.empty());
        for (const auto& row : rows) {
            EXPECT_EQ(row.at("opposite_traffic_ft"), "") << row.at("glider");
            EXPECT_NE(row.at("outcome"), "") << row.at("glider");
            // The path rolled is never shorter than the straight distance.
            EXPECT_GE(std::stod(row.at("roll_out_ft")), std::stod(row.at("roll_out_straight_ft")));
        }
    }
}

TEST(SweepEndToEndTest, BadSweepArgumentsEndWithAClearMessage) {
    const std::string out = OutputFolder("bad").string();
    // The sweep reads its scenario against the data folder's airfields, as a run does.
    std::filesystem::create_directories(out);
    const std::string lostRunway = (std::filesystem::path(out) / "lost_runway.toml").string();
    std::ofstream(lostRunway) << "[world]\nairfield = \"VALE\"\n[aircraft]\nstart = \"09\"\n";
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    } cases[] = {
        {{"sweep", kOneGlider, "--runs", "2", "--vary", "wind.speed_kt=0:10", "--out", out}, "FROM:TO:STEP"},
        {{"sweep", kOneGlider, "--runs", "2", "--vary", "wind.speed_kt=5:0:1", "--out", out},
         "TO must not be less than FROM"},
        {{"sweep", kOneGlider, "--runs", "2", "--vary", "wind.speed_kt=0:60:60", "--out", out},
         "'speed_kt' must be 0 to 40 kt (not 60)"},
        {{"sweep", kOneGlider, "--runs", "2", "--vary", "wind.speed=0:10:5", "--out", out}, "unknown key 'speed'"},
        {{"sweep", kOneGlider, "--runs", "0", "--out", out}, "--runs"},
        {{"sweep", kOneGlider, "--runs", "1000000001", "--out", out}, "--runs"},
        {{"sweep", kOneGlider, "--runs", "2", "--first-calendar-time", "0", "--shard", "3/2", "--out", out},
         "I must be 1 to N (2)"},
        {{"sweep", kOneGlider, "--runs", "2", "--shard", "1/2", "--out", out}, "a shard needs --first-calendar-time"},
        {{"sweep-merge", SIMHOST_DATA_DIR, "--out", out}, "sweep-state.txt: cannot be read"},  // no shard
        {{"sweep", kOneGlider, "--runs", "2"}, "--out is required"},
        {{"sweep", lostRunway, "--runs", "2", "--out", out},
         "lost_runway.toml:4: [aircraft]: 'start' names a runway end airfield VALE lacks: \"09\""},
        // Numbers as a file's are checked, the range written readably.
        {{"sweep", kOneGlider, "--runs", "2", "--separation-ft", "nan", "--out", out},
         "--separation-ft: must be more than 0 and at most 1000000 ft (not nan)"},
        {{"sweep", kOneGlider, "--runs", "2", "--separation-ft", "0", "--out", out},
         "--separation-ft: must be more than 0 and at most 1000000 ft (not 0)\n"},
        {{"sweep", kOneGlider, "--runs", "0x10", "--out", out},
         "--runs: must be a whole number: 1 to 1000000000 runs (not \"0x10\")"},
        {{"sweep", kOneGlider, "--runs", "2", "--out", ""}, "--out: must not be empty"},
        // A single run's options would be dropped by a sweep.
        {{"sweep", kOneGlider, "--runs", "2", "--set", "wind.speed_kt=5", "--out", out},
         "--set: applies to a single run, not to simhost sweep"},
        {{"--calendar-time", "5", "sweep", kOneGlider, "--runs", "2", "--out", out},
         "--calendar-time: applies to a single run, not to simhost sweep"},
        {{"--trace", "t.csv", "sweep-merge", SIMHOST_DATA_DIR, "--out", out},
         "--trace: applies to a single run, not to simhost sweep-merge"},
        {{"sweep-merge", SIMHOST_DATA_DIR, "--out", ""}, "--out: must not be empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const ProgramRun run = RunSimhost(c.arguments);
        EXPECT_EQ(run.exitStatus, 2);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(out) / "runs.csv"));
    }
}

// Shards of a small sweep: four runs over two wind speeds.
ProgramRun Shard(const std::filesystem::path& out, const std::string& shard) {
    return RunSimhost({"sweep", kOneGlider, "--runs", "4", "--first-calendar-time", "1700000000", "--jobs", "2",
                       "--vary", "wind.speed_kt=0:15:15", "--separation-ft", "1000000", "--shard", shard, "--out",
                       out.string()});
}

ProgramRun Merge(const std::vector<std::filesystem::path>& shards, const std::filesystem::path& out) {
    std::vector<std::string> arguments{"sweep-merge"};
    for (const std::filesystem::path& shard : shards) arguments.push_back(shard.string());
    arguments.insert(arguments.end(), {"--out", out.string()});
    return RunSimhost(arguments);
}

TEST(SweepEndToEndTest, ShardsOfAnyCountMergeIntoTheSweepsBytes) {
    const std::filesystem::path whole = OutputFolder("whole");
    const ProgramRun sweep = SmallSweep(whole, "2");
    ASSERT_EQ(sweep.exitStatus, 0) << sweep.out << sweep.err;
    // Three shards of four runs hold one, one and two; six hold empty ones.
    for (const std::size_t count : {1u, 3u, 6u}) {
        SCOPED_TRACE(count);
        const std::filesystem::path folder = OutputFolder("shards" + std::to_string(count));
        std::vector<std::filesystem::path> shards;
        for (std::size_t index = count; index >= 1; --index) {  // any order
            shards.push_back(folder / std::to_string(index));
            const ProgramRun shard = Shard(shards.back(), fmt::format("{}/{}", index, count));
            ASSERT_EQ(shard.exitStatus, 0) << shard.out << shard.err;
        }
        const ProgramRun merge = Merge(shards, folder / "merged");
        ASSERT_EQ(merge.exitStatus, 0) << merge.out << merge.err;
        for (const char* name : {"runs.csv", "outliers.txt", "summary.txt", "sweep.png"}) {
            EXPECT_EQ(ReadFile(folder / "merged" / name), ReadFile(whole / name)) << name;
        }
        EXPECT_NE(merge.out.find(ReadFile(whole / "summary.txt")), std::string::npos) << merge.out;
    }
}

TEST(SweepEndToEndTest, AMergeRefusesMissingRepeatedAndForeignShards) {
    const std::filesystem::path folder = OutputFolder("refused");
    for (const char* shard : {"1/4", "2/4", "3/4", "4/4"}) {
        ASSERT_EQ(Shard(folder / std::string(1, shard[0]), shard).exitStatus, 0);
    }
    const ProgramRun other = RunSimhost({"sweep", kOneGlider, "--runs", "5", "--first-calendar-time", "1700000000",
                                         "--shard", "2/4", "--out", (folder / "other").string()});
    ASSERT_EQ(other.exitStatus, 0) << other.err;
    struct Case {
        std::vector<const char*> shards;
        const char* message;
    } cases[] = {
        {{"1", "2", "4"}, "shard 3 of 4 missing"},
        {{"1"}, "shards 2 to 4 of 4 missing"},
        {{"1", "2", "2", "3", "4"}, "shard 2 of 4 is given twice"},
        {{"1", "other", "3", "4"}, "is a shard of another sweep"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::filesystem::path> shards;
        for (const char* name : c.shards) shards.push_back(folder / name);
        const ProgramRun merge = Merge(shards, folder / "merged");
        EXPECT_EQ(merge.exitStatus, 2);
        EXPECT_NE(merge.err.find(c.message), std::string::npos) << merge.err;
        EXPECT_FALSE(std::filesystem::exists(folder / "merged" / "runs.csv"));
    }
}

TEST(SweepEndToEndTest, AnOutThatCannotTakeTheOutputsIsRefusedBeforeTheFirstRun) {
    const std::filesystem::path folder = OutputFolder("unwritable");
    std::filesystem::create_directories(folder / "csv-folder" / "runs.csv");
    std::ofstream(folder / "a-file") << "kept\n";
    std::filesystem::create_directories(folder / "read-only");
    std::filesystem::permissions(folder / "read-only",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    struct Case {
        std::string out;
        const char* message;
    } cases[] = {
        {(folder / "a-file").string(), "it is not a folder"},
        {(folder / "a-file" / "below").string(), "cannot make the folder"},
        {(folder / "csv-folder").string(), "runs.csv: it is a folder"},
        {(folder / "read-only").string(), "cannot create a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out);
        // Root writes into a read-only folder all the same.
        if (c.out.find("read-only") != std::string::npos && geteuid() == 0) continue;
        const ProgramRun run = RunSimhost({"sweep", kOneGlider, "--runs", "2", "--out", c.out});
        EXPECT_EQ(run.exitStatus, 2);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out.find("Sweep of"), std::string::npos) << run.out;  // nothing flown
    }
    EXPECT_EQ(ReadFile(folder / "a-file"), "kept\n");
}

// A sweep started in a process group of its own, its standard output on a pipe.
struct Started {
    pid_t pid = -1;
    int out = -1;
};

Started StartInOwnGroup(const std::vector<std::string>& arguments) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        std::vector<char*> argv{const_cast<char*>(SIMHOST_PROGRAM)};
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(SIMHOST_PROGRAM, argv.data());
        _exit(127);
    }
    setpgid(pid, pid);
    close(fds[1]);
    return {pid, fds[0]};
}

// Reads the pipe until `text` shows or the time is up.
bool WaitForText(int fd, const std::string& text, std::chrono::seconds limit) {
    std::string seen;
    const Clock::time_point end = Clock::now() + limit;
    while (seen.find(text) == std::string::npos && Clock::now() < end) {
        pollfd entry{fd, POLLIN, 0};
        if (poll(&entry, 1, 100) <= 0) continue;
        char buffer[256];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) return false;
        seen.append(buffer, static_cast<std::size_t>(n));
    }
    return seen.find(text) != std::string::npos;
}

bool GroupGone(pid_t group, std::chrono::seconds limit) {
    const Clock::time_point end = Clock::now() + limit;
    while (Clock::now() < end) {
        if (kill(-group, 0) != 0 && errno == ESRCH) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

TEST(SweepEndToEndTest, AMillionCombinationsStartAtOnceAndASignalEndsEveryRunProcess) {
    // A million runs over a million combinations: nothing is made per run
    // or per combination before the first run flies.
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        const std::filesystem::path out = OutputFolder("signal" + std::to_string(signal));
        const Started sweep = StartInOwnGroup({"sweep", kOneGlider, "--data", SIMHOST_DATA_DIR, "--runs", "1000000",
                                               "--jobs", "3", "--vary", "wind.speed_kt=0:39.96:0.04", "--vary",
                                               "wind.from_deg=0:359.64:0.36", "--out", out.string()});
        ASSERT_GT(sweep.pid, 0);
        EXPECT_TRUE(WaitForText(sweep.out, "1000000 combinations of values", std::chrono::seconds(20)));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));  // runs under way
        kill(sweep.pid, signal);
        int status = 0;
        waitpid(sweep.pid, &status, 0);
        close(sweep.out);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        // Reaped before the sweep ended: none outlives it.
        EXPECT_TRUE(kill(-sweep.pid, 0) != 0 && errno == ESRCH) << "run processes outlived the sweep";
        EXPECT_TRUE(GroupGone(sweep.pid, std::chrono::seconds(5))) << "run processes left behind";
        kill(-sweep.pid, SIGKILL);  // whatever a failure left
        // As a stopped single run leaves its outputs: nothing half written.
        EXPECT_TRUE(std::filesystem::is_empty(out));
    }
}

}  // namespace
}  // namespace simhost
