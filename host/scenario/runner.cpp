#include "scenario/runner.h"

#include <chrono>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "common/timeline.h"
#include "common/toml_reader.h"
#include "output/trace_writer.h"
#include "scenario/action_performer.h"
#include "scenario/scenario_parser.h"
#include "scenario/step_driver.h"
#include "services/plugin_library.h"
#include "services/plugin_session.h"
#include "services/protocol_monitor.h"
#include "services/world_host.h"
#include "ui/ui_state.h"
#include "world/home_airfield.h"
#include "world/world.h"

namespace simhost {
namespace {

constexpr std::int32_t kReferenceNumber = 4711;
constexpr std::uint32_t kRegistrationValue = 0x53484F53u;
constexpr std::uint64_t kProgressCheckFrames = 2048;
constexpr double kProgressIntervalSeconds = 0.25;

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

WorldSetup MakeWorldSetup(const Scenario& scenario, const RunOptions& options) {
    const std::filesystem::path& dataDirectory = options.dataDirectory;
    WorldSetup setup;
    setup.startTimeOfDay = scenario.startTimeOfDay;
    setup.framesPerSecond = scenario.framesPerSecond;
    setup.airfields = LoadAirfields(dataDirectory);
    setup.homeAirfield = HomeAirfieldIdent(scenario.airfield);
    setup.airportSearchNauticalMiles = scenario.airportSearchNauticalMiles;
    setup.hills = scenario.hills;
    setup.pluginFiles = dataDirectory / kPluginFilesFolder;
    setup.wind = scenario.wind;
    setup.gustSeed = options.gustSeed;
    setup.withheldFiles = scenario.withheldFiles;
    setup.user.typeName = scenario.aircraftType;
    setup.user.sizeFactor = scenario.sizeFactor;
    setup.user.startRunwayEnd = scenario.startRunwayEnd;
    setup.user.startAlongFeet = scenario.startAlongFeet;
    setup.user.performance = scenario.performance;
    if (options.adjustWorld) options.adjustWorld(setup);
    return setup;
}

bool ConditionHolds(const Condition& condition, World& world, const GliderTracker& tracker) {
    return std::visit(
        [&](const auto& c) -> bool {
            using Kind = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<Kind, TowHeightCondition>)
                return world.Tow().HeightAboveField() >= c.feetAboveField;
            if constexpr (std::is_same_v<Kind, AutopilotIdleCondition>) return world.Pilot().Idle();
            if constexpr (std::is_same_v<Kind, GlidersReleasedCondition>) return tracker.ReleasedCount() >= c.count;
            if constexpr (std::is_same_v<Kind, GlidersStoppedCondition>) return tracker.StoppedCount() >= c.count;
        },
        condition);
}

// A menu item, a popup line or a button: a choice the plug-in keeps.
bool ChoosesInTheHostUi(const Action& action) {
    return std::holds_alternative<MenuAction>(action) || std::holds_alternative<PopupChoiceAction>(action) ||
           std::holds_alternative<ButtonAction>(action);
}

std::string ProgressLine(World& world, const GliderTracker& tracker, double wallSeconds) {
    return fmt::format(
        "{}  {:.0f} s flown in {:.1f} s; {} released, {} stopped; tow aircraft {:.0f} ft above the field",
        TimeOfDayText(world.Clock().TimeOfDay()), world.Clock().Elapsed(), wallSeconds, tracker.ReleasedCount(),
        tracker.StoppedCount(), world.Tow().HeightAboveField());
}

// What a step that never ran was waiting for.
std::string WaitText(const Step& step) {
    if (step.at) return fmt::format("due at {:.0f} s", *step.at);
    if (step.when) return "waiting until " + DescribeCondition(*step.when);
    return fmt::format("due {:.0f} s after the step before", step.after);
}

}  // namespace

struct ScenarioFlight::Run {
    Run(const Scenario& scenarioIn, const RunOptions& options, Console* console)
        : scenario(scenarioIn),
          timeline(console, options.everyNotice),
          world(MakeWorldSetup(scenario, options)),
          monitor(timeline, options.strict),
          library(PluginLibrary::Open(options.plugin)),
          observer(options.observer),
          services(world, ui, timeline, monitor, kReferenceNumber, kRegistrationValue),
          session(*library, services, timeline, monitor, kReferenceNumber, kRegistrationValue),
          tracker(world, timeline),
          performer(scenario, world, ui, session, timeline),
          strict(options.strict),
          airfieldDatabase(AirfieldDatabaseFile(options.dataDirectory)),
          driver(
              scenario.steps, [this](const Condition& condition) { return ConditionHolds(condition, world, tracker); },
              [this](const Step& step) { PerformStep(step); }) {
        if (options.trace != nullptr) trace.emplace(*options.trace, options.traceEveryFrames);
    }

