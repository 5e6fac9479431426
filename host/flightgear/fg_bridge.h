// One frame's traffic between the host's world and FlightGear: before the
// plug-in's frame the user's aircraft takes the pose FlightGear reported
// and the add-on's events reach the plug-in; after it every live glider
// goes out as a multiplayer aircraft, and the UI and the brakes as
// properties.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <string>

#include "flightgear/earth_frame.h"
#include "flightgear/mp_link.h"
#include "flightgear/property_link.h"
#include "flightgear/ui_properties.h"
#include "flightgear/user_feed.h"
#include "scenario/runner.h"

namespace simhost::flightgear {

struct BridgeSetup {
    std::string userCallsign = "TOW";
    std::string gliderModel = "Models/Geometry/glider.ac";  // a model FlightGear ships
    std::size_t datagramsPerFrame = 32;                     // more in one frame is flooding
    double onGroundFeet = 3.0;                              // the user's aircraft this close to the ground stands on it
};

class FgBridge final : public FrameObserver {
public:
    using Report = std::function<void(const std::string& text)>;
    // `properties` may be null (no add-on, no UI, no brakes).
    FgBridge(ScenarioFlight& flight, MpLink& mp, PropertyLink* properties, const EarthFrame& frame, BridgeSetup setup,
             Report report);

    // Before the plug-in's frame (ScenarioFlight::BetweenFrames).
    void BeforeFrame();
    void AfterFrame(World& world, const GliderTracker& tracker, const UiState& ui) override;
    void Restart() override {}

    // Told FlightGear's time acceleration (/sim/speed-up) whenever it changes.
    void OnSpeedUp(std::function<void(double factor)> follow) { followSpeedUp_ = std::move(follow); }

    const UserFeed& Feed() const { return feed_; }
    // When the last message of the user's aircraft was taken.
    std::chrono::steady_clock::time_point LastHeard() const { return lastHeard_; }
    std::uint64_t MessagesSent() const { return sent_; }
    std::uint64_t SendFailures() const { return sendFailures_; }

    // The user's aircraft as the message puts it in the host's world.
    void ApplyUserMessage(const PositionMessage& message, World& world) const;
    // A host object as a multiplayer message.
    PositionMessage GliderMessage(const SimObject& object, double time) const;

private:
    void TakeAddonEvents();
    void FollowSpeedUp(const std::string& value);
    void PublishUi(const UiState& ui, double now);
    void PublishBrake(World& world);

    ScenarioFlight& flight_;
    MpLink& mp_;
    PropertyLink* properties_;
    const EarthFrame& frame_;
    BridgeSetup setup_;
    Report report_;
    std::function<void(double)> followSpeedUp_;
    UserFeed feed_;
    std::chrono::steady_clock::time_point lastHeard_;
    std::map<std::string, std::string> published_;
    double publishedBrake_ = -1.0;
    std::uint64_t sent_ = 0;
    std::uint64_t sendFailures_ = 0;
    std::uint64_t windowSerial_ = 0;
    bool reportedBadEvent_ = false;
    bool reportedBadName_ = false;
    std::array<std::uint8_t, kPositionBytes> buffer_{};
};

}  // namespace simhost::flightgear
