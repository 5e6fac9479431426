// The pictures of real runs: simhost with the real plug-in, asked for a
// plot and a replay, records what the run did.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

const std::filesystem::path kOutput = PICTURES_TEST_OUTPUT_DIR;

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A status of -1 means that no exit code was obtained, which no expected status equals.
struct ProgramRun {
    int status = -1;
    std::string output;  // standard output and error
};

// Runs the program through the shell and waits for it, so the log is complete when it is read. The
// arguments are pasted in as they are, so callers must quote paths themselves. The name picks the
// log file, and a second run with the same name overwrites the first one's log.
ProgramRun RunSimhost(const std::string& arguments, const std::string& name) {
    std::filesystem::create_directories(kOutput);
    const std::filesystem::path log = kOutput / (name + ".log");
    // Standard error follows standard output into the log, so tests need not know which stream a
    // message uses. Input comes from /dev/null, so the program cannot sit waiting for a key.
    const std::string command = std::string("'") + SIMHOST_PROGRAM + "' " + arguments + " >'" + log.string() +
                                "' 2>&1 </dev/null";
    // std::system returns a wait status, not the exit code: an exit with 2 must be unpacked by
    // WEXITSTATUS, which is valid only when WIFEXITED holds.
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(log)};
}

// Cuts the JSON out between the data element's opening tag and the first closing tag after it.
// This relies on the page not leaving a raw closing tag inside its data, and the opening tag must
// match the page character for character.
json ReplayData(const std::filesystem::path& page) {
    const std::string text = ReadFile(page);
    const std::string start = "<script type=\"application/json\" id=\"flight-data\">";
    const std::size_t from = text.find(start) + start.size();
    return json::parse(text.substr(from, text.find("</script>", from) - from));
}

TEST(PicturesOfARun, RecordTheTowTheFlightAndTheNotices) {
    const std::filesystem::path plot = kOutput / "one-glider.png";
    const std::filesystem::path replay = kOutput / "one-glider.html";
    // Pictures left by an earlier run would let the checks pass without new ones. Removing a file
    // that is not there is no error.
    std::filesystem::remove(plot);
    std::filesystem::remove(replay);
    const ProgramRun run = RunSimhost(std::string("'") + SIMHOST_DATA_DIR +
                                          "/scenarios/one_glider.toml' --calendar-time "
                                          "1700000000 --plot '" +
                                          plot.string() + "' --replay '" + replay.string() + "'",
                                      "one-glider");
    // Without a successful run there may be no pictures, and file_size below throws for a missing
    // file.
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("plot written to " + plot.string()), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("replay written to " + replay.string()), std::string::npos);
    EXPECT_GT(std::filesystem::file_size(plot), 20000u);

    const json data = ReplayData(replay);
    EXPECT_EQ(data["title"], "One glider");
    EXPECT_NE(data["subtitle"].get<std::string>().find("simulated 10:30:00 to"), std::string::npos);
    // Must stop the test on a mismatch, since indexing a constant JSON array past its end is
    // undefined.
    ASSERT_EQ(data["objects"].size(), 2u);
    const json& tow = data["objects"][0];
    const json& glider = data["objects"][1];
    EXPECT_EQ(tow["role"], "tow");
    EXPECT_EQ(tow["name"], "ZI-19-REV");
    EXPECT_EQ(glider["name"], "GLD1");
    EXPECT_TRUE(glider["colour"].get<std::string>().starts_with("#"));
    // The glider is towed up, released high, lands and stops, in this order.
    std::vector<std::string> moments;
    std::vector<double> times;
    for (const json& event : glider["events"]) {
        moments.push_back(event["moment"]);
        times.push_back(event["time"]);
    }
    // Asserted because the checks below pick events by position: 1 is the release and 2 the
    // touchdown.
    ASSERT_EQ(moments, (std::vector<std::string>{"attach", "release", "touchdown", "stop"}));
    // Equal times pass, so two events in the same instant count as ordered.
    EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));
    // Heights are feet above the field, so a touchdown on the field reads close to 0.
    EXPECT_GT(glider["events"][1]["height"].get<double>(), 1500.0);
    EXPECT_LT(std::abs(glider["events"][2]["height"].get<double>()), 1.0);
    // The highest recorded point of the glider is its release, within a
    // thinned sample or two.
    double highest = 0.0;
    for (const json& height : glider["h"]) highest = std::max(highest, height.get<double>());
    EXPECT_NEAR(highest, glider["events"][1]["height"].get<double>(), 30.0);
    // The track runs from the start to the end of the run.
    EXPECT_LT(tow["t"][0].get<double>(), 0.1);
    // The last sample has to be kept whatever the thinning drops, or the track would end before
    // the run does.
    EXPECT_NEAR(tow["t"].back().get<double>(), data["duration"].get<double>(), 0.05);
    // The threshold is where the plug-in parked the glider.
    EXPECT_NEAR(data["circuit"]["threshold"]["north"].get<double>(), glider["n"][0].get<double>(), 0.01);
    EXPECT_NEAR(data["circuit"]["threshold"]["east"].get<double>(), glider["e"][0].get<double>(), 0.01);
    // Notices as the host showed them, from the attach to the stop.
    const json& notices = data["notices"];
    ASSERT_GE(notices.size(), 3u);
    const std::string first = notices[0]["text"];
    EXPECT_TRUE(first.starts_with("GLIDER #") && first.ends_with(" ATTACHED")) << first;
    EXPECT_NE(notices.back()["text"].get<std::string>().find("STOPPED !"), std::string::npos);
    // Starts at 1 to compare each notice with the one before it. Notices may not overlap: one has
    // to end by the time the next appears, and 1e-9 absorbs rounding when the two times are equal.
    for (std::size_t i = 1; i < notices.size(); ++i) {
        EXPECT_LE(notices[i - 1]["time"].get<double>(), notices[i]["time"].get<double>());
        EXPECT_LE(notices[i - 1]["until"].get<double>(), notices[i]["time"].get<double>() + 1e-9);
    }
}

TEST(PicturesOfARun, BadPictureNamesStopTheRunBeforeItStarts) {
    // Two wrong extensions and two folders that do not exist, one of each for both options. All
    // four must end with status 2.
    for (const std::string& arguments :
         {std::string("--plot flight.pdf"), std::string("--replay flight.txt"),
          std::string("--plot /nonexistent-folder/flight.png"), std::string("--replay /nonexistent-folder/r.html")}) {
        const ProgramRun run = RunSimhost(arguments, "bad-picture-name");
        EXPECT_EQ(run.status, 2) << arguments << "\n" << run.output;
        // The log holds both streams, so text containing this word would show up wherever it was
        // printed.
        EXPECT_EQ(run.output.find("scenario "), std::string::npos) << "the run started: " << run.output;
    }
    // Run again under names of their own, so these two logs are not overwritten by other cases.
    EXPECT_NE(RunSimhost("--plot flight.pdf", "bad-extension").output.find(".png or .svg"), std::string::npos);
    EXPECT_NE(RunSimhost("--replay /nonexistent-folder/r.html", "bad-folder").output.find("does not exist"),
              std::string::npos);
}

TEST(PicturesOfARun, TheHelpExplainsThePictureOptions) {
    const ProgramRun run = RunSimhost("--help", "help");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.output.find("--plot"), std::string::npos);
    EXPECT_NE(run.output.find("PNG or SVG"), std::string::npos);
    EXPECT_NE(run.output.find("--replay"), std::string::npos);
}

}  // namespace
