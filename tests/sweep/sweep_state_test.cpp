#include "sweep/sweep_state.h"

#include <unistd.h>

#include <array>
#include <fstream>
#include <stdexcept>

#include <gtest/gtest.h>

namespace simhost {
namespace {

// A folder of this process's own, so that builds testing at once do not
// write each other's files.
std::filesystem::path Scratch(const std::string& name) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("sweep_state_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return folder / name;
}

SweepState SomeState() {
    SweepState state;
    state.identity = {{"scenario", "data/scenarios/my file.toml"}, {"runs", "12"}, {"vary", "wind.speed_kt=0,7.5"}};
    state.shard = {2, 3};
    state.runs = {4, 8};
    state.rowLines = 5;
    state.tally = SweepTally(1);
    for (std::size_t run = 4; run < 8; ++run) {
        RunRow row;
        row.run = run;
        row.varied = {run % 2 == 0 ? 0.0 : 7.5};
        row.landing = run == 5 ? Landing::kOut : Landing::kField;
        row.aimDistanceFeet = 0.1 * static_cast<double>(run) + 1.0 / 3.0;  // no short decimal
        row.touchdownNorth = 12.345;
        row.touchdownEast = -3.25;
        if (run != 6) row.stopNorth = 12.5, row.stopEast = -3.0;
        row.closestGliderFeet = 1000.0 / static_cast<double>(run);
        row.touchdownOn = run == 5 ? TouchdownPlace::kOutside : TouchdownPlace::kRunway;
        row.outcome = run == 5 ? LandingOutcome::kLandedOut : LandingOutcome::kRunwayExcursion;
        if (run == 7) row.oppositeTrafficFeet = 312.0;
        AddRow(state.tally, row, 150.0);
    }
    return state;
}

TEST(SweepStateTest, AStateReadsBackAsItWasWritten) {
    const SweepState written = SomeState();
    const std::filesystem::path path = Scratch("state.txt");
    OutputFile file(path);
    WriteSweepState(written, file);
    file.Commit();
    const SweepState read = ReadSweepState(path);
    EXPECT_EQ(read.identity, written.identity);
    EXPECT_EQ(read.shard.index, 2u);
    EXPECT_EQ(read.shard.count, 3u);
    EXPECT_EQ(read.runs.begin, 4u);
    EXPECT_EQ(read.runs.end, 8u);
    EXPECT_EQ(read.rowLines, 5u);
    const SweepTally& a = written.tally;
    const SweepTally& b = read.tally;
    EXPECT_EQ(b.rows, a.rows);
    EXPECT_EQ(b.onField, a.onField);
    EXPECT_EQ(b.runsSeen, a.runsSeen);
    EXPECT_EQ(b.closestGlider, a.closestGlider);
    EXPECT_EQ(b.aimMax, a.aimMax);
    EXPECT_EQ(b.touchdownsOn, (std::array<std::uint64_t, 3>{3, 0, 1}));
    EXPECT_EQ(b.outcomes, (std::array<std::uint64_t, 4>{0, 3, 0, 1}));
    EXPECT_EQ(b.oppositeTraffic, 1u);
    EXPECT_EQ(b.aimOnField.Values(), a.aimOnField.Values());  // to the last bit
    EXPECT_EQ(b.aim.Seen(), a.aim.Seen());
    ASSERT_EQ(b.touchdownPoints.Values().size(), 4u);
    EXPECT_FALSE(b.touchdownPoints.Values()[2].stopNorth.has_value());
    EXPECT_EQ(b.touchdownPoints.Values()[1].onField, false);
    EXPECT_EQ(b.touchdownPoints.Values()[0].east, -3.25);
    ASSERT_EQ(b.outByValue.size(), 1u);
    EXPECT_EQ(b.outByValue[0].at(7.5).out, 1u);
    EXPECT_EQ(b.outByValue[0].at(7.5).gliders, 2u);
    EXPECT_EQ(StatisticsTable(StatisticsOf(b, 12), 150.0), StatisticsTable(StatisticsOf(a, 12), 150.0));
}

TEST(SweepStateTest, ABrokenStateIsRefusedWithItsLine) {
    const std::filesystem::path path = Scratch("whole.txt");
    {
        OutputFile file(path);
        WriteSweepState(SomeState(), file);
        file.Commit();
    }
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    struct Case {
        std::size_t keep;      // lines kept
        const char* replaced;  // then this line, unless null
        const char* message;
    } cases[] = {
        {0, "a CSV file", ":1: not a sweep's state file"},
        {lines.size() - 1, nullptr, "the file ends early"},
        {4, "shard 4 3 0 0 0", ":5: not a shard line"},
        {5, "counts 1 2 3", ":6: 3 values after 'counts' where 7 belong"},
        {6, "extremes x - - - -", ":7: 'x' is not a number"},
        {7, "classes 1 2", ":8: 2 values after 'classes' where 8 belong"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const std::filesystem::path broken = Scratch("broken.txt");
        {
            std::ofstream out(broken);
            for (std::size_t i = 0; i < c.keep; ++i) out << lines[i] << "\n";
            if (c.replaced != nullptr) out << c.replaced << "\n";
        }
        try {
            ReadSweepState(broken);
            ADD_FAILURE() << "read";
        } catch (const std::invalid_argument& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
    EXPECT_THROW(ReadSweepState(Scratch("none.txt")), std::invalid_argument);
}

}  // namespace
}  // namespace simhost
