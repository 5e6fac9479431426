#include "live/live_session.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "common/calendar_clock.h"
#include "common/output_file.h"
#include "observe/glider_tracker.h"
#include "record/flight_recorder.h"
#include "scenario/scenario_parser.h"
#include "scratch_folder.h"
#include "ui/tag_text.h"
#include "world/home_airfield.h"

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
        : scenario_(LoadScenarioFile(std::string(SIMHOST_DATA_DIR "/scenarios/default.toml"),
                                     LoadAirfields(SIMHOST_DATA_DIR))),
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
                       [this](ClientId client, std::string message) {
                           replies_.emplace_back(client, std::move(message));
                       });
        session.Start();
        session.Join();
    }

    // Three gliders, chosen through the options window before the first
    // frame.
    static void ChooseThreeGliders(LiveSession& session) {
        session.Post(1, UiRequest{MenuAction{"Plugins", "Gliders"}});
        session.Post(1, UiRequest{PopupChoiceAction{"gldw", "npop", "- 3 gliders"}});
        session.Post(1, UiRequest{ButtonAction{"gldw", "OK"}});
    }

    nlohmann::json LastState() const { return nlohmann::json::parse(states_.back()); }

    std::vector<std::uint32_t> GliderIds() {
        std::vector<std::uint32_t> ids;
        flight_.TheWorld().Objects().ForEachModelObject([&ids](const SimObject& object) { ids.push_back(object.id); });
        return ids;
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

TEST_F(LiveSessionTest, HeadingsGoOutWithinAFullTurn) {
    LiveSession session(flight_, {false, 60, "test"}, clock_);
    ChooseThreeGliders(session);
    RunFor(session, 3);
    // The plug-in's gliders keep their headings as it sets them, past a full
    // turn or below zero.
    const std::pair<double, double> cases[] = {{556.0, 196.0}, {-30.0, 330.0}, {720.0, 0.0}, {90.0, 90.0}};
    for (const auto& [held, shown] : cases) {
        SimObject* glider = flight_.TheWorld().Objects().FindByName("GLD2");
        ASSERT_NE(glider, nullptr);
        glider->attitude.heading = DegreesToRadians(held);
        flight_.TheWorld().Tow().Object().attitude.heading = DegreesToRadians(held);
        const auto state = nlohmann::json::parse(StateMessage(flight_.TheWorld(), flight_.Tracker(), flight_.Ui(), {}));
        EXPECT_NEAR(state["tow"]["heading"].get<double>(), shown, 1e-6) << held;
        EXPECT_NEAR(state["gliders"][1]["heading"].get<double>(), shown, 1e-6) << held;
    }
}

TEST_F(LiveSessionTest, CancelClosesTheWindowWithoutThePlugInsOkAndItOpensAgain) {
    LiveSession session(flight_, {false, 60, "test"}, clock_);
    session.Post(1, UiRequest{MenuAction{"Plugins", "Gliders"}});
    session.Post(1, UiRequest{PopupChoiceAction{"gldw", "npop", "- 3 gliders"}});
    session.Post(1, CloseWindowRequest{"gldw"});
    session.Post(1, CloseWindowRequest{"gldw"});
    RunFor(session, 30);
    EXPECT_FALSE(OptionsWindowOnScreen());
    EXPECT_TRUE(GliderIds().empty()) << "no glider without OK";
    ASSERT_EQ(replies_.size(), 1u) << "the second Cancel finds no window";
    EXPECT_NE(nlohmann::json::parse(replies_[0].second)["detail"].get<std::string>().find("gldw"), std::string::npos);

    LiveSession again(flight_, {false, 60, "test"}, clock_);
    again.Post(1, UiRequest{MenuAction{"Plugins", "Gliders"}});
    RunFor(again, 3);
    EXPECT_TRUE(OptionsWindowOnScreen()) << "the menu opens it again";
}

// The state as a fresh start would show it, but for the gliders' object ids:
// an object made after a reset never takes the id of one from before.
nlohmann::json WithoutGliderIds(const std::string& message) {
    nlohmann::json state = nlohmann::json::parse(message);
    for (auto& glider : state["gliders"]) glider.erase("id");
    return state;
}

TEST_F(LiveSessionTest, AResetStartsTheFlightAgainAsAFreshStartDoes) {
    // The plug-in draws its gliders' models and banks from the calendar time.
    PinCalendarTime(1700000000);
    constexpr int kComparedFrames = 240;
    LiveSession fresh(flight_, {false, 60, "test"}, clock_);
    ChooseThreeGliders(fresh);
    RunFor(fresh, kComparedFrames + 1);
    const std::vector<std::string> freshStates = std::move(states_);
    const std::vector<std::uint32_t> firstIds = GliderIds();
    ASSERT_EQ(firstIds.size(), 3u);

    // Off the runway by the autopilot with the first glider on the rope,
    // released in the air, flying on by itself.
    states_.clear();
    LiveSession flown(flight_, {false, 60, "test"}, clock_);
    flown.Post(1, UiRequest{KeyAction{"Glider Attached"}});
    flown.Post(1, SimRequest{SimCommand::kAutopilot, 1});
    RunFor(flown, 60 * 75);
    ASSERT_EQ(LastState()["gliders"][0]["state"], "on tow");
    ASSERT_GT(flight_.TheWorld().Tow().HeightAboveField(), 300.0);
    states_.clear();
    LiveSession released(flight_, {false, 60, "test"}, clock_);
    released.Post(1, UiRequest{KeyAction{"Glider Detached"}});
    RunFor(released, 120);
    const std::string freeState = LastState()["gliders"][0]["state"];
    ASSERT_TRUE(freeState == "flying" || freeState == "on final") << freeState;
    ASSERT_EQ(LastState()["ui"]["notice"], "GLIDER DETACHED");

    states_.clear();
    LiveSession reset(flight_, {false, 60, "test"}, clock_);
    reset.Post(1, SimRequest{SimCommand::kReset, 1});
    RunFor(reset, kComparedFrames + 1);
    ASSERT_EQ(states_.size(), freshStates.size());
    for (std::size_t i = 0; i < states_.size(); ++i) {
        ASSERT_EQ(WithoutGliderIds(states_[i]), WithoutGliderIds(freshStates[i])) << "state " << i;
    }
    const std::vector<std::uint32_t> newIds = GliderIds();
    ASSERT_EQ(newIds.size(), 3u);
    EXPECT_GT(newIds.front(), firstIds.back()) << "the plug-in's objects from before are gone";
    EXPECT_EQ(flight_.Tracker().Histories().size(), 3u) << "the histories start again";
    EXPECT_TRUE(flight_.TheWorld().HandFlying()) << "flown by hand, as the session began";

    // The first glider of the new fleet is the one the next attach hooks.
    states_.clear();
    LiveSession again(flight_, {false, 60, "test"}, clock_);
    again.Post(1, UiRequest{KeyAction{"Glider Attached"}});
    RunFor(again, 3);
    EXPECT_EQ(LastState()["ui"]["notice"], "GLIDER #0 ATTACHED");
    EXPECT_EQ(LastState()["gliders"][0]["state"], "on tow");
}

// The plug-in keeps what the user told it: with the attach command still
// held, its fleet reset leaves the hook free and the next frame hooks the
// new first glider at once, behind the tow aircraft back at rest.
TEST_F(LiveSessionTest, AResetWithTheAttachCommandHeldHooksTheNewFirstGliderAtOnce) {
    LiveSession towing(flight_, {false, 60, "test"}, clock_);
    ChooseThreeGliders(towing);
    towing.Post(1, UiRequest{KeyAction{"Glider Attached"}});
    towing.Post(1, SimRequest{SimCommand::kAutopilot, 1});
    RunFor(towing, 60 * 75);
    ASSERT_GT(flight_.TheWorld().Tow().HeightAboveField(), 300.0);
    const std::vector<std::uint32_t> before = GliderIds();
    ASSERT_EQ(LastState()["gliders"][0]["state"], "on tow");

    states_.clear();
    LiveSession reset(flight_, {false, 60, "test"}, clock_);
    reset.Post(1, SimRequest{SimCommand::kReset, 1});
    RunFor(reset, 60);
    const nlohmann::json state = LastState();
    EXPECT_EQ(state["frame"], 59);
    EXPECT_EQ(state["time_of_day"], "14:00:00.98");
    EXPECT_EQ(state["tow"]["on_ground"], true);
    EXPECT_EQ(flight_.TheWorld().Tow().Status(), 2) << "at rest at its start";
    EXPECT_EQ(state["gliders"][0]["state"], "on tow");
    EXPECT_EQ(state["gliders"][1]["state"], "parked");
    EXPECT_EQ(state["ui"]["notice"], "GLIDER #0 ATTACHED");
    EXPECT_GT(GliderIds().front(), before.back());
}

// With the scenario's steps flying, a reset runs them again from the first,
// but for the choices in the options window, which the plug-in keeps (made
// again, they would take the count back to none): the same gliders are
// parked anew, hooked on by the key step and towed by the program.
TEST_F(LiveSessionTest, AResetRunsTheScenariosKeysAndProgramsAgainButNotItsChoices) {
    LiveSession scripted(flight_, {true, 60, "test"}, clock_);
    RunFor(scripted, 60 * 8);
    ASSERT_EQ(LastState()["gliders"].size(), 3u) << "chosen by the steps at 2, 4 and 5 s";

    states_.clear();
    LiveSession reset(flight_, {true, 60, "test"}, clock_);
    reset.Post(1, SimRequest{SimCommand::kReset, 1});
    RunFor(reset, 60 * 9);
    ASSERT_EQ(LastState()["gliders"].size(), 3u) << "the count kept";
    EXPECT_EQ(LastState()["gliders"][0]["state"], "parked") << "the attach step waits for the taxi";
    EXPECT_FALSE(flight_.TheWorld().Pilot().Idle()) << "the taxi to the gliders, from the step at 7 s, again";
    EXPECT_FALSE(flight_.TheWorld().HandFlying());

    // The taxi to the gliders' threshold takes about four minutes; the
    // attach step follows it.
    states_.clear();
    LiveSession later(flight_, {true, 60, "test"}, clock_);
    RunFor(later, 60 * 270);
    EXPECT_EQ(later.EndReason(), "test over") << "no step ended the session";
    EXPECT_EQ(LastState()["gliders"][0]["state"], "on tow");
    EXPECT_FALSE(flight_.TheWorld().Pilot().Idle()) << "the tow program flies again";
}

// The colour the recorder is told to give the tow aircraft's track.
constexpr const char* kTowColour = "#123456";

// What a flight of the default scenario's world writes in 300 frames, by
// itself or after 600 frames of the tow program and a reset.
struct Written {
    std::string trace;
    FlightRecord record;
};

Written FlyAndRecord(const std::filesystem::path& traceFile, bool restart) {
    const Scenario scenario = LoadScenarioFile(std::string(SIMHOST_DATA_DIR "/scenarios/default.toml"),
                                               LoadAirfields(SIMHOST_DATA_DIR));
    OutputFile trace(traceFile);
    FlightRecorder recorder({"test", scenario.startTimeOfDay, std::nullopt, kTowColour});
    RunOptions options;
    options.plugin = SIMHOST_PLUGIN;
    options.dataDirectory = SIMHOST_DATA_DIR;
    options.trace = &trace;
    options.traceEveryFrames = 30;
    options.observer = &recorder;
    ScenarioFlight flight(scenario, options, nullptr);
    flight.RunSteps(false);
    if (restart) {
        flight.Perform(AutopilotAction{"tow"});
        for (int i = 0; i < 600; ++i) flight.Frame();
        flight.Restart();
    }
    for (int i = 0; i < 300; ++i) flight.Frame();
    flight.Finish();
    trace.Commit();
    std::ifstream file(traceFile, std::ios::binary);
    return {{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()}, recorder.Finish()};
}

TEST(FlightRestartTest, TheTraceAndTheRecordingStartAgainWithTheFlight) {
    const testing_support::ScratchFolder scratch("flight_restart");
    const Written fresh = FlyAndRecord(scratch / "fresh.csv", false);
    const Written restarted = FlyAndRecord(scratch / "restarted.csv", true);
    EXPECT_EQ(restarted.trace, fresh.trace);
    EXPECT_EQ(std::count(fresh.trace.begin(), fresh.trace.end(), '\n'), 11) << "the header and ten rows";
    EXPECT_EQ(restarted.record.durationSeconds, fresh.record.durationSeconds);
    ASSERT_EQ(restarted.record.objects.size(), 1u);
    const ObjectTrack& tow = restarted.record.objects[0];
    EXPECT_EQ(tow.colour, kTowColour);
    ASSERT_EQ(tow.samples.size(), fresh.record.objects[0].samples.size());
    EXPECT_EQ(tow.samples.front().time, fresh.record.objects[0].samples.front().time);
    EXPECT_EQ(tow.samples.back().position.second, fresh.record.objects[0].samples.back().position.second);
    EXPECT_EQ(tow.fixes.size(), fresh.record.objects[0].fixes.size());
}

}  // namespace
}  // namespace simhost