    // One frame; false once the run has ended.
    bool Frame();
    void PerformStep(const Step& step);
    void ListenToAutopilot();
    void Restart();
    void End(const std::string& reason) { ended = true, endReason = reason; }

    const Scenario& scenario;
    Timeline timeline;
    World world;
    UiState ui;
    ProtocolMonitor monitor;
    const std::unique_ptr<PluginLibrary> library;
    std::optional<TraceWriter> trace;
    FrameObserver* observer;
    WorldHost services;
    PluginSession session;
    GliderTracker tracker;
    ActionPerformer performer;
    bool strict;
    std::filesystem::path airfieldDatabase;
    StepDriver driver;
    std::function<void()> betweenFrames;
    bool runSteps = true;
    bool skipStepsThatFail = false;
    bool restarted = false;  // the flight has been reset at least once
    bool endByScenario = true;
    bool ended = false;
    std::string endReason;
    std::string error;
};

void ScenarioFlight::Run::PerformStep(const Step& step) {
    if (restarted && ChoosesInTheHostUi(step.action)) {
        timeline.Event(EventKind::kScenario, fmt::format("step of line {} not repeated after the reset (the plug-in "
                                                         "keeps what was chosen in its menus and windows): {}",
                                                         step.line, DescribeAction(step.action)));
        return;
    }
    if (!skipStepsThatFail) {
        performer.Perform(step);
        return;
    }
    try {
        performer.Perform(step);
    } catch (const StepError& stepError) {
        timeline.Event(EventKind::kScenario, fmt::format("step skipped: {}", stepError.what()));
    }
}

void ScenarioFlight::Run::ListenToAutopilot() {
    world.Pilot().OnLegStart([this](const std::string& leg) { timeline.Event(EventKind::kAutopilot, leg); });
}

void ScenarioFlight::Run::Restart() {
    timeline.Event(EventKind::kScenario, "reset to the scenario's start");
    // The plug-in removes its objects through the host's services while
    // they still exist.
    session.FleetReset();
    session.ResetMessages();
    world.Restart();
    ListenToAutopilot();
    services.RestartBrakeMessages();
    ui.notices.Clear();
    tracker.Restart();
    driver.Restart();
    restarted = true;
    if (trace) trace->Restart();
    if (observer != nullptr) observer->Restart();
    timeline.SetTime(world.Clock().TimeOfDay(), world.Clock().Frame());
}

bool ScenarioFlight::Run::Frame() {
    if (ended) return false;
    try {
        timeline.SetTime(world.Clock().TimeOfDay(), world.Clock().Frame());
        if (betweenFrames) betweenFrames();
        // The steps and the plug-in's frame report misuse to the monitor
        // through the session, out of cppcheck's sight.
        if (runSteps && !monitor.Failure()) driver.RunDue(world.Clock().Elapsed());
        if (monitor.Failure()) {
            End("error");
            return false;
        }
        session.Frame(world.Clock().FrameStep());
        // cppcheck-suppress knownConditionTrueFalse
        if (monitor.Failure()) {
            End("error");
            return false;
        }
    } catch (const StepError& stepError) {
        error = stepError.what();
        End("error");
        return false;
    }
    world.Step();
    tracker.Observe();
    try {
        if (trace) trace->Write(world);
    } catch (const OutputError& outputError) {
        error = outputError.what();
        End("error");
        return false;
    }
    if (observer != nullptr) observer->AfterFrame(world, tracker, ui);
    if (endByScenario && scenario.endWhenGlidersStopped && tracker.AllStopped()) {
        End("every glider has stopped");
    } else if (endByScenario && world.Clock().Elapsed() >= scenario.timeLimitSeconds) {
        End("time limit reached");
    }
    return !ended;
}

ScenarioFlight::ScenarioFlight(const Scenario& scenario, const RunOptions& options, Console* console)
    : run_(std::make_unique<Run>(scenario, options, console)) {
    Run& p = *run_;
    p.timeline.SetTime(p.world.Clock().TimeOfDay(), 0);
    p.timeline.Event(EventKind::kScenario,
                     fmt::format("\"{}\" at {} ({}), {} frames per second, time limit {:.0f} s",
                                 scenario.name.empty() ? scenario.file : scenario.name, p.world.Home().ident,
                                 p.world.Home().name, scenario.framesPerSecond, scenario.timeLimitSeconds));
    if (!scenario.wind.Calm()) p.timeline.Event(EventKind::kScenario, DescribeWind(scenario.wind));
    if (!std::filesystem::exists(p.airfieldDatabase)) {
        p.timeline.Event(EventKind::kScenario,
                         fmt::format("no airfield database {}: only the embedded field {} is known",
                                     p.airfieldDatabase.string(), kDefaultAirfieldIdent));
    }
    p.timeline.Event(EventKind::kPlugin, "loaded " + p.library->Path().string());
    p.ListenToAutopilot();
    p.session.Start();
}

