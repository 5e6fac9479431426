#include "scenario/runner.h"

#include <chrono>

#include <fmt/format.h>

#include "common/toml_reader.h"
#include "common/timeline.h"
#include "output/trace_writer.h"
#include "services/host_service_impl.h"
#include "services/plugin_library.h"
#include "services/plugin_session.h"
#include "services/protocol_monitor.h"
#include "scenario/action_performer.h"
#include "scenario/scenario_parser.h"
#include "scenario/step_driver.h"
#include "ui/ui_state.h"
#include "world/world.h"

namespace simhost {
namespace {

constexpr std::int32_t kReferenceNumber = 4711;
constexpr std::uint32_t kRegistrationValue = 0x53484F53u;
constexpr const char* kAirfieldDatabase = "airfields.toml";
constexpr std::uint64_t kProgressCheckFrames = 2048;
constexpr double kProgressIntervalSeconds = 0.25;

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

WorldSetup MakeWorldSetup(const Scenario& scenario, const std::filesystem::path& dataDirectory) {
    WorldSetup setup;
    setup.startTimeOfDay = scenario.startTimeOfDay;
    setup.framesPerSecond = scenario.framesPerSecond;
    const std::filesystem::path database = dataDirectory / kAirfieldDatabase;
    if (std::filesystem::is_regular_file(database)) setup.airfields.LoadFile(database.string());
    setup.homeAirfield = scenario.airfield.empty() ? kDefaultAirfieldIdent : scenario.airfield;
    setup.airportSearchNauticalMiles = scenario.airportSearchNauticalMiles;
    setup.hills = scenario.hills;
    setup.pluginFiles = dataDirectory / kPluginFilesFolder;
    setup.withheldFiles = scenario.withheldFiles;
    setup.user.typeName = scenario.aircraftType;
    setup.user.sizeFactor = scenario.sizeFactor;
    setup.user.startRunwayEnd = scenario.startRunwayEnd;
    setup.user.startAlongFeet = scenario.startAlongFeet;
    setup.user.performance = scenario.performance;
    const Airfield* home = setup.airfields.Find(setup.homeAirfield);
    if (home == nullptr) {
        throw DocumentError(fmt::format("{}: [world] airfield \"{}\" is in neither the embedded database nor {}",
                                        scenario.file, setup.homeAirfield, database.string()));
    }
    CheckScenarioAgainstAirfield(scenario, *home);
    return setup;
}

bool ConditionHolds(const Condition& condition, World& world, const GliderTracker& tracker) {
    return std::visit(
        [&](const auto& c) -> bool {
            using Kind = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<Kind, TowHeightCondition>) return world.Tow().HeightAboveField() >= c.feetAboveField;
            if constexpr (std::is_same_v<Kind, AutopilotIdleCondition>) return world.Pilot().Idle();
            if constexpr (std::is_same_v<Kind, GlidersReleasedCondition>) return tracker.ReleasedCount() >= c.count;
            if constexpr (std::is_same_v<Kind, GlidersStoppedCondition>) return tracker.StoppedCount() >= c.count;
        },
        condition);
}

std::string ProgressLine(World& world, const GliderTracker& tracker, double wallSeconds) {
    return fmt::format("{}  {:.0f} s flown in {:.1f} s; {} released, {} stopped; tow aircraft {:.0f} ft above the field",
                       TimeOfDayText(world.Clock().TimeOfDay()), world.Clock().Elapsed(), wallSeconds,
                       tracker.ReleasedCount(), tracker.StoppedCount(), world.Tow().HeightAboveField());
}

// What a step that never ran was waiting for.
std::string WaitText(const Step& step) {
    if (step.at) return fmt::format("due at {:.0f} s", *step.at);
    if (step.when) return "waiting until " + DescribeCondition(*step.when);
    return fmt::format("due {:.0f} s after the step before", step.after);
}

}  // namespace

