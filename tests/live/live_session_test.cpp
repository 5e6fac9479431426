#include "live/live_session.h"

#include <functional>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "scenario/scenario_parser.h"
#include "ui/tag_text.h"

namespace simhost {
namespace {

// Sleeping jumps to the wake time; after `wakes` wakes the session stops.
class StoppingClock final : public FrameClock {
public:
    Time Now() override { return now_; }
    void SleepUntil(Time time) override {
        if (time > now_) now_ = time;
        if (++wakes_ == limit_) stop_();
    }
    void StopAfter(int wakes, std::function<void()> stop) {
        wakes_ = 0;
        limit_ = wakes;
        stop_ = std::move(stop);
    }

private:
    int limit_ = 0;
    std::function<void()> stop_;
    Time now_{0};
    int wakes_ = 0;
};

class LiveSessionTest : public testing::Test {
protected:
    LiveSessionTest()
        : scenario_(LoadScenarioFile(std::string(SIMHOST_DATA_DIR) + "/scenarios/default.toml")),
          flight_(scenario_, Options(), nullptr) {}

    static RunOptions Options() {
        RunOptions options;
        options.plugin = SIMHOST_PLUGIN;
        options.dataDirectory = SIMHOST_DATA_DIR;
        return options;
    }

    // Runs the session on its thread for that many wakes of the loop.
    void RunFor(LiveSession& session, int wakes) {
        clock_.StopAfter(wakes, [&session] { session.Stop("test over"); });
        session.SendTo([this](std::string message) { states_.push_back(std::move(message)); },
                       [this](ClientId client, std::string message) { replies_.emplace_back(client, std::move(message)); });
        session.Start();
        session.Join();
    }

    bool OptionsWindowOnScreen() {
        const Window* window = flight_.Ui().windows.Find(*TagFromText("gldw"));
        return window != nullptr && window->onScreen;
    }

    Scenario scenario_;
    ScenarioFlight flight_;
    StoppingClock clock_;
    std::vector<std::string> states_;
    std::vector<std::pair<ClientId, std::string>> replies_;
};

TEST_F(LiveSessionTest, RequestsReachTheWorldAndThePlugInBetweenFrames) {
    LiveSession session(flight_, {false, 60, "test"}, clock_);
    session.Post(7, UiRequest{MenuAction{"Plugins", "Gliders"}});
    session.Post(7, ControlsRequest{{0.0, 0.0, 1.0, false}});
    session.Post(7, UiRequest{MenuAction{"Plugins", "Nothing"}});
    RunFor(session, 300);

    EXPECT_EQ(session.EndReason(), "test over");
    EXPECT_EQ(session.Loop().Frames(), 299u);
    EXPECT_TRUE(OptionsWindowOnScreen());
    EXPECT_TRUE(flight_.TheWorld().HandFlying());
    EXPECT_GT(flight_.TheWorld().Tow().Object().speed, 20.0) << "full throttle for 5 s";
    ASSERT_EQ(replies_.size(), 1u);
    EXPECT_EQ(replies_[0].first, 7u);
    const auto refusal = nlohmann::json::parse(replies_[0].second);
    EXPECT_EQ(refusal["code"], "refused");
    EXPECT_NE(refusal["detail"].get<std::string>().find("Nothing"), std::string::npos);

    ASSERT_EQ(states_.size(), 299u) << "one state per frame at 60 frames a second";
    const auto last = nlohmann::json::parse(states_.back());
    EXPECT_EQ(last["type"], "state");
    EXPECT_EQ(last["frame"], 299);
    EXPECT_EQ(last["tow"]["throttle"], 1.0);
    EXPECT_EQ(last["ui"]["menus"][0]["title"], "Plugins");
    EXPECT_EQ(last["ui"]["windows"][0]["popups"][0]["lines"].size(), 3u);
    EXPECT_EQ(last["ui"]["keys"][0]["key"], "G");
}

TEST_F(LiveSessionTest, WhilePausedNoFrameRunsButRequestsAreTaken) {
    LiveSession session(flight_, {false, 60, "test"}, clock_);
    session.Post(1, SimRequest{SimCommand::kPause, 1});
    session.Post(1, UiRequest{MenuAction{"Plugins", "Gliders"}});
    RunFor(session, 60);
    EXPECT_EQ(session.Loop().Frames(), 0u);
    EXPECT_EQ(flight_.TheWorld().Clock().Frame(), 0u);
    EXPECT_TRUE(OptionsWindowOnScreen());
    // The first wake starts the schedule; of the 59 paused ones every 15th
    // sends the state.
    EXPECT_EQ(states_.size(), 3u);
    EXPECT_EQ(nlohmann::json::parse(states_.back())["paused"], true);
}

TEST_F(LiveSessionTest, TheAutopilotTakesOffAndClimbsOnTheHeadingAndHandsBack) {
    LiveSession session(flight_, {false, 60, "test"}, clock_);
    session.Post(1, SimRequest{SimCommand::kAutopilot, 1});
    RunFor(session, 60 * 60);
    World& world = flight_.TheWorld();
    EXPECT_FALSE(world.HandFlying());
    EXPECT_EQ(world.Tow().Status(), 0);
    EXPECT_GT(world.Tow().HeightAboveField(), 300.0);
    EXPECT_NEAR(world.Tow().Object().attitude.heading, DegreesToRadians(90.0), 1e-6) << "runway 09's heading held";

    // A new session starts flown by hand; the autopilot on and off again.
    LiveSession again(flight_, {false, 60, "test"}, clock_);
    again.Post(1, SimRequest{SimCommand::kAutopilot, 1});
    again.Post(1, SimRequest{SimCommand::kAutopilot, 1});
    again.Post(1, SimRequest{SimCommand::kReset, 1});
    RunFor(again, 120);
    EXPECT_TRUE(world.HandFlying()) << "a second toggle hands back";
    EXPECT_EQ(world.Tow().Status(), 2) << "reset: at rest at the start";
    EXPECT_LT(world.Tow().Object().speed, 1e-9);
}

}  // namespace
}  // namespace simhost
