// Whole runs of real scenarios through the real plug-in library, as the
// simhost program flies them.
#include <elf.h>
#include <link.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "flight_outcome.h"
#include "run_simhost.h"
#include "scenario/scenario_parser.h"
#include "scratch_folder.h"
#include "world/home_airfield.h"

namespace simhost {
namespace {

using testing_support::ProgramRun;
using testing_support::RunSimhost;

const std::string kData = SIMHOST_DATA_DIR;
const std::string kPinnedTime = "1700000000";

ProgramRun Fly(const std::string& scenario, std::vector<std::string> more = {}) {
    std::vector<std::string> arguments = {kData + "/scenarios/" + scenario, "--strict", "--calendar-time", kPinnedTime};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return RunSimhost(arguments);
}

// A shipped scenario as the tests' runs read it.
Scenario ShippedScenario(const std::string& name) {
    return LoadScenarioFile(kData + "/scenarios/" + name, LoadAirfields(kData));
}

// The outcome a shipped scenario's [expect] table states.
FlightOutcome ExpectedOutcome(const std::string& name) {
    const Scenario scenario = ShippedScenario(name);
    EXPECT_TRUE(scenario.expected) << name << " has no [expect] table";
    return scenario.expected.value_or(FlightOutcome{});
}

// The lines of the timeline whose text contains `part`, in order.
std::vector<std::string> LinesWith(const ProgramRun& run, const std::string& part) {
    std::vector<std::string> found;
    for (const std::string& line : run.lines) {
        if (line.find(part) != std::string::npos) found.push_back(line);
    }
    return found;
}

// The summary row of a glider.
std::string SummaryRow(const ProgramRun& run, const std::string& glider) {
    const auto summary = std::find_if(run.lines.begin(), run.lines.end(),
                                      [](const std::string& line) { return line.rfind("Summary:", 0) == 0; });
    for (auto line = summary; line != run.lines.end(); ++line) {
        if (line->rfind(glider + " ", 0) == 0) return *line;
    }
    return {};
}

// The last blank-separated field of a line: the summary's "landed" column.
std::string LastField(const std::string& line) {
    const std::size_t end = line.find_last_not_of(' ');
    if (end == std::string::npos) return {};
    const std::size_t start = line.find_last_of(' ', end);
    return line.substr(start == std::string::npos ? 0 : start + 1,
                       end - (start == std::string::npos ? 0 : start + 1) + 1);
}

// The index of the first line at or after `from` containing `part`.
std::size_t Find(const ProgramRun& run, const std::string& part, std::size_t from = 0) {
    for (std::size_t i = from; i < run.lines.size(); ++i) {
        if (run.lines[i].find(part) != std::string::npos) return i;
    }
    return run.lines.size();
}

TEST(EndToEndTest, TheDefaultScenarioTowsFliesAndLandsAllThreeGliders) {
    const ProgramRun run = RunSimhost({"--strict", "--calendar-time", kPinnedTime});
    ASSERT_EQ(run.exitStatus, 0) << run.err << run.out;
    EXPECT_EQ(LinesWith(run, "protocol misuse").size(), 0u);
    const FlightOutcome expected = ExpectedOutcome("default.toml");
    ASSERT_EQ(expected.attached, 3);

    // Attached one after another, in roster order.
    const auto attached = LinesWith(run, "ATTACHED\"");
    ASSERT_EQ(attached.size(), static_cast<std::size_t>(expected.attached));
    for (int i = 0; i < expected.attached; ++i) {
        EXPECT_NE(attached[static_cast<std::size_t>(i)].find("GLIDER #" + std::to_string(i) + " ATTACHED"),
                  std::string::npos);
    }
    const std::size_t first = Find(run, "GLD1 on the tow");
    const std::size_t second = Find(run, "GLD2 on the tow");
    const std::size_t third = Find(run, "GLD3 on the tow");
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
    EXPECT_LT(third, run.lines.size());

    const std::regex released(R"(GLD\d released (\d+) ft above the field)");
    int releases = 0;
    for (const std::string& line : LinesWith(run, " released ")) {
        std::smatch match;
        ASSERT_TRUE(std::regex_search(line, match, released)) << line;
        EXPECT_GT(std::stoi(match[1]), 10) << line;
        EXPECT_GT(std::stoi(match[1]), 1900) << line;  // the scenario releases at 2,000 ft
        ++releases;
    }
    EXPECT_EQ(releases, expected.released);
    // How each landing ends at the pinned calendar time: GLD2 touches down
    // 15 degrees off the runway's heading and rolls off its side.
    const std::map<std::string, std::string> landings = {{"GLD1", "runway"}, {"GLD2", "excursion"}, {"GLD3", "runway"}};
    for (const auto& [glider, landing] : landings) {
        SCOPED_TRACE(glider);
        const std::size_t touchdown = Find(run, glider + " touched down");
        const std::size_t stop = Find(run, glider + " stopped");
        EXPECT_LT(Find(run, glider + " released"), touchdown);
        EXPECT_LT(touchdown, stop);
        EXPECT_LT(stop, run.lines.size());
        // At the pinned calendar time every glider comes down on the field.
        ASSERT_EQ(expected.stoppedOnField, expected.attached);
        EXPECT_EQ(LinesWith(run, glider + " touched down on the airfield").size(), 1u);
        const std::string row = SummaryRow(run, glider);
        ASSERT_FALSE(row.empty());
        EXPECT_EQ(LastField(row), landing) << row;
    }
    EXPECT_EQ(LinesWith(run, "run ended: every glider has stopped").size(), 1u);
}

TEST(EndToEndTest, NoticesAndBrakeMessagesComeInTheOrderOfATow) {
    const ProgramRun run = Fly("one_glider.toml");
    ASSERT_EQ(run.exitStatus, 0) << run.err << run.out;
    const std::vector<std::string> order = {
        "brake    'setd' 'abrk' 0.50 'unit'",
        "\"GLIDER #0 ATTACHED\"",
        "GLD1 on the tow",
        "brake    'setd' 'abrk' 0.00 'unit'",
        "\"GLIDER DETACHED\"",
        "GLD1 released",
        "GLD1 touched down",
        "\"STOPPED ! ",
        "\"STOPPED ! 0.00\" (last of",
        "GLD1 stopped",
    };
    std::size_t at = 0;
    for (const std::string& part : order) {
        SCOPED_TRACE(part);
        const std::size_t found = Find(run, part, at);
        ASSERT_LT(found, run.lines.size());
        at = found + 1;
    }
    // The brake is set once and released once; notices are not repeated.
    EXPECT_EQ(LinesWith(run, "0.50 'unit'").size(), 1u);
    EXPECT_EQ(LinesWith(run, "0.00 'unit'").size(), 1u);
    EXPECT_EQ(LinesWith(run, "GLIDER DETACHED").size(), 1u);
    // A stop from about 110 ft/s takes the plug-in's 532 roll-out frames.
    EXPECT_EQ(LinesWith(run, "(last of 532 notices").size(), 1u);
}

TEST(EndToEndTest, APinnedCalendarTimeGivesTheSameOutputTwice) {
    const ProgramRun once = RunSimhost({"--strict", "--calendar-time", kPinnedTime});
    const ProgramRun twice = RunSimhost({"--strict", "--calendar-time", kPinnedTime});
    ASSERT_EQ(once.exitStatus, 0) << once.err;
    ASSERT_EQ(twice.exitStatus, 0) << twice.err;
    EXPECT_GT(once.lines.size(), 50u);
    EXPECT_EQ(once.out, twice.out);
    // The pin reaches the plug-in: another calendar time draws another flight.
    const ProgramRun other = RunSimhost({"--strict", "--calendar-time", "1700007919"});
    ASSERT_EQ(other.exitStatus, 0) << other.err;
    EXPECT_NE(once.out, other.out);
}

TEST(EndToEndTest, TheWindScenarioFliesToTheEndTheSameWayAtTheSameCalendarTime) {
    const ProgramRun once = Fly("wind.toml");
    const ProgramRun twice = Fly("wind.toml");
    ASSERT_EQ(once.exitStatus, 0) << once.err;
    EXPECT_EQ(once.out, twice.out);  // the gusts follow the calendar time
    EXPECT_EQ(LinesWith(once, "run ended: every glider has stopped").size(), 1u) << once.out;
    EXPECT_EQ(LinesWith(once, "Wind from 220° at 12 kt, gusts to 20 kt").size(), 2u);  // the timeline and the summary
    for (const char* glider : {"GLD1", "GLD2", "GLD3"}) EXPECT_FALSE(SummaryRow(once, glider).empty()) << glider;
    // The wind moves the flights: the same calendar time in calm air flies otherwise.
    const ProgramRun calm = Fly("wind.toml", {"--set", "wind.speed_kt=0", "--set", "wind.gust_kt=0"});
    ASSERT_EQ(calm.exitStatus, 0) << calm.err;
    EXPECT_NE(SummaryRow(calm, "GLD1"), SummaryRow(once, "GLD1"));
    EXPECT_TRUE(LinesWith(calm, "Wind from").empty());
}

TEST(EndToEndTest, AMissingModelFileLeavesThatGliderOutWhileTheOthersFly) {
    const ProgramRun run = Fly("missing_model.toml");
    ASSERT_EQ(run.exitStatus, 0) << run.err << run.out;
    const FlightOutcome expected = ExpectedOutcome("missing_model.toml");
    ASSERT_EQ(expected.modelsWithoutObject, 1);
    EXPECT_EQ(LinesWith(run, "no object from \"buddy_gglider2.boy\"").size(), 1u);
    EXPECT_EQ(LinesWith(run, "created from buddy_gglider2.boy").size(), 0u);
    EXPECT_EQ(LinesWith(run, "created from ").size(), static_cast<std::size_t>(expected.attached));
    EXPECT_EQ(LinesWith(run, " released ").size(), static_cast<std::size_t>(expected.released));
    EXPECT_EQ(LinesWith(run, " stopped o").size(),  // on or off the airfield
              static_cast<std::size_t>(expected.stoppedOnField + expected.stoppedOffField));
    EXPECT_EQ(LinesWith(run, "run ended: every glider has stopped").size(), 1u);
    const auto summary = std::find_if(run.lines.begin(), run.lines.end(),
                                      [](const std::string& line) { return line.rfind("Summary:", 0) == 0; });
    ASSERT_NE(summary, run.lines.end());
    EXPECT_EQ(run.lines.end() - summary, 2 + expected.attached);  // the heading, the column line and a row per glider
    for (auto line = summary; line != run.lines.end(); ++line) {
        EXPECT_EQ(line->find("buddy_gglider2.boy"), std::string::npos) << *line;
    }
}

TEST(EndToEndTest, TheHillMakesTheGliderLandOut) {
    const ProgramRun run = Fly("hill.toml");
    ASSERT_EQ(run.exitStatus, 0) << run.err << run.out;
    ASSERT_EQ(ExpectedOutcome("hill.toml").stoppedOffField, 1);
    EXPECT_EQ(LinesWith(run, "GLD1 touched down off the airfield").size(), 1u);
    const std::string row = SummaryRow(run, "GLD1");
    EXPECT_EQ(LastField(row), "out") << row;
}

std::vector<std::string> ShippedScenarioFiles() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(kData + "/scenarios")) {
        if (entry.path().extension() == ".toml") names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class ShippedScenarioTest : public ::testing::TestWithParam<std::string> {};

// Each shipped scenario, flown as the Windows host's tests fly it, shows the
// outcome its [expect] table states.
TEST_P(ShippedScenarioTest, ShowsTheOutcomeItsFileStates) {
    const Scenario scenario = ShippedScenario(GetParam());
    const ProgramRun run = Fly(GetParam());
    ASSERT_EQ(run.exitStatus, 0) << run.err << run.out;
    EXPECT_EQ(LinesWith(run, "protocol misuse").size(), 0u);
    EXPECT_EQ(testing_support::OutcomeMismatch(scenario, testing_support::OutcomeOfTimeline(run.lines)), "") << run.out;
}

INSTANTIATE_TEST_SUITE_P(Scenarios, ShippedScenarioTest, ::testing::ValuesIn(ShippedScenarioFiles()),
                         [](const auto& info) { return std::filesystem::path(info.param).stem().string(); });

// The count and the comparison themselves, on a small timeline.
TEST(FlightOutcomeTest, CountsEachEventOnceAndNamesWhatDiffers) {
    const std::vector<std::string> timeline = {
        "14:00:05.00  notice   \"GLIDER #0 ATTACHED\" (3.0 s)",
        "14:03:10.00  tow      GLD1 released 2004 ft above the field",
        "14:09:00.00  flight   GLD1 touched down off the airfield",
        "14:09:10.00  flight   GLD1 stopped off the airfield",
        "14:00:01.00  world    no object from \"buddy_gglider2.boy\": not found",
        "14:09:10.00  flight   GLD1 released in the text of another event",
    };
    const FlightOutcome seen = testing_support::OutcomeOfTimeline(timeline);
    EXPECT_EQ(seen, (FlightOutcome{1, 1, 1, 0, 1, 1}));
    Scenario scenario;
    EXPECT_EQ(testing_support::OutcomeMismatch(scenario, seen), "") << "without [expect]: it flew";
    scenario.expected = FlightOutcome{1, 1, 1, 1, 0, 1};
    EXPECT_EQ(testing_support::OutcomeMismatch(scenario, seen),
              "the timeline shows 1 attached, 1 released, 1 touched down, 0 stopped on the airfield, 1 off it, 1 "
              "models without an object; [expect] states 1 attached, 1 released, 1 touched down, 1 stopped on the "
              "airfield, 0 off it, 1 models without an object");
    EXPECT_NE(testing_support::OutcomeMismatch(Scenario{}, FlightOutcome{1, 1, 0, 0, 0, 0}), "")
        << "without [expect]: a glider released that never landed";
    EXPECT_NE(testing_support::OutcomeMismatch(Scenario{}, FlightOutcome{}), "") << "without [expect]: nothing flew";
}

TEST(EndToEndTest, AFleetResetDestroysTheGlidersAndTheNextFrameBuildsThemAnew) {
    const ProgramRun run = RunSimhost({std::string(SIMHOST_FIXTURE_DIR "/fleet_reset.toml"), "--strict"});
    ASSERT_EQ(run.exitStatus, 0) << run.err << run.out;
    const std::size_t reset = Find(run, "scenario fleet reset");
    ASSERT_LT(reset, run.lines.size());
    EXPECT_LT(Find(run, "object 2 created from"), reset);
    EXPECT_LT(Find(run, "object 3 created from"), reset);
    const std::size_t firstGone = Find(run, "object 2 (GLD1) destroyed", reset);
    const std::size_t secondGone = Find(run, "object 3 (GLD2) destroyed", reset);
    EXPECT_LT(secondGone, run.lines.size());
    EXPECT_LT(firstGone, secondGone);
    EXPECT_LT(secondGone, Find(run, "object 4 created from", secondGone));
    EXPECT_LT(Find(run, "object 5 created from", secondGone), run.lines.size());
    EXPECT_LT(Find(run, "scenario message reset", reset), run.lines.size());
    // The key G is the attach command's default binding.
    const std::size_t press = Find(run, "user presses G", reset);
    EXPECT_LT(press, Find(run, "\"GLIDER #0 ATTACHED\"", press));
    EXPECT_EQ(Find(run, "was not taken"), run.lines.size());
}

TEST(EndToEndTest, MisuseOfTheContractEndsAStrictRunAndIsReportedOtherwise) {
    struct Case {
        const char* plugin;
        const char* report;
    } cases[] = {
        {SIMHOST_UNKNOWN_SLOT, "call to slot 3, which is not a service of the host contract"},
        {SIMHOST_BAD_REFERENCE, "GetObjectPosition with reference"},
        {SIMHOST_UNTERMINATED_TEXT, "DrawNoticeText with a text not terminated"},
    };
    const std::string idle = std::string(SIMHOST_FIXTURE_DIR "/idle.toml");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plugin);
        const ProgramRun strict = RunSimhost({idle, "--plugin", c.plugin, "--strict"});
        EXPECT_EQ(strict.exitStatus, 1);
        EXPECT_NE(strict.err.find(c.report), std::string::npos) << strict.err;
        const ProgramRun lenient = RunSimhost({idle, "--plugin", c.plugin});
        EXPECT_EQ(lenient.exitStatus, 0) << lenient.err;
        EXPECT_EQ(LinesWith(lenient, c.report).size(), 1u);
        EXPECT_EQ(LinesWith(lenient, "run ended: time limit reached").size(), 1u);
    }
    const ProgramRun clean = RunSimhost({idle, "--plugin", SIMHOST_WELL_BEHAVED, "--strict"});
    EXPECT_EQ(clean.exitStatus, 0) << clean.err;
    EXPECT_EQ(LinesWith(clean, "\"FAKE PLUG-IN RUNNING\"").size(), 1u);
}

