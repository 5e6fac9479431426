#include "flightgear/fg_bridge.h"

#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

#include "common/timeline.h"
#include "scenario/step_driver.h"
#include "world/world.h"

namespace simhost::flightgear {
namespace {

constexpr double kMetresPerFoot = 0.3048;

// The velocity's component along the local down axis at the pose's place.
double DownwardMetresPerSecond(const GeodeticPose& pose, const Matrix3& bodyToEarth, const Vector3& body) {
    Vector3 earth{};
    for (std::size_t i = 0; i < 3; ++i) {
        for (std::size_t j = 0; j < 3; ++j) earth[i] += bodyToEarth[i][j] * body[j];
    }
    const double lat = DegreesToRadians(pose.latitudeDegrees), lon = DegreesToRadians(pose.longitudeDegrees);
    const Vector3 down{-std::cos(lat) * std::cos(lon), -std::cos(lat) * std::sin(lon), -std::sin(lat)};
    return earth[0] * down[0] + earth[1] * down[1] + earth[2] * down[2];
}

}  // namespace

FgBridge::FgBridge(ScenarioFlight& flight, MpLink& mp, PropertyLink* properties, const EarthFrame& frame,
                   BridgeSetup setup, Report report)
    : flight_(flight),
      mp_(mp),
      properties_(properties),
      frame_(frame),
      setup_(std::move(setup)),
      report_(std::move(report)),
      feed_(setup_.userCallsign, report_),
      lastHeard_(std::chrono::steady_clock::now()) {
    if (properties_ != nullptr) {
        properties_->Subscribe(kEventProperty, kNoEventYet);
        properties_->Subscribe(kSpeedUpProperty);
        properties_->Set("/thermix/connected", "1");
        for (const std::string& line : BindFlightGearKeys(flight_.Ui().keys)) {
            flight_.Events().Event(EventKind::kKey, line);
        }
    }
}

void FgBridge::ApplyUserMessage(const PositionMessage& message, World& world) const {
    GeodeticPose pose = frame_.FromEarthCentred(message.position);
    const Matrix3 rotation = RotationOf(message.orientation);
    AttitudeFromRotation(rotation, pose);
    WorldPosition position{};
    Attitude attitude{};
    frame_.FromGeodetic(pose, position, attitude);
    const double ground = world.Ground().ElevationAt(position);
    const bool onGround = position.altitude <= ground + setup_.onGroundFeet;
    if (onGround) position.altitude = ground;
    const double speed = message.linearVelocity[0] / kMetresPerFoot;
    const double climb = -DownwardMetresPerSecond(pose, rotation, message.linearVelocity) / kMetresPerFoot;
    world.Tow().FollowOutside(position, attitude, std::abs(speed) < 0.5 && onGround ? 0.0 : speed,
                              onGround ? 0.0 : climb, onGround);
}

PositionMessage FgBridge::GliderMessage(const SimObject& object, double time) const {
    PositionMessage message;
    message.callsign = object.name;
    message.model = setup_.gliderModel;
    message.time = time;
    const GeodeticPose pose = frame_.ToGeodetic(object.position, object.attitude);
    message.position = frame_.ToEarthCentred(pose);
    message.orientation = AngleAxisOf(BodyToEarth(pose));
    message.linearVelocity = {object.speed * kMetresPerFoot, 0.0, 0.0};
    return message;
}

void FgBridge::BeforeFrame() {
    const std::size_t flooded = mp_.Receive([this](std::span<const std::uint8_t> datagram) { feed_.Take(datagram); },
                                            setup_.datagramsPerFrame);
    feed_.Flooded(flooded);
    if (feed_.HasNew()) {
        ApplyUserMessage(feed_.Latest(), flight_.TheWorld());
        lastHeard_ = std::chrono::steady_clock::now();
    }
    if (properties_ != nullptr) TakeAddonEvents();
}

void FgBridge::TakeAddonEvents() {
    for (const PropertyChange& change : properties_->TakeChanges()) {
        if (change.path == kSpeedUpProperty) {
            FollowSpeedUp(change.value);
            continue;
        }
        if (change.path != kEventProperty || change.value == kNoEventYet) continue;
        const std::optional<Action> action = ParseAddonEvent(change.value);
        if (!action) {
            if (!reportedBadEvent_ && report_) report_(fmt::format("add-on event not understood: '{}'", change.value));
            reportedBadEvent_ = true;
            continue;
        }
        try {
            flight_.Perform(*action);
        } catch (const StepError& error) {
            if (report_) report_(fmt::format("add-on event '{}' not carried out: {}", change.value, error.what()));
        }
    }
}

void FgBridge::FollowSpeedUp(const std::string& value) {
    double factor = 0.0;
    try {
        factor = std::stod(value);
    } catch (const std::exception&) {
        return;
    }
    if (followSpeedUp_ && std::isfinite(factor)) followSpeedUp_(factor);
}

void FgBridge::AfterFrame(World& world, const GliderTracker&, const UiState& ui) {
    const double time = world.Clock().Elapsed();
    world.Objects().ForEachModelObject([this, time](const SimObject& object) {
        if (!object.active) return;
        PositionMessage message;
        try {
            message = GliderMessage(object, time);
            EncodePosition(message, buffer_);
        } catch (const std::invalid_argument& error) {
            if (!reportedBadName_ && report_) report_(fmt::format("not shown in FlightGear: {}", error.what()));
            reportedBadName_ = true;
            return;
        }
        if (mp_.Send(buffer_)) {
            ++sent_;
        } else {
            ++sendFailures_;
        }
    });
    if (properties_ != nullptr) {
        PublishUi(ui, world.Clock().Elapsed());
        PublishBrake(world);
    }
}

void FgBridge::PublishUi(const UiState& ui, double now) {
    std::map<std::string, std::string> current = UiProperties(ui, now);
    if (current == published_) return;
    // The window's serial goes last, so the add-on redraws once all is set.
    bool windowChanged = false;
    for (const auto& [path, value] : current) {
        const auto known = published_.find(path);
        if (known != published_.end() && known->second == value) continue;
        properties_->Set(path, value);
        windowChanged = windowChanged || path.starts_with("/thermix/window/");
    }
    if (windowChanged) properties_->Set("/thermix/window/serial", std::to_string(++windowSerial_));
    published_ = std::move(current);
}

void FgBridge::PublishBrake(World& world) {
    const double brake = world.Tow().Brake();
    if (brake == publishedBrake_) return;
    const std::string value = fmt::format("{:.3f}", brake);
    properties_->Set("/controls/gear/brake-left", value);
    properties_->Set("/controls/gear/brake-right", value);
    publishedBrake_ = brake;
}

}  // namespace simhost::flightgear
