// simhost --live refuses to start, with a clear error and exit status 4,
// when it cannot serve the page: before the plug-in is loaded.
#include <sys/stat.h>

#include <filesystem>
#include <iterator>

#include <gtest/gtest.h>

#include "live/live_server.h"
#include "run_simhost.h"
#include "scratch_folder.h"

namespace simhost {
namespace {

using testing_support::RunSimhost;

TEST(LiveStart, WhatCannotBeServedEndsTheRunBeforeItStarts) {
    LiveServer occupying(ServerSettings{"127.0.0.1", 0}, {}, {});
    const std::string busyPort = std::to_string(occupying.Port());
    const testing_support::ScratchFolder scratch("live_start_empty");
    const std::string empty = scratch.Path().string();
    // A page whose module is a named pipe: reading it would block the start.
    const std::filesystem::path pipePage = scratch / "pipe";
    std::filesystem::copy(SIMHOST_LIVE_PAGE_DIR, pipePage);
    std::filesystem::remove(pipePage / "map.js");
    ASSERT_EQ(mkfifo((pipePage / "map.js").c_str(), 0600), 0);
    struct Case {
        std::vector<std::string> arguments;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {{"--live", "--port", busyPort}, 4, "cannot listen on 127.0.0.1:"},
        {{"--live", "--port", "0", "--listen", "example.org"}, 4, "is not an IP address"},
        {{"--live", "--port", "0", "--three", empty}, 4, "three.js is missing"},
        {{"--live", "--port", "0", "--live-page", empty}, 4, "cannot read the live page's file"},
        {{"--live", "--port", "0", "--live-page", pipePage}, 4, "map.js is a named pipe (FIFO), not a file to serve"},
        {{"--autopilot"}, 2, "--autopilot requires --live"},
    };
    for (const Case& c : cases) {
        const auto run = RunSimhost(c.arguments);
        EXPECT_EQ(run.exitStatus, c.status) << c.arguments.back() << ": " << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out.find("plug-in  loaded"), std::string::npos) << "nothing started";
    }
}

// The terminal hanging up ends a live run as Ctrl+C does: the run stops and
// its outputs are written, none left half done.
TEST(LiveStart, AHangUpStopsTheRunAndWritesItsOutputs) {
    const testing_support::ScratchFolder scratch("live_hang_up");
    const std::filesystem::path trace = scratch / "trace.csv";
    const auto run = RunSimhost({"--live", "--port", "0", "--quiet", "--trace", trace.string()},
                                "(sleep 2; kill -HUP $$) & exec ");
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_NE(run.out.find("simhost: open http://127.0.0.1:"), std::string::npos) << run.out;
    EXPECT_TRUE(std::filesystem::is_regular_file(trace));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.Path()), std::filesystem::directory_iterator()),
              1);
}

}  // namespace
}  // namespace simhost
