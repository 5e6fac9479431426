// Flies a scenario with a plug-in: builds the world, starts the plug-in,
// runs frames until every glider has stopped or the time limit, and stops.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/console.h"
#include "common/output_file.h"
#include "observe/glider_tracker.h"
#include "scenario/scenario.h"
#include "ui/ui_state.h"

namespace simhost {

struct WorldSetup;

// Looks at the run after every frame; recordings of the run (its pictures)
// are made this way.
class FrameObserver {
public:
    virtual ~FrameObserver() = default;
    virtual void AfterFrame(World& world, const GliderTracker& tracker, const UiState& ui) = 0;
    // The flight starts again from the scenario's start: what was seen so
    // far is forgotten.
    virtual void Restart() = 0;
};

// Hands every frame to several observers in turn (none owned).
class FrameObservers : public FrameObserver {
public:
    void Add(FrameObserver* observer) { observers_.push_back(observer); }
    bool Empty() const { return observers_.empty(); }
    void AfterFrame(World& world, const GliderTracker& tracker, const UiState& ui) override {
        for (FrameObserver* observer : observers_) observer->AfterFrame(world, tracker, ui);
    }
    void Restart() override {
        for (FrameObserver* observer : observers_) observer->Restart();
    }

private:
    std::vector<FrameObserver*> observers_;
};

struct RunOptions {
    std::filesystem::path plugin;
    std::filesystem::path dataDirectory;
    bool strict = false;
    bool everyNotice = false;
    OutputFile* trace = nullptr;  // not owned; null: no trace; the caller commits it
    int traceEveryFrames = 1;
    std::uint32_t gustSeed = 0;         // the seed of the wind's gusts
    FrameObserver* observer = nullptr;  // not owned; may be null
    // Changes the world the scenario describes before it is built (another
    // simulator's airport, ground and clock); may be empty.
    std::function<void(WorldSetup&)> adjustWorld;
};

struct RunReport {
    bool completed = false;  // false: ended by an error
    std::string error;
    std::string endReason;
    double simulatedSeconds = 0.0;
    double wallSeconds = 0.0;
    std::uint64_t frames = 0;
    std::size_t misuses = 0;
    std::size_t brakeMessages = 0;
    std::vector<GliderHistory> gliders;
};

class World;
class Timeline;
class PluginSession;

// One flight of a scenario, frame by frame: the world, the host's UI, the
// plug-in's session and the run's observers. RunScenario flies it to the
// end at once; live mode flies it in real time.
class ScenarioFlight {
public:
    // Loads and starts the plug-in. Throws PluginLoadError when the library
    // is refused, DocumentError for a bad airfield database, and
    // std::invalid_argument for a scenario not read against the data
    // folder's airfields that names one they lack. A trace that cannot be written ends the
    // run with an error. A null console runs without output.
    ScenarioFlight(const Scenario& scenario, const RunOptions& options, Console* console);
    ~ScenarioFlight();
    ScenarioFlight(const ScenarioFlight&) = delete;
    ScenarioFlight& operator=(const ScenarioFlight&) = delete;

    // Called at the start of every frame, after the frame's time is set and
    // before the scenario's due steps: where events from outside reach the
    // plug-in between its frames.
    void BetweenFrames(std::function<void()> handler);
    // Whether the scenario's steps run (they do unless switched off).
    void RunSteps(bool run);
    // Whether the run ends once every glider has stopped or at the time
    // limit (it does unless switched off).
    void EndByScenario(bool end);

    // Whether a scenario step that cannot be carried out is logged and
    // skipped (the run goes on) instead of ending the run with an error.
    void SkipStepsThatFail(bool skip);

    // Carries out an action as a scenario step would (between frames);
    // throws StepError when it cannot be done.
    void Perform(const Action& action);

    // Between frames: the flight starts again from the scenario's start
    // with the plug-in still loaded. The plug-in gets the hooks of a reset
    // flight (the fleet reset, which removes its objects, and the message
    // reset); the world, the notices, the brake message count, the glider
    // histories, the trace and the observers start afresh, and the steps
    // from the first. What the user told the plug-in (the glider count, a
    // held tow command) and the key bindings stay as they are; so the
    // steps that choose in the host's menus and windows are not repeated
    // (the plug-in keeps those choices), while keys and autopilot programs
    // are.
    void Restart();

    // One frame; false once the run has ended (by the scenario or an error).
    bool Frame();
    // Stops the plug-in and reports the run; ends it with this reason when
    // it has not ended yet.
    RunReport Finish(const std::string& reasonIfRunning = "stopped");

    World& TheWorld();
    UiState& Ui();
    PluginSession& Session();
    Timeline& Events();
    const GliderTracker& Tracker() const;
    std::size_t BrakeMessageCount() const;

private:
    // The run itself: the world, the loaded plug-in and its session, the
    // observers, the trace and the steps (runner.cpp).
    struct Run;
    std::unique_ptr<Run> run_;
};

// Throws as ScenarioFlight's constructor does.
RunReport RunScenario(const Scenario& scenario, const RunOptions& options, Console* console);

}  // namespace simhost