TEST(EndToEndTest, BadInputEndsWithAClearMessageAndItsOwnStatus) {
    const std::string bad = std::string(SIMHOST_FIXTURE_DIR "/bad_scenario.toml");
    struct Case {
        std::vector<std::string> arguments;
        int status;
        const char* message;
        // clang-format off
    } cases[] = {
        {{"--plugin", SIMHOST_WRONG_VERSION}, 3, "plug-in refused: "},
        {{"--plugin", "/nonexistent/libthermix.so"}, 3, "not found"},
        {{bad}, 2, "bad_scenario.toml:6: [world]: 'frame_rate' must be 1 to 1000"},
        {{std::string(SIMHOST_FIXTURE_DIR "/vale.toml")}, 2,
         "vale.toml:8: [aircraft]: 'start' names a runway end airfield VALE lacks: \"09\" (its ends: 06, 24, 18, 36)"},
        {{"--no-such-option"}, 2, "no-such-option"},
        {{"/nonexistent/scenario.toml"}, 2, "scenario"},
        {{"--trace", "/nonexistent/trace.csv"}, 2, "cannot write /nonexistent/trace.csv"},
        {{"--calendar-time", "67768036191676800", "--plot", ::testing::TempDir() + "p.svg"}, 2,
         "--calendar-time: must be 0 to 253402300799 seconds since 1970 (not 67768036191676800)"},
        {{"--calendar-time", "-1"}, 2, "--calendar-time: must be 0 to 253402300799 seconds since 1970 (not -1)"},
        {{"--calendar-time", " 5"}, 2, "--calendar-time: must be a whole number: 0 to 253402300799 seconds since 1970 (not \" 5\")"},
        {{"--calendar-time", "1e9"}, 2, "--calendar-time: must be a whole number"},
        {{"--trace-every", "0"}, 2, "--trace-every: must be 1 to 1000000 frames (not 0)"},
        {{"--trace-every", "4294967297"}, 2, "--trace-every: must be 1 to 1000000 frames (not 4294967297)"},
        {{"--trace-every", "0x10", "--trace", ::testing::TempDir() + "t.csv"}, 2, "--trace-every: must be a whole number"},
        {{"--flightgear", "--fg-wait", "0x10"}, 2, "--fg-wait: must be a whole number: 1 to 3600 seconds (not \"0x10\")"},
        {{"--flightgear", "--fg-out-port", "32768"}, 2, "--fg-out-port: must be 1 to 32767 (not 32768)"},
        {{"--data", kData + "/scenarios"}, 2, "scenarios is not a data folder: it has no plugin/"},
        // Options that cannot mean what they say: a file of no name, a
        // setting given twice, a refinement of an output not asked for.
        {{"--trace", ""}, 2, "--trace: must not be empty"},
        {{"--igc", ""}, 2, "--igc: must not be empty"},
        {{"--runs-csv", ""}, 2, "--runs-csv: must not be empty"},
        {{"--plugin", ""}, 2, "--plugin: must not be empty"},
        {{"--live", "--live-page", ""}, 2, "--live-page: must not be empty"},
        {{"--trace-every", "10"}, 2, "--trace-every requires --trace"},
        {{"--set", "wind.speed_kt=5", "--set", "world.wind.speed_kt=6"}, 2, "--set: names world.wind.speed_kt twice"},
        {{"--port", "8080x", "--live"}, 2, "--port: must be a whole number: 0 to 65535 (not \"8080x\")"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const ProgramRun run = RunSimhost(c.arguments);
        EXPECT_EQ(run.exitStatus, c.status);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(LinesWith(run, "run ended").size(), 0u);
    }
}

TEST(EndToEndTest, VersionPrintsTheProjectsVersionAndFliesNothing) {
    const ProgramRun run = RunSimhost({"--version"});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.out, "simhost " THERMIX_VERSION "\n");
}

