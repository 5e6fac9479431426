// Whole sweeps of the real plug-in, as `simhost sweep` flies them.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run_simhost.h"

namespace simhost {
namespace {

using testing_support::ProgramRun;
using testing_support::RunSimhost;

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
        {{"sweep", kOneGlider, "--runs", "2"}, "--out is required"},
        {{"sweep", lostRunway, "--runs", "2", "--out", out},
         "lost_runway.toml:4: [aircraft]: 'start' names a runway end airfield VALE lacks: \"09\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const ProgramRun run = RunSimhost(c.arguments);
        EXPECT_EQ(run.exitStatus, 2);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(out) / "runs.csv"));
    }
}

}  // namespace
}  // namespace simhost