ScenarioFlight::~ScenarioFlight() = default;

void ScenarioFlight::BetweenFrames(std::function<void()> handler) { run_->betweenFrames = std::move(handler); }
void ScenarioFlight::RunSteps(bool run) { run_->runSteps = run; }
void ScenarioFlight::EndByScenario(bool end) { run_->endByScenario = end; }
void ScenarioFlight::SkipStepsThatFail(bool skip) { run_->skipStepsThatFail = skip; }
void ScenarioFlight::Restart() {
    try {
        run_->Restart();
    } catch (const OutputError& outputError) {
        run_->error = outputError.what();
        run_->End("error");
    }
}
bool ScenarioFlight::Frame() { return run_->Frame(); }
void ScenarioFlight::Perform(const Action& action) {
    Step step;
    step.action = action;
    run_->performer.Perform(step);
}
World& ScenarioFlight::TheWorld() { return run_->world; }
UiState& ScenarioFlight::Ui() { return run_->ui; }
PluginSession& ScenarioFlight::Session() { return run_->session; }
Timeline& ScenarioFlight::Events() { return run_->timeline; }
const GliderTracker& ScenarioFlight::Tracker() const { return run_->tracker; }
std::size_t ScenarioFlight::BrakeMessageCount() const { return run_->services.BrakeMessageCount(); }

RunReport ScenarioFlight::Finish(const std::string& reasonIfRunning) {
    Run& p = *run_;
    RunReport report;
    if (!p.ended) p.End(reasonIfRunning);
    if (p.monitor.Failure()) p.error = "protocol misuse (strict): " + *p.monitor.Failure();
    try {
        if (p.trace) p.trace->Finish();
    } catch (const OutputError& outputError) {
        if (p.error.empty()) p.error = outputError.what();
    }
    // What the scenario asked for and did not happen: a step never run, a
    // key the plug-in did not take. Under --strict the first ends the run
    // with an error.
    std::vector<std::string> unmet;
    if (const Step* waiting = p.driver.Next(); waiting != nullptr && p.error.empty() && p.runSteps) {
        unmet.push_back(fmt::format("step of line {} not run ({}): {}", waiting->line, DescribeAction(waiting->action),
                                    WaitText(*waiting)));
    }
    if (!p.performer.UntakenKeys().empty() && p.error.empty()) {
        unmet.push_back(fmt::format("{} key press(es) not taken by the plug-in: {}", p.performer.UntakenKeys().size(),
                                    fmt::join(p.performer.UntakenKeys(), ", ")));
    }
    for (const std::string& line : unmet) p.timeline.Event(EventKind::kScenario, line);
    if (p.strict && !unmet.empty()) p.error = "scenario not carried out (strict): " + unmet.front();
    report.error = p.error;
    p.timeline.Flush();
    p.session.Stop();
    report.completed = report.error.empty();
    report.endReason = report.completed ? p.endReason : "error";
    p.timeline.Event(EventKind::kScenario, "run ended: " + report.endReason);
    report.simulatedSeconds = p.world.Clock().Elapsed();
    report.frames = p.world.Clock().Frame();
    report.misuses = p.monitor.MisuseCount();
    report.brakeMessages = p.services.BrakeMessageCount();
    report.gliders = p.tracker.Histories();
    return report;
}

RunReport RunScenario(const Scenario& scenario, const RunOptions& options, Console* console) {
    const Clock::time_point started = Clock::now();
    ScenarioFlight flight(scenario, options, console);
    // When the progress line was last shown; it outlives each frame.
    double lastProgress = 0.0;
    while (flight.Frame()) {
        World& world = flight.TheWorld();
        if (console != nullptr && world.Clock().Frame() % kProgressCheckFrames == 0) {
            const double wall = SecondsSince(started);
            if (wall - lastProgress >= kProgressIntervalSeconds) {
                lastProgress = wall;
                console->ShowProgress(ProgressLine(world, flight.Tracker(), wall));
            }
        }
    }
    RunReport report = flight.Finish();
    report.wallSeconds = SecondsSince(started);
    return report;
}

}  // namespace simhost