TEST(EndToEndTest, TheTraceHasAHeaderAndARowPerObjectAndTracedFrame) {
    const std::string trace = ::testing::TempDir() + "simhost_trace.csv";
    const ProgramRun run = Fly("one_glider.toml", {"--trace", trace, "--trace-every", "60", "--quiet"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(LinesWith(run, "run ended").size(), 0u);  // quiet: no timeline
    EXPECT_FALSE(SummaryRow(run, "GLD1").empty());
    std::ifstream file(trace);
    std::string header;
    std::getline(file, header);
    EXPECT_EQ(header.rfind("time_s,time_of_day_s,object,name,model,north_arcsec,east_arcsec,altitude_ft", 0), 0u);
    int rows = 0;
    int gliderRows = 0;
    for (std::string row; std::getline(file, row); ++rows) {
        EXPECT_EQ(std::count(row.begin(), row.end(), ','), std::count(header.begin(), header.end(), ',')) << row;
        gliderRows += row.find(",GLD1,buddy_gglider") != std::string::npos;
    }
    EXPECT_GT(rows, 1000);
    EXPECT_GT(gliderRows, 1000);
    std::remove(trace.c_str());
}

// The files in `folder`, by name.
std::vector<std::string> FilesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string Contents(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(EndToEndTest, WhatTheScenarioAskedForAndDidNotHappenIsReportedAtTheEnd) {
    const std::string unmet = std::string(SIMHOST_FIXTURE_DIR "/unmet.toml");
    const std::string keyLine = "1 key press(es) not taken by the plug-in: F12 at 14:00:01.00";
    const std::string stepLine =
        "step of line 14 not run (key command \"G\"): waiting until 1 glider(s) have been released";
    const ProgramRun lenient = RunSimhost({unmet});
    EXPECT_EQ(lenient.exitStatus, 0) << lenient.err;
    const std::size_t end = Find(lenient, "run ended: time limit reached");
    EXPECT_LT(Find(lenient, stepLine), end) << lenient.out;
    EXPECT_LT(Find(lenient, keyLine), end) << lenient.out;
    const ProgramRun strict = RunSimhost({unmet, "--strict"});
    EXPECT_EQ(strict.exitStatus, 1);
    EXPECT_NE(strict.err.find("scenario not carried out (strict): " + stepLine), std::string::npos) << strict.err;
    EXPECT_LT(Find(strict, "run ended: error"), strict.lines.size());
}

// A model file that is a pipe would block the run, one of /proc reads as
// empty; each is reported for what it is, and that glider is left out as
// for a missing file.
TEST(EndToEndTest, AModelFileThatIsNoFileIsReportedForWhatItIs) {
    const testing_support::ScratchFolder scratch("simhost_odd_models");
    const std::filesystem::path& folder = scratch.Path();
    std::filesystem::copy(kData, folder, std::filesystem::copy_options::recursive);
    std::filesystem::remove(folder / "plugin/buddy_gglider2.boy");
    ASSERT_EQ(mkfifo((folder / "plugin/buddy_gglider2.boy").c_str(), 0600), 0);
    std::filesystem::remove(folder / "plugin/buddy_gglider3.boy");
    std::filesystem::create_directories(folder / "plugin/buddy_gglider3.boy");
    std::filesystem::remove(folder / "plugin/buddy_gglider1.boy");
    std::filesystem::create_symlink("/proc/self/status", folder / "plugin/buddy_gglider1.boy");
    const ProgramRun run = RunSimhost({"--data", folder.string(), "--calendar-time", kPinnedTime});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    for (const auto& [model, kind] :
         {std::pair<std::string, std::string>{"buddy_gglider2.boy", "a named pipe (FIFO)"},
          {"buddy_gglider3.boy", "a folder"},
          {"buddy_gglider1.boy", "a file of /proc, which the system makes as it is read"}}) {
        EXPECT_EQ(LinesWith(run, "no object from \"" + model + "\": " + (folder / "plugin" / model).string() + " is " +
                                     kind + ", not a data file")
                      .size(),
                  1u)
            << run.out;
    }
    EXPECT_EQ(LinesWith(run, " created from ").size(), 0u) << run.out;
}

TEST(EndToEndTest, ADataFolderWithoutAirfieldDatabaseIsReported) {
    const testing_support::ScratchFolder scratch("simhost_no_airfields");
    const std::filesystem::path& folder = scratch.Path();
    std::filesystem::copy(kData + "/plugin", folder / "plugin");
    const ProgramRun run = RunSimhost({std::string(SIMHOST_FIXTURE_DIR "/idle.toml"), "--data", folder.string()});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(LinesWith(run, "no airfield database " + (folder / "airfields.toml").string() +
                                 ": only the embedded field THMX is known")
                  .size(),
              1u)
        << run.out;
    EXPECT_EQ(LinesWith(Fly("one_glider.toml"), "no airfield database").size(), 0u);
    // A scenario from a field that only the missing database knows is refused as it is read.
    const ProgramRun vale = RunSimhost({std::string(SIMHOST_FIXTURE_DIR "/vale.toml"), "--data", folder.string()});
    EXPECT_EQ(vale.exitStatus, 2);
    EXPECT_NE(vale.err.find("scenario refused:\n" SIMHOST_FIXTURE_DIR
                            "/vale.toml:4: [world]: 'airfield' names an airfield the database lacks: \"VALE\" "
                            "(known: THMX)"),
              std::string::npos)
        << vale.err;
}

// A pipe would block the run for ever; an empty file is no scenario.
TEST(EndToEndTest, AScenarioMustBeARegularFileWithContent) {
    const testing_support::ScratchFolder scratch("simhost_odd_scenarios");
    const std::filesystem::path& folder = scratch.Path();
    const std::string pipe = (folder / "pipe.toml").string();
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::string empty = (folder / "empty.toml").string();
    std::ofstream{empty};
    const std::pair<std::string, std::string> cases[] = {
        {pipe, pipe + ": not a regular file: a named pipe (FIFO)"},
        {"/dev/null", "/dev/null: not a regular file: a device"},
        {"/proc/self/status", "/proc/self/status: not a regular file: a file of /proc"},
        {empty, empty + ": the file is empty"},
    };
    for (const auto& [scenario, message] : cases) {
        SCOPED_TRACE(scenario);
        const ProgramRun run = RunSimhost({scenario});
        EXPECT_EQ(run.exitStatus, 2);
        EXPECT_NE(run.err.find("scenario refused:\n" + message), std::string::npos) << run.err;
    }
}

// A bare name is the file in the current folder, not one the dynamic loader
// finds on its own path; a library cut short is refused, not mapped.
TEST(EndToEndTest, ThePluginIsTheFileNamedAndIsLookedAtBeforeItIsLoaded) {
    const testing_support::ScratchFolder scratch("simhost_plugin_name");
    const std::filesystem::path& folder = scratch.Path();
    std::filesystem::copy_file(SIMHOST_WELL_BEHAVED, folder / "libm.so.6");
    const std::string idle = std::string(SIMHOST_FIXTURE_DIR "/idle.toml");
    const ProgramRun bare = RunSimhost({idle, "--plugin", "libm.so.6"}, "cd '" + folder.string() + "' && ");
    EXPECT_EQ(bare.exitStatus, 0) << bare.err;
    EXPECT_EQ(LinesWith(bare, "loaded " + (folder / "libm.so.6").string()).size(), 1u) << bare.out;
    EXPECT_EQ(LinesWith(bare, "\"FAKE PLUG-IN RUNNING\"").size(), 1u);

    const std::string good = Contents(SIMHOST_WELL_BEHAVED);
    std::ofstream(folder / "cut.so", std::ios::binary) << good.substr(0, good.size() / 2);
    const ProgramRun cut = RunSimhost({idle, "--plugin", (folder / "cut.so").string()});
    EXPECT_EQ(cut.exitStatus, 3) << cut.err;
    EXPECT_NE(cut.err.find("plug-in refused: " + (folder / "cut.so").string() + " cannot be loaded: it is cut short"),
              std::string::npos)
        << cut.err;
}

TEST(EndToEndTest, OutputsAreRefusedBeforeAnythingStartsAndPutInPlaceOnlyWhenComplete) {
    const testing_support::ScratchFolder scratch("simhost_outputs");
    const std::filesystem::path& folder = scratch.Path();
    const std::string scenario = (folder / "flight.toml").string();
    std::filesystem::copy_file(kData + "/scenarios/one_glider.toml", scenario);
    const std::string scenarioText = Contents(scenario);
    const std::string trace = (folder / "old.csv").string();
    std::ofstream(trace) << "an earlier trace\n";
    const std::string plot = (folder / "p.svg").string();
    const std::string replay = (folder / "r.html").string();
    const std::string fail = "cannot write ";
    // A file size limit stands in for a full disk.
    const std::string fullDisk = "trap '' XFSZ; ulimit -f 64; ";
    struct Case {
        std::vector<std::string> arguments;
        std::string shell;
        int status;
        std::string message;
        // clang-format off
    } cases[] = {
        {{"--trace", scenario}, "", 2, "--trace " + scenario + " would overwrite the input " + scenario},
        {{"--trace", (folder / ".." / folder.filename() / "flight.toml").string()}, "", 2, "would overwrite the input"},
        {{"--trace", trace, "--replay", kData + "/r.html"}, "", 2, "--replay " + kData + "/r.html lies in the data folder"},
        {{"--plugin", SIMHOST_WELL_BEHAVED, "--trace", SIMHOST_WELL_BEHAVED}, "", 2, "would overwrite the input"},
        {{"--trace", plot, "--plot", folder.string() + "/./p.svg"}, "", 2,
         "--plot " + folder.string() + "/./p.svg is the same file as --trace " + plot},
        {{"--trace", "/dev/full"}, "", 2, fail + "/dev/full: it lies under /dev"},
        {{"--trace", trace, "--plot", plot, "--plugin", SIMHOST_WRONG_VERSION}, "", 3, "plug-in refused"},
        {{"--trace", trace}, fullDisk, 1, fail + trace + ": File too large"},
        {{"--replay", replay}, fullDisk, 1, fail + replay + ": File too large"},
        {{"--plot", plot}, fullDisk, 1, fail + plot + ": File too large"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> arguments = {scenario, "--quiet"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const ProgramRun run = RunSimhost(arguments, c.shell);
        EXPECT_EQ(run.exitStatus, c.status) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{"flight.toml", "old.csv"}));
        EXPECT_EQ(Contents(trace), "an earlier trace\n");
        EXPECT_EQ(Contents(scenario), scenarioText);
    }
    // A scenario refused leaves an earlier output as it was.
    const ProgramRun refused = RunSimhost({std::string(SIMHOST_FIXTURE_DIR "/bad_scenario.toml"), "--trace", trace});
    EXPECT_EQ(refused.exitStatus, 2) << refused.err;
    EXPECT_EQ(Contents(trace), "an earlier trace\n");
    // Without the limit, the same run puts every output in place.
    const ProgramRun run = RunSimhost({scenario, "--quiet", "--trace", trace, "--plot", plot, "--replay", replay});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{"flight.toml", "old.csv", "p.svg", "r.html"}));
    EXPECT_EQ(Contents(trace).rfind("time_s,", 0), 0u);
}

// A copy of the library at `from` whose dynamic section `patch` changes
// (its program header, its entries), as a crafted or damaged library would.
template <class Patch>
void WritePatchedLibrary(const std::string& from, const std::filesystem::path& to, Patch patch) {
    std::string bytes = Contents(from);
    ElfW(Ehdr) header{};
    std::memcpy(&header, bytes.data(), sizeof header);
    for (std::size_t i = 0; i < header.e_phnum; ++i) {
        char* at = bytes.data() + header.e_phoff + i * sizeof(ElfW(Phdr));
        ElfW(Phdr) segment{};
        std::memcpy(&segment, at, sizeof segment);
        if (segment.p_type != PT_DYNAMIC) continue;
        std::vector<ElfW(Dyn)> entries(segment.p_filesz / sizeof(ElfW(Dyn)));
        std::memcpy(entries.data(), bytes.data() + segment.p_offset, entries.size() * sizeof(ElfW(Dyn)));
        patch(segment, entries);
        std::memcpy(at, &segment, sizeof segment);
        std::memcpy(bytes.data() + segment.p_offset, entries.data(), entries.size() * sizeof(ElfW(Dyn)));
    }
    std::ofstream(to, std::ios::binary) << bytes;
}

// Libraries that pass for ELF shared objects but would crash the host (in
// the loader, or at the first call), a plug-in that does not start, and
// names that are no library file: each is refused with status 3 and says
// what it is.
TEST(EndToEndTest, ALibraryThatWouldCrashOrDoesNotStartIsRefusedAndSaysWhatItIs) {
    const testing_support::ScratchFolder scratch("simhost_crafted_libraries");
    const std::filesystem::path& folder = scratch.Path();
    WritePatchedLibrary(SIMHOST_WELL_BEHAVED, folder / "dynamic_elsewhere.so",
                        [](ElfW(Phdr) & dynamic, std::vector<ElfW(Dyn)>&) { dynamic.p_vaddr += 0x40000000; });
    WritePatchedLibrary(SIMHOST_WELL_BEHAVED, folder / "strings_elsewhere.so",
                        [](ElfW(Phdr)&, std::vector<ElfW(Dyn)>& entries) {
                            for (ElfW(Dyn) & entry : entries) {
                                if (entry.d_tag == DT_STRTAB) entry.d_un.d_ptr += 0x40000000;
                            }
                        });
    const std::string pipe = (folder / "pipe.so").string();
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::pair<std::string, std::string> cases[] = {
        {SIMHOST_DATA_EXPORTS, "is not a plug-in: its export DLLGetSDKVersion is data, not a function"},
        {(folder / "dynamic_elsewhere.so").string(), "its dynamic section (at address 0x4"},
        {(folder / "strings_elsewhere.so").string(),
         "its dynamic entry " + std::to_string(DT_STRTAB) + " names address 0x4"},
        {SIMHOST_INIT_FAILS, "did not start: DLLInit answered 0"},
        {folder.string(), "plug-in library " + folder.string() + " is a folder, not a library file"},
        {pipe, "plug-in library " + pipe + " is a named pipe (FIFO), not a library file"},
    };
    const std::string idle = std::string(SIMHOST_FIXTURE_DIR "/idle.toml");
    for (const auto& [plugin, message] : cases) {
        SCOPED_TRACE(plugin);
        const ProgramRun run = RunSimhost({idle, "--plugin", plugin});
        EXPECT_EQ(run.exitStatus, 3) << run.err;
        EXPECT_NE(run.err.find("simhost: plug-in refused: "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
        EXPECT_EQ(LinesWith(run, "run ended").size(), 0u);
    }
}

// Every file the run reads is claimed as an input, links are followed to
// where they lead, and the IGC logs' names are kept for them: a clash is
// refused before anything flies, with every file as it was.
TEST(EndToEndTest, AnOutputOverAFileTheRunReadsOrDependsOnIsRefusedBeforeTheRun) {
    const testing_support::ScratchFolder scratch("simhost_inputs");
    const std::filesystem::path& folder = scratch.Path();
    const std::string program = (folder / "simhost").string();
    std::filesystem::copy_file(SIMHOST_PROGRAM, program);
    std::filesystem::create_directories(folder / "page");
    std::filesystem::create_directories(folder / "three");
    std::filesystem::create_directories(folder / "logs");
    for (const char* name : {"index.html", "style.css", "live.js", "scene.js", "panels.js", "controls.js", "map.js"}) {
        std::ofstream(folder / "page" / name) << "page\n";
    }
    std::ofstream(folder / "three" / "three.module.js") << "three\n";
    std::filesystem::create_symlink("/proc/self/fd/1", folder / "stdout.csv");
    std::filesystem::create_symlink(program, folder / "program.svg");
    const std::string scenario = kData + "/scenarios/one_glider.toml";
    const std::string live = "--live --port 0 --live-page " + (folder / "page").string() + " --three " +
                             (folder / "three").string();
    const std::pair<std::string, std::string> cases[] = {
        {"--trace " + program, "--trace " + program + " would overwrite the input " + program},
        {"--plot " + (folder / "program.svg").string(), "would overwrite the input " + program},
        {live + " --trace " + (folder / "page/index.html").string(), "would overwrite the input"},
        {live + " --trace " + (folder / "three/three.module.js").string(), "would overwrite the input"},
        {"--igc " + (folder / "logs").string() + " --trace " + (folder / "logs/run.IGC").string(),
         "is named like the files (.igc) that --igc writes into"},
        {"--trace " + (folder / "stdout.csv").string(), "it leads to /proc/"},
        {"--igc /dev/shm/simhost-igc-" + folder.filename().string(),
         "IGC logs cannot be written there: it lies under /dev"},
    };
    const auto before = FilesIn(folder);
    const std::string programBytes = Contents(program);
    for (const auto& [options, message] : cases) {
        SCOPED_TRACE(options);
        std::vector<std::string> arguments = {scenario, "--quiet"};
        std::istringstream words(options);
        for (std::string word; words >> word;) arguments.push_back(word);
        const ProgramRun run = RunSimhost(arguments, "", program);
        EXPECT_EQ(run.exitStatus, 2) << run.err;
        EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");  // nothing flown
        EXPECT_EQ(FilesIn(folder), before);
        EXPECT_TRUE(FilesIn(folder / "logs").empty());
        EXPECT_EQ(Contents(folder / "page/index.html"), "page\n");
    }
    EXPECT_EQ(Contents(program), programBytes);
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "stdout.csv"));
    const std::filesystem::path shm = "/dev/shm/simhost-igc-" + folder.filename().string();
    EXPECT_FALSE(std::filesystem::exists(shm));
    std::filesystem::remove_all(shm);

    // The file standard output is sent to is an output the run did not
    // open: no other output may replace it.
    const std::string timeline = (folder / "timeline.txt").string();
    const ProgramRun run = RunSimhost({scenario, "--quiet", "--trace", timeline}, "exec >'" + timeline + "'; ");
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_NE(run.err.find("--trace " + timeline + " is the same file as standard output"), std::string::npos)
        << run.err;
    EXPECT_EQ(Contents(timeline), "");
}

// The timeline is the run's main output: when standard output cannot take
// it the run fails, and a reader that goes away ends the run with no
// temporary file left beside an output.
TEST(EndToEndTest, StandardOutputThatCannotBeWrittenFailsTheRunAndLeavesNoTemporaryFile) {
    const testing_support::ScratchFolder scratch("simhost_standard_output");
    const std::filesystem::path& folder = scratch.Path();
    const std::string trace = (folder / "trace.csv").string();
    const ProgramRun full = RunSimhost({"--trace", trace}, "exec >/dev/full; ");
    EXPECT_EQ(full.exitStatus, 1);
    EXPECT_NE(full.err.find("simhost: cannot write the timeline to standard output: No space left on device"),
              std::string::npos)
        << full.err;
    const ProgramRun version = RunSimhost({"--version"}, "exec >/dev/full; ");
    EXPECT_EQ(version.exitStatus, 1);
    EXPECT_NE(version.err.find("simhost: cannot write to standard output"), std::string::npos) << version.err;
    // The timeline of --verbose is more than a pipe holds, and the reader
    // takes one byte.
    const ProgramRun cut = RunSimhost({"--verbose", "--trace", trace},
                                      R"(sh -c '"$0" "$@" | dd bs=1 count=1 2>/dev/null' )");
    EXPECT_EQ(cut.out.size(), 1u);
    for (const std::string& name : FilesIn(folder)) EXPECT_EQ(name, "trace.csv");
    EXPECT_TRUE(FilesIn(folder).size() <= 1u);
}

}  // namespace
}  // namespace simhost
