// The live run on the world's thread: requests from the page reach the
// world and the plug-in only here, between frames, in the order they came;
// after each frame the state goes out to the page.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "live/live_protocol.h"
#include "live/live_state.h"
#include "live/realtime_loop.h"
#include "scenario/runner.h"

namespace simhost {

using ClientId = std::uint64_t;

struct LiveSessionOptions {
    bool autopilot = false;  // the scenario's steps fly the tow aircraft
    int updatesPerSecond = 60;
    std::string scenarioName;
};

class LiveSession {
public:
    using Broadcast = std::function<void(std::string message)>;
    using Reply = std::function<void(ClientId client, std::string message)>;

    LiveSession(ScenarioFlight& flight, LiveSessionOptions options, FrameClock& clock);

    // Where the state and the answers go (set before Start).
    void SendTo(Broadcast broadcast, Reply reply);
    const std::string& Description() const { return description_; }

    // Safe from any thread: queues a request for the world's thread (pause,
    // resume, speed and stop take effect at once).
    void Post(ClientId client, ClientRequest request);
    // Safe from any thread: the controlling client has gone, so the stick
    // and the wheel brakes go back to neutral.
    void ReleaseControls();
    // Safe from any thread; the first reason given is kept.
    void Stop(const std::string& reason);

    // Starts the world's thread; Join waits until it has stopped.
    void Start() { loop_.Start(); }
    void Join() { loop_.Join(); }
    std::string EndReason() const;
    const RealtimeLoop& Loop() const { return loop_; }

private:
    struct Queued {
        ClientId client;
        ClientRequest request;
    };

    void Frame();
    void WhilePaused();
    void TakeRequests();
    void Handle(ClientId client, const ClientRequest& request);
    void HandleSim(ClientId client, const SimRequest& request);
    void CloseWindow(const std::string& tagText);
    void ToggleAutopilot();
    // The scenario's start: the flight restarted, flown as the session
    // began (by hand with the controls centred and the throttle closed,
    // or by the scenario's steps).
    void Restart();
    void FlyAsAtTheStart();
    void Publish();
    LiveStatus Status();

    ScenarioFlight& flight_;
    LiveSessionOptions options_;
    RealtimeLoop loop_;
    std::string description_;
    Broadcast broadcast_;
    Reply reply_;
    FlightControls controls_;
    std::optional<StartThreshold> threshold_;
    std::uint64_t framesSincePublish_ = 0;
    int pausedWakes_ = 0;

    mutable std::mutex mutex_;  // guards the members below
    std::deque<Queued> inbox_;
    bool releaseControls_ = false;
    std::string endReason_;
};

}  // namespace simhost
