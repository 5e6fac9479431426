#include "live/live_session.h"

#include <algorithm>

#include <fmt/format.h>

#include "common/timeline.h"
#include "scenario/step_driver.h"
#include "services/plugin_session.h"
#include "ui/key_names.h"
#include "ui/tag_text.h"
#include "world/geometry.h"

namespace simhost {
namespace {

// The plug-in parks its first glider, named so, on the threshold it starts
// from, facing along the runway.
constexpr const char* kFirstGliderName = "GLD1";
// The autopilot's climb when the user hands over: to this height above the
// field (or the present height, when higher), at this rate.
constexpr double kAutopilotClimbHeightFeet = 2300.0;
constexpr double kAutopilotClimbRateFpm = 700.0;
constexpr double kAutopilotTakeoffHeightFeet = 300.0;
// While paused, the state goes out at every this many wakes.
constexpr int kPausedPublishWakes = 15;

}  // namespace

LiveSession::LiveSession(ScenarioFlight& flight, LiveSessionOptions options, FrameClock& clock)
    : flight_(flight),
      options_(std::move(options)),
      loop_(clock, {flight.TheWorld().Clock().FramesPerSecond()}, [this] { Frame(); }),
      description_(WorldDescription(flight.TheWorld(), options_.scenarioName)) {
    loop_.WhilePaused([this] { WhilePaused(); });
    flight_.BetweenFrames([this] { TakeRequests(); });
    flight_.RunSteps(options_.autopilot);
    flight_.EndByScenario(false);
    // The page can change what a step expects (open the window, pick the
    // gliders, reset the flight): a step that cannot be carried out then
    // is logged and the session goes on.
    flight_.SkipStepsThatFail(true);
    FlyAsAtTheStart();
}

void LiveSession::FlyAsAtTheStart() {
    controls_ = {};
    if (!options_.autopilot) flight_.TheWorld().FlyByHand(controls_);
}

void LiveSession::Restart() {
    flight_.Restart();
    threshold_.reset();
    FlyAsAtTheStart();
}

void LiveSession::SendTo(Broadcast broadcast, Reply reply) {
    broadcast_ = std::move(broadcast);
    reply_ = std::move(reply);
}

void LiveSession::Post(ClientId client, ClientRequest request) {
    if (const auto* sim = std::get_if<SimRequest>(&request)) {
        switch (sim->command) {
            case SimCommand::kPause: loop_.SetPaused(true); return;
            case SimCommand::kResume: loop_.SetPaused(false); return;
            case SimCommand::kSpeed: loop_.SetSpeed(sim->speed); return;
            case SimCommand::kStop: Stop("stopped from the page"); return;
            default: break;
        }
    }
    const std::lock_guard lock(mutex_);
    inbox_.push_back({client, std::move(request)});
}

void LiveSession::ReleaseControls() {
    const std::lock_guard lock(mutex_);
    releaseControls_ = true;
}

void LiveSession::Stop(const std::string& reason) {
    {
        const std::lock_guard lock(mutex_);
        if (endReason_.empty()) endReason_ = reason;
    }
    loop_.RequestStop();
}

std::string LiveSession::EndReason() const {
    const std::lock_guard lock(mutex_);
    return endReason_;
}

void LiveSession::Frame() {
    if (!flight_.Frame()) {
        Stop("error");
        return;
    }
    if (!threshold_) {
        if (const SimObject* first = flight_.TheWorld().Objects().FindByName(kFirstGliderName)) {
            threshold_ = StartThreshold{first->position, first->attitude.heading};
        }
    }
    const int speed = loop_.Speed();
    const auto every = static_cast<std::uint64_t>(
        std::max(1, flight_.TheWorld().Clock().FramesPerSecond() * speed / options_.updatesPerSecond));
    if (++framesSincePublish_ >= every) {
        framesSincePublish_ = 0;
        Publish();
    }
}

void LiveSession::WhilePaused() {
    TakeRequests();
    if (++pausedWakes_ % kPausedPublishWakes == 0) Publish();
}

void LiveSession::TakeRequests() {
    std::deque<Queued> requests;
    bool release = false;
    {
        const std::lock_guard lock(mutex_);
        requests.swap(inbox_);
        std::swap(release, releaseControls_);
    }
    if (release) {
        controls_.pitch = controls_.roll = 0.0;
        controls_.wheelBrakes = false;
        if (flight_.TheWorld().HandFlying()) flight_.TheWorld().FlyByHand(controls_);
    }
    for (const Queued& queued : requests) Handle(queued.client, queued.request);
}

void LiveSession::Handle(ClientId client, const ClientRequest& request) {
    World& world = flight_.TheWorld();
    try {
        std::visit(
            [&](const auto& r) {
                using Kind = std::decay_t<decltype(r)>;
                if constexpr (std::is_same_v<Kind, ControlsRequest>) {
                    controls_ = r.controls;
                    if (world.HandFlying()) world.FlyByHand(controls_);
                }
                if constexpr (std::is_same_v<Kind, UiRequest>) flight_.Perform(r.action);
                if constexpr (std::is_same_v<Kind, BindRequest>) {
                    KeyBindings& keys = flight_.Ui().keys;
                    const KeyCommand* command = keys.FindCommand(r.command);
                    if (command == nullptr)
                        throw StepError(fmt::format("there is no key command \"{}\"", Echoed(r.command)));
                    const KeyChord chord = *ParseKeyChord(r.key);
                    flight_.Events().Event(EventKind::kKey,
                                           fmt::format("user binds \"{}\" to {}", command->label, KeyChordName(chord)));
                    keys.Bind(command->command, command->label, chord);
                }
                if constexpr (std::is_same_v<Kind, CloseWindowRequest>) CloseWindow(r.window);
                if constexpr (std::is_same_v<Kind, SimRequest>) HandleSim(client, r);
            },
            request);
    } catch (const StepError& error) {
        if (reply_) reply_(client, ErrorMessage({"refused", error.what()}));
    }
}

void LiveSession::CloseWindow(const std::string& tagText) {
    const auto tag = TagFromText(tagText);
    Window* window = tag ? flight_.Ui().windows.Find(*tag) : nullptr;
    if (window == nullptr || !window->onScreen) {
        throw StepError(fmt::format("there is no window '{}' on the screen", tagText));
    }
    window->onScreen = false;
    flight_.Events().Event(EventKind::kUi, fmt::format("user cancels window '{}'", tagText));
}

void LiveSession::HandleSim(ClientId, const SimRequest& request) {
    switch (request.command) {
        case SimCommand::kReset: Restart(); break;
        case SimCommand::kFleetReset: flight_.Perform(FleetResetAction{}); break;
        case SimCommand::kAutopilot: ToggleAutopilot(); break;
        default: break;
    }
}

void LiveSession::ToggleAutopilot() {
    World& world = flight_.TheWorld();
    if (!world.HandFlying()) {
        flight_.Events().Event(EventKind::kAutopilot, "off: flown by hand");
        world.Pilot().Fly({});
        world.FlyByHand(controls_);
        return;
    }
    TowAircraft& tow = world.Tow();
    const double heading = tow.Object().attitude.heading * 180.0 / kPi;
    const double height = std::max(kAutopilotClimbHeightFeet, tow.HeightAboveField());
    std::vector<AutopilotLeg> legs;
    if (!tow.Airborne()) legs.emplace_back(TakeoffLeg{kAutopilotTakeoffHeightFeet});
    legs.emplace_back(AltitudeLeg{height, kAutopilotClimbRateFpm, heading, TurnSide::kShortest});
    flight_.Events().Event(EventKind::kAutopilot, "on: hold the heading and climb");
    world.FlyByAutopilot();
    world.Pilot().Fly(std::move(legs));
}

LiveStatus LiveSession::Status() {
    World& world = flight_.TheWorld();
    LiveStatus status;
    status.paused = loop_.Paused();
    status.speed = loop_.Speed();
    status.lateFrames = loop_.LateFrames();
    status.droppedFrames = loop_.DroppedFrames();
    status.handFlying = world.HandFlying();
    status.stalled = world.HandFlight().Stalled(world.Tow());
    status.controls = controls_;
    status.brakeMessages = flight_.BrakeMessageCount();
    status.threshold = threshold_;
    return status;
}

void LiveSession::Publish() {
    if (broadcast_) broadcast_(StateMessage(flight_.TheWorld(), flight_.Tracker(), flight_.Ui(), Status()));
}

}  // namespace simhost
