#include "flightgear/fg_run.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <csignal>
#include <memory>
#include <optional>

#include <fmt/format.h>

#include "common/timeline.h"
#include "flightgear/apt_dat.h"
#include "flightgear/fg_bridge.h"
#include "flightgear/fgelev_ground.h"
#include "live/realtime_loop.h"
#include "world/world.h"

namespace simhost::flightgear {
namespace {

constexpr int kFramesPerSecond = 30;  // each glider's message goes out every frame: 30 a second
constexpr double kRunwayCellSpacingFeet = 150.0;
constexpr int kMostFramesPerTick = 16;

std::atomic<bool> interrupted{false};

extern "C" void OnInterrupt(int) { interrupted = true; }

class InterruptHandlers {
public:
    InterruptHandlers() {
        interrupted = false;
        struct sigaction action {};
        action.sa_handler = OnInterrupt;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &previousInt_);
        sigaction(SIGTERM, &action, &previousTerm_);
        sigaction(SIGHUP, &action, &previousHup_);
    }
    ~InterruptHandlers() {
        sigaction(SIGINT, &previousInt_, nullptr);
        sigaction(SIGTERM, &previousTerm_, nullptr);
        sigaction(SIGHUP, &previousHup_, nullptr);
    }
    InterruptHandlers(const InterruptHandlers&) = delete;
    InterruptHandlers& operator=(const InterruptHandlers&) = delete;

private:
    struct sigaction previousInt_ {};
    struct sigaction previousTerm_ {};
    struct sigaction previousHup_ {};
};

void Say(const Console* console, const std::string& text) {
    if (console != nullptr) fmt::print(stderr, "simhost: {}\n", text);
}

// Points along every runway, so that the ground where the gliders park, land
// and stop is known before the plug-in starts.
std::vector<WorldPosition> RunwayPoints(const Airfield& airfield) {
    std::vector<WorldPosition> points;
    for (const Runway& runway : airfield.runways) {
        const double length = HorizontalDistanceFeet(runway.first.threshold, runway.second.threshold);
        const double heading = DegreesToRadians(runway.first.headingDegrees);
        for (double along = -600.0; along <= length + 600.0; along += kRunwayCellSpacingFeet) {
            points.push_back(OffsetFeet(runway.first.threshold, heading, along));
        }
    }
    return points;
}

std::string AskAirport(PropertyLink& properties) {
    const std::string ident = properties.Get("/sim/airport/closest-airport-id");
    if (ident.empty()) throw FlightGearError("FlightGear names no airport near its aircraft; give one with --airport");
    return ident;
}

double AskTimeOfDay(PropertyLink& properties) {
    try {
        const double seconds = std::stod(properties.Get("/sim/time/local-day-seconds"));
        if (seconds >= 0.0 && seconds < 86400.0) return seconds;
    } catch (const std::exception&) {
    }
    return 12.0 * 3600.0;
}

}  // namespace

