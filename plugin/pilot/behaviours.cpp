#include "pilot/behaviours.h"

#include <cstdlib>
#include <numbers>

#include "fleet/airfield_reference.h"
#include "shell/host_services.h"

namespace thermix {
namespace {

constexpr std::int32_t kLeaderIndex = 0;
constexpr float kFinalApproachUnits = 750.0f;  // from the pattern point
constexpr double kFinalApproachHoldSeconds = 5.0;
constexpr double kPatternHoldSeconds = 10.0;

// A glider whose host object could not be created (the leader or the
// glider ahead of a follower) has no reference to ask the host with; its
// position reads as all zeros, as from a host that writes nothing.
WorldPosition PositionOf(const GliderRecord& glider) {
    WorldPosition position{};
    if (glider.objectRef == nullptr) return position;
    host::GetObjectPosition(glider.objectRef, &position);
    return position;
}

double BearingFrom(const WorldPosition& from, const WorldPosition& to) {
    return host::GetAttitudeToward(&from, &to).heading;
}

// A follower's manoeuvre: fly `bearing` for 1 to 10 seconds, turning onto it
// on the side ChooseTurnSide picks (the draw comes before the host's answer).
Manoeuvre HoldBearing(double bearing, const GliderRecord& glider) {
    Manoeuvre manoeuvre{};
    manoeuvre.heading = bearing;
    manoeuvre.duration = static_cast<double>(std::rand() % 10 + 1);
    manoeuvre.side = ChooseTurnSide(bearing, glider);
    return manoeuvre;
}

}  // namespace

double ChooseTurnSide(double bearing, const GliderRecord& glider) {
    Attitude own{};
    host::GetObjectAttitude(glider.objectRef, &own);
    const double heading = host::WrapAngle(static_cast<float>(own.heading));
    if (bearing <= heading) return 1.0;
    if (bearing > heading + std::numbers::pi / 2.0) return 1.0;
    return 0.0;
}

Manoeuvre WanderBehaviour::Compute(GliderRecord*, std::int32_t) const {
    Manoeuvre manoeuvre{};
    manoeuvre.heading = static_cast<double>(std::rand() % 360) * std::numbers::pi / 180.0;
    manoeuvre.duration = static_cast<double>(std::rand() % 60 + 1);
    manoeuvre.side = static_cast<double>(std::rand() % 2);
    return manoeuvre;
}

Manoeuvre FollowBehaviour::Compute(GliderRecord* gliders, std::int32_t index) const {
    const WorldPosition leader = PositionOf(gliders[kLeaderIndex]);
    const WorldPosition own = PositionOf(gliders[index]);
    return HoldBearing(BearingFrom(own, leader), gliders[index]);
}

Manoeuvre SeparationBehaviour::Compute(GliderRecord* gliders, std::int32_t index) const {
    if (index == kLeaderIndex) return WanderBehaviour{}.Compute(gliders, index);
    const WorldPosition ahead = PositionOf(gliders[index - 1]);
    const WorldPosition own = PositionOf(gliders[index]);
    return HoldBearing(BearingFrom(ahead, own), gliders[index]);
}

Manoeuvre CircuitBehaviour::Compute(GliderRecord* gliders, std::int32_t index) const {
    GliderRecord& glider = gliders[index];
    const WorldPosition own = PositionOf(glider);
    const auto toPattern = static_cast<float>(host::GetDistanceBetween(&own, &AirfieldReference::patternPoint));
    Manoeuvre manoeuvre{};
    if (glider.onFinal != 0 || toPattern < kFinalApproachUnits) {
        const Attitude toward = host::GetAttitudeToward(&own, &AirfieldReference::aimPoint);
        glider.glidePitch = static_cast<float>(toward.pitch);
        manoeuvre.heading = toward.heading;
        manoeuvre.duration = kFinalApproachHoldSeconds;
        glider.onFinal = 1;
    } else {
        manoeuvre.heading = BearingFrom(own, AirfieldReference::patternPoint);
        manoeuvre.duration = kPatternHoldSeconds;
    }
    manoeuvre.side = static_cast<double>(AirfieldReference::patternSide);
    return manoeuvre;
}

}  // namespace thermix