RunReport RunScenario(const Scenario& scenario, const RunOptions& options, Console* console) {
    const Clock::time_point started = Clock::now();
    RunReport report;
    Timeline timeline(console, options.everyNotice);
    World world(MakeWorldSetup(scenario, options.dataDirectory));
    UiState ui;
    ProtocolMonitor monitor(timeline, options.strict);
    const std::unique_ptr<PluginLibrary> library = PluginLibrary::Open(options.plugin);
    std::optional<TraceWriter> trace;
    if (options.trace) trace.emplace(*options.trace, options.traceEveryFrames);

    timeline.SetTime(world.Clock().TimeOfDay(), 0);
    timeline.Event(EventKind::kScenario,
                   fmt::format("\"{}\" at {} ({}), {} frames per second, time limit {:.0f} s",
                               scenario.name.empty() ? scenario.file : scenario.name, world.Home().ident,
                               world.Home().name, scenario.framesPerSecond, scenario.timeLimitSeconds));
    timeline.Event(EventKind::kPlugin, "loaded " + library->Path().string());

    HostServiceImpl services(world, ui, timeline, monitor, kReferenceNumber, kRegistrationValue);
    PluginSession session(*library, services, timeline, monitor, kReferenceNumber, kRegistrationValue);
    GliderTracker tracker(world, timeline);
    ActionPerformer performer(scenario, world, ui, session, timeline);
    StepDriver driver(
        scenario.steps, [&](const Condition& condition) { return ConditionHolds(condition, world, tracker); },
        [&](const Step& step) { performer.Perform(step); });
    world.Pilot().OnLegStart([&timeline](const std::string& leg) { timeline.Event(EventKind::kAutopilot, leg); });

    session.Start();
    // When the progress line was last shown; it outlives each frame.
    // cppcheck-suppress variableScope
    double lastProgress = 0.0;
    try {
        while (!monitor.Failure()) {
            timeline.SetTime(world.Clock().TimeOfDay(), world.Clock().Frame());
            // The steps and the plug-in's frame report misuse to the monitor
            // through the session, out of cppcheck's sight.
            driver.RunDue(world.Clock().Elapsed());
            // cppcheck-suppress oppositeInnerCondition
            if (monitor.Failure()) break;
            session.Frame(world.Clock().FrameStep());
            // cppcheck-suppress oppositeInnerCondition
            if (monitor.Failure()) break;
            world.Step();
            tracker.Observe();
            if (trace) trace->Write(world);
            if (options.observer != nullptr) options.observer->AfterFrame(world, tracker, ui);
            if (scenario.endWhenGlidersStopped && tracker.AllStopped()) {
                report.endReason = "every glider has stopped";
                break;
            }
            if (world.Clock().Elapsed() >= scenario.timeLimitSeconds) {
                report.endReason = "time limit reached";
                break;
            }
            if (console != nullptr && world.Clock().Frame() % kProgressCheckFrames == 0) {
                const double wall = SecondsSince(started);
                if (wall - lastProgress >= kProgressIntervalSeconds) {
                    lastProgress = wall;
                    console->ShowProgress(ProgressLine(world, tracker, wall));
                }
            }
        }
    } catch (const StepError& error) {
        report.error = error.what();
    }
    if (monitor.Failure()) report.error = "protocol misuse (strict): " + *monitor.Failure();
    if (const Step* waiting = driver.Next(); waiting != nullptr && report.error.empty()) {
        timeline.Event(EventKind::kScenario, fmt::format("step of line {} not run ({}): {}", waiting->line,
                                                         DescribeAction(waiting->action), WaitText(*waiting)));
    }
    timeline.Flush();
    session.Stop();
    report.completed = report.error.empty();
    if (!report.completed) report.endReason = "error";
    timeline.Event(EventKind::kScenario, "run ended: " + report.endReason);
    report.simulatedSeconds = world.Clock().Elapsed();
    report.frames = world.Clock().Frame();
    report.misuses = monitor.MisuseCount();
    report.brakeMessages = services.BrakeMessageCount();
    report.gliders = tracker.Histories();
    report.wallSeconds = SecondsSince(started);
    return report;
}

}  // namespace simhost