FlightGearReport RunFlightGear(const Scenario& scenario, RunOptions options, const FlightGearSettings& settings,
                               Console* console) {
    const auto started = std::chrono::steady_clock::now();
    InterruptHandlers handlers;
    Say(console,
        fmt::format("waiting for FlightGear's property server on {}:{}", settings.address, settings.propertyPort));
    std::unique_ptr<PropertyLink> properties;
    try {
        properties = std::make_unique<PropertyLink>(settings.address, settings.propertyPort,
                                                    std::chrono::milliseconds(settings.waitForFlightGear));
    } catch (const LinkError& error) {
        throw FlightGearError(
            fmt::format("{}: is FlightGear running with --telnet={}?", error.what(), settings.propertyPort));
    }
    const std::string ident = settings.airport.empty() ? AskAirport(*properties) : settings.airport;
    const double timeOfDay = AskTimeOfDay(*properties);
    Airfield airfield;
    try {
        airfield = ReadAptDatAirport(settings.fgRoot / "Airports" / "apt.dat.gz", ident);
    } catch (const AptDatError& error) {
        throw FlightGearError(error.what());
    }
    Say(console, fmt::format("airport {} ({}), {} runways, elevation {:.0f} ft", airfield.ident, airfield.name,
                             airfield.runways.size(), airfield.Elevation()));
    const EarthFrame frame(airfield);

    std::unique_ptr<FgelevGround> ground;
    if (!settings.fgelev.empty()) {
        FgelevSetup elevation;
        elevation.program = settings.fgelev;
        elevation.fgRoot = settings.fgRoot;
        elevation.scenery = settings.fgRoot / "Scenery";
        elevation.fallbackFeet = airfield.Elevation();
        ground = std::make_unique<FgelevGround>(elevation, frame);
        Say(console, "asking fgelev for the ground along the runways");
        if (!ground->Warm(RunwayPoints(airfield), std::chrono::seconds(120))) {
            Say(console, fmt::format("fgelev has not answered for every runway point ({} answered{}); the rest "
                                     "follows as it answers",
                                     ground->Answered(), ground->Failure().empty() ? "" : ": " + ground->Failure()));
        }
    }

    MpLink mp(settings.listen, settings.outputPort, settings.address, settings.inputPort);

    FrameObservers observers;
    if (options.observer != nullptr) observers.Add(options.observer);
    options.observer = &observers;
    options.adjustWorld = [&](WorldSetup& setup) {
        setup.airfields.Add(airfield);
        setup.homeAirfield = airfield.ident;
        setup.startTimeOfDay = timeOfDay;
        setup.framesPerSecond = kFramesPerSecond;
        setup.groundHeights = ground.get();
        setup.hills.clear();
        setup.user.startRunwayEnd.clear();
        setup.user.startAlongFeet = 0.0;
        if (!settings.aircraftType.empty()) setup.user.typeName = settings.aircraftType;
    };
    Scenario flown = scenario;
    flown.startRunwayEnd.clear();
    flown.framesPerSecond = kFramesPerSecond;
    ScenarioFlight flight(flown, options, console);
    flight.RunSteps(false);
    flight.EndByScenario(false);
    flight.SkipStepsThatFail(true);
    flight.TheWorld().FlyFromOutside();

    std::string endReason;
    FgBridge bridge(flight, mp, properties.get(), frame, BridgeSetup{settings.callsign},
                    [&flight](const std::string& text) { flight.Events().Event(EventKind::kHost, text); });
    observers.Add(&bridge);
    flight.BetweenFrames([&] {
        try {
            bridge.BeforeFrame();
        } catch (const LinkError& error) {
            endReason = fmt::format("FlightGear ended ({})", error.what());
        }
    });

    SteadyFrameClock clock;
    // FlightGear's time acceleration is followed by flying that many of the
    // world's frames in each real-time frame (1 to 16 of them).
    std::atomic<int> framesPerTick{1};
    bridge.OnSpeedUp([&](double factor) {
        const int frames = std::clamp(static_cast<int>(std::lround(factor)), 1, kMostFramesPerTick);
        if (frames != framesPerTick) {
            framesPerTick = frames;
            flight.Events().Event(EventKind::kHost,
                                  fmt::format("FlightGear's time acceleration {}: {} frames of the world a frame",
                                              factor, frames));
        }
    });
    RealtimeLoop loop(clock, {kFramesPerSecond, 4}, [&] {
        if (!endReason.empty()) return loop.RequestStop();
        if (interrupted) {
            endReason = "interrupted";
            return loop.RequestStop();
        }
        const auto silent = std::chrono::steady_clock::now() - bridge.LastHeard();
        const auto limit = bridge.Feed().SeenAny() ? settings.silenceEndsRun : settings.waitForFlightGear;
        if (silent > limit) {
            endReason = bridge.Feed().SeenAny()
                            ? fmt::format("FlightGear stopped sending its aircraft for {} s",
                                          settings.silenceEndsRun.count())
                            : fmt::format(
                                  "no multiplayer message from callsign '{}' on {}:{} within {} s: is FlightGear "
                                  "started with --multiplay=out,30,{},{} and --callsign={}?",
                                  settings.callsign, settings.listen, settings.outputPort,
                                  settings.waitForFlightGear.count(), settings.listen, settings.outputPort,
                                  settings.callsign);
            return loop.RequestStop();
        }
        try {
            for (int frame = framesPerTick; frame > 0; --frame) {
                if (!flight.Frame()) return loop.RequestStop();
            }
        } catch (const LinkError& error) {
            endReason = fmt::format("FlightGear ended ({})", error.what());
            loop.RequestStop();
        }
    });
    Say(console, fmt::format("flying in FlightGear: the user's aircraft is callsign {}, the gliders go to {}:{} "
                             "(Ctrl+C or quitting FlightGear ends the run)",
                             settings.callsign, settings.address, settings.inputPort));
    loop.Start();
    loop.Join();
    if (!endReason.empty()) Say(console, endReason);

    FlightGearReport report;
    report.run = flight.Finish(endReason.empty() ? "stopped" : endReason);
    report.run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    report.frames = loop.Frames();
    report.lateFrames = loop.LateFrames();
    report.messagesIn = bridge.Feed().Taken();
    report.messagesOut = bridge.MessagesSent();
    report.sendFailures = bridge.SendFailures();
    const UserFeed& feed = bridge.Feed();
    report.ignored = feed.Count(InputKind::kMalformed) + feed.Count(InputKind::kOtherCallsign) +
                     feed.Count(InputKind::kReplayed) + feed.Count(InputKind::kFlooding);
    return report;
}

}  // namespace simhost::flightgear
