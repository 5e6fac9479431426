// The trace's rows: one per object per traced frame, each starting with its
// frame's times, names and model files quoted as CSV needs them and cut to
// 256 bytes, a renamed object under its new name from the next row on.
#include "output/trace_writer.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scratch_folder.h"
#include "services/world_host.h"

namespace simhost {
namespace {

class TraceWriterTest : public testing::Test {
protected:
    // A model object as CreateSimObject leaves it: its model file set, then
    // named through the services.
    thermix::HostRef* AddObject(const std::string& name, const std::string& modelFile) {
        HostObjectBlock* block = nullptr;
        world_.Objects().CreateModelObject(block).modelFile = modelFile;
        auto* reference = reinterpret_cast<thermix::HostRef*>(&block->ref);
        services_.SetObjectName(reference, name.c_str());
        return reference;
    }

    // Flies `frames` frames, tracing every `everyFrames`th, and returns the
    // trace's rows.
    std::vector<std::string> Trace(int frames, int everyFrames,
                                   const std::function<void(std::uint64_t)>& beforeFrame = {}) {
        const std::filesystem::path path = scratch_ / "trace.csv";
        {
            OutputFile file(path);
            TraceWriter trace(file, everyFrames);
            for (int frame = 0; frame < frames; ++frame) {
                if (beforeFrame) beforeFrame(world_.Clock().Frame());
                trace.Write(world_);
                world_.Clock().Advance();
            }
            trace.Finish();
            file.Commit();
        }
        std::ifstream in(path);
        std::vector<std::string> rows;
        for (std::string row; std::getline(in, row);) rows.push_back(row);
        return rows;
    }

    const testing_support::ScratchFolder scratch_{
        "trace_writer_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())};
    World world_{WorldSetup{}};
    UiState ui_;
    Timeline timeline_{nullptr, false};
    ProtocolMonitor monitor_{timeline_, true};
    WorldHost services_{world_, ui_, timeline_, monitor_, 7, 0x1234u};
};

TEST_F(TraceWriterTest, TextFieldsAreQuotedWhenTheyMustBeAndCutTo256Bytes) {
    const std::string cut(256, 'a');
    const struct {
        std::string name;
        std::string model;
        std::string fields;  // as the row writes them
        // clang-format off
    } cases[] = {
        {"GLD1", "glider.boy", "GLD1,glider.boy"},
        {"GL,D", "a,b.boy", "\"GL,D\",\"a,b.boy\""},
        {"say \"hi\"", "x", "\"say \"\"hi\"\"\",x"},
        {"two\nlines", "cr\r", "\"two\nlines\",\"cr\r\""},
        {cut + "bbb", cut + "\"", cut + ",\"" + cut + "\""},  // a quote beyond the cut still quotes the field
    };
    // clang-format on
    for (const auto& c : cases) AddObject(c.name, c.model);
    std::string trace;
    for (const std::string& row : Trace(1, 1)) trace += row + "\n";
    std::uint32_t id = 2;  // the user's aircraft is 1
    for (const auto& c : cases) {
        EXPECT_NE(trace.find("," + std::to_string(id++) + "," + c.fields + ","), std::string::npos) << c.fields;
    }
}

TEST_F(TraceWriterTest, EachTracedFrameHasItsOwnTimesAndTheNamesOfTheMoment) {
    thermix::HostRef* glider = AddObject("GLD1", "glider.boy");
    const std::vector<std::string> rows = Trace(7, 3, [&](std::uint64_t frame) {
        if (frame == 4) services_.SetObjectName(glider, "GLD,9");
    });
    const std::vector<std::string> expected = {
        "0.0000,50400.0000,1,,,", "0.0000,50400.0000,2,GLD1,glider.boy,",
        "0.0500,50400.0500,1,,,", "0.0500,50400.0500,2,GLD1,glider.boy,",
        "0.1000,50400.1000,1,,,", "0.1000,50400.1000,2,\"GLD,9\",glider.boy,",
    };
    ASSERT_EQ(rows.size(), expected.size() + 1);
    EXPECT_EQ(rows[0].rfind("time_s,time_of_day_s,object,name,model,", 0), 0u);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(rows[i + 1].rfind(expected[i], 0), 0u) << rows[i + 1];
    }
}

TEST_F(TraceWriterTest, ANumberIsWrittenAgainOnlyForTheSameValue) {
    AddObject("GLD1", "glider.boy");
    char huge[64];  // longer than a number's text is kept
    std::snprintf(huge, sizeof huge, "%.2f", 1e30);
    const struct {
        double speed;
        std::string text;
        // clang-format off
    } frames[] = {
        {110.0, "110.00"}, {110.0, "110.00"}, {12.5, "12.50"}, {12.5, "12.50"},
        {12.75, "12.75"}, {-12.75, "-12.75"}, {-12.0, "-12.00"},  // the decimals alone, the sign, the whole part
        {9.994, "9.99"}, {9.996, "10.00"},                       // the whole part rounded up a digit
        {-0.004, "0.00"}, {-0.006, "-0.01"}, {0.004, "0.00"},    // no sign on zero, before or after
        {-0.0, "0.00"}, {0.0, "0.00"},
        {1e30, huge}, {1e30, huge}, {1e13, "10000000000000.00"}, {0.0, "0.00"},  // printf's, and after
        {110.0, "110.00"},
    };
    // clang-format on
    SimObject& glider = *world_.Objects().FindByName("GLD1");
    std::size_t frame = 0;
    const std::vector<std::string> rows = Trace(static_cast<int>(std::size(frames)), 1,
                                                [&](std::uint64_t) { glider.speed = frames[frame++].speed; });
    ASSERT_EQ(rows.size(), 1 + 2 * std::size(frames));
    for (std::size_t i = 0; i < std::size(frames); ++i) {
        const std::string& row = rows[2 + 2 * i];  // the glider's, after the user's aircraft
        const std::size_t end = row.rfind(',');
        const std::size_t start = row.rfind(',', end - 1) + 1;
        EXPECT_EQ(row.substr(start, end - start), frames[i].text) << "frame " << i << ": " << row;
        EXPECT_EQ(row.substr(end), ",1") << row;  // on the ground
    }
}

}  // namespace
}  // namespace simhost
