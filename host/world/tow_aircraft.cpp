#include "world/tow_aircraft.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "world/kinematics.h"

namespace simhost {
namespace {

constexpr double kGravity = 32.174;               // ft/s²
constexpr double kRollRate = 15.0 * kPi / 180.0;  // rad/s
constexpr double kVerticalAcceleration = 4.0;     // ft/s²
constexpr double kAltitudeGain = 0.2;             // 1/s
constexpr double kLiftOffClimbRate = 2.0;         // ft/s as the wheels leave the ground
constexpr double kMostCrabSine = 0.9;             // the steepest angle into the wind: asin 0.9, 64°
constexpr double kLeastTaxiAirSpeed = 1.0;        // ft/s: taxiing with a tailwind

double StepToward(double value, double target, double maxStep) {
    return value + std::clamp(target - value, -maxStep, maxStep);
}

double RemainingTurn(double heading, double target, TurnSide side) {
    switch (side) {
        case TurnSide::kLeft: return -WrapTwoPi(heading - target);
        case TurnSide::kRight: return WrapTwoPi(target - heading);
        case TurnSide::kShortest: break;
    }
    return HeadingDifference(heading, target);
}

}  // namespace

TowAircraft::TowAircraft(SimObject& object, const AircraftPerformance& performance, const Terrain& terrain,
                         const Wind& wind)
    : object_(object), performance_(performance), terrain_(terrain), wind_(wind) {
    SettleOnTerrain(object_, terrain_);
    // NOLINTNEXTLINE(cppcoreguidelines-prefer-member-initializer): SettleOnTerrain sets onGround
    airborne_ = !object_.onGround;
}

void TowAircraft::SetBrake(double value) { brake_ = std::clamp(value, 0.0, 1.0); }

bool TowAircraft::TurnToward(double heading, TurnSide side, double seconds) {
    const double rate = DegreesToRadians(airborne_ ? performance_.turnRateDegreesPerSecond
                                                   : performance_.groundTurnRateDegreesPerSecond);
    if (PointsAlong(heading) && rate * seconds >= 0.0) {
        // Nothing is left to turn: the turn below would come to a zero step
        // (negative on a left turn) and leave the heading as it is.
        const double noTurn = side == TurnSide::kLeft ? -0.0 : 0.0;
        commandedBank_ = airborne_ ? BankForTurnRate(noTurn / seconds) : 0.0;
        return true;
    }
    const double remaining = RemainingTurn(object_.attitude.heading, heading, side);
    const double step = std::clamp(remaining, -rate * seconds, rate * seconds);
    object_.attitude.heading = WrapTwoPi(object_.attitude.heading + step);
    // Positive bank is left wing down: a left (decreasing) turn banks positive.
    commandedBank_ = airborne_ ? BankForTurnRate(step / seconds) : 0.0;
    if (std::abs(remaining) <= rate * seconds) {
        object_.attitude.heading = WrapTwoPi(heading);
        return true;
    }
    return false;
}

bool TowAircraft::PointsAlong(double heading) const {
    // A heading of -0 is left out: the turn's sum would make it +0.
    return std::bit_cast<std::uint64_t>(heading) == std::bit_cast<std::uint64_t>(object_.attitude.heading) &&
           !std::signbit(heading) && heading < kTwoPi;
}

double TowAircraft::HeadingIntoWind(double track) const {
    const WindVelocity air = wind_.Velocity();
    // The wind's part across the track, positive toward its right: turning
    // into it by asin(across / speed) cancels it.
    const double across = -air.north * std::sin(track) + air.east * std::cos(track);
    const double ratio = std::clamp(across / std::max(object_.speed, 1.0), -kMostCrabSine, kMostCrabSine);
    return WrapTwoPi(track - std::asin(ratio));
}

double TowAircraft::Track() const {
    if (!airborne_ || wind_.Calm()) return object_.attitude.heading;
    const WindVelocity air = wind_.Velocity();
    const double north = object_.speed * std::cos(object_.attitude.heading) + air.north;
    const double east = object_.speed * std::sin(object_.attitude.heading) + air.east;
    if (north == 0.0 && east == 0.0) return object_.attitude.heading;
    return WrapTwoPi(std::atan2(east, north));
}

double TowAircraft::HeadwindFeetPerSecond() const {
    const WindVelocity air = wind_.Velocity();
    return -(air.north * std::cos(object_.attitude.heading) + air.east * std::sin(object_.attitude.heading));
}

void TowAircraft::ChangeGroundSpeedToward(double target, double rate, double seconds) {
    const double heading = object_.attitude.heading;
    ChangeSpeedToward(AirSpeedForGroundSpeed(target, std::cos(heading), std::sin(heading), wind_.Velocity(),
                                             kLeastTaxiAirSpeed),
                      rate, seconds);
}

void TowAircraft::ChangeSpeedToward(double target, double rate, double seconds) {
    object_.speed = std::max(0.0, StepToward(object_.speed, target, rate * seconds));
}

void TowAircraft::CommandVerticalSpeed(double feetPerSecond, double seconds) {
    verticalSpeed_ = StepToward(verticalSpeed_, feetPerSecond, kVerticalAcceleration * seconds);
}

bool TowAircraft::HoldAltitude(double altitude, double climbRate, double descentRate, double seconds) {
    const double error = altitude - object_.position.altitude;
    CommandVerticalSpeed(std::clamp(error * kAltitudeGain, -descentRate, climbRate), seconds);
    return std::abs(error) < 2.0;
}

void TowAircraft::PlaceAtRest(const WorldPosition& position, double heading) {
    object_.position = position;
    object_.attitude = {0.0, heading, 0.0};
    object_.speed = 0.0;
    verticalSpeed_ = 0.0;
    commandedBank_ = 0.0;
    airborne_ = false;
    object_.position.altitude = terrain_.ElevationAt(position);
    SettleOnGround(object_, object_.position.altitude);
}

void TowAircraft::LiftOff() {
    airborne_ = true;
    verticalSpeed_ = std::max(verticalSpeed_, kLiftOffClimbRate);
}

void TowAircraft::FollowOutside(const WorldPosition& position, const Attitude& attitude, double speed,
                                double verticalSpeed, bool onGround) {
    object_.position = position;
    object_.attitude = attitude;
    object_.speed = speed;
    verticalSpeed_ = verticalSpeed;
    airborne_ = !onGround;
    object_.onGround = onGround;
    object_.heightAboveGround = onGround ? 0.0 : std::max(0.0, position.altitude - terrain_.ElevationAt(position));
}

void TowAircraft::Move(double seconds) {
    if (!airborne_) {
        verticalSpeed_ = 0.0;
        commandedBank_ = 0.0;
    }
    object_.attitude.bank = StepToward(object_.attitude.bank, commandedBank_, kRollRate * seconds);
    const SimObject::CosSin& heading = CosSinOf(object_.headingTrig, object_.attitude.heading);
    const double speed = airborne_ ? object_.speed
                                   : GroundSpeedAlongHeading(object_.speed, heading.cos, heading.sin, wind_.Velocity());
    const double arcSeconds = speed * seconds / kFeetPerArcSecond;
    object_.position.first += arcSeconds * heading.cos;
    object_.position.second += arcSeconds * heading.sin;
    if (airborne_ && !wind_.Calm()) Drift(object_.position, wind_.Velocity(), seconds);
    object_.position.altitude += verticalSpeed_ * seconds;
    object_.attitude.pitch = ClimbPitch();
    const double ground = terrain_.ElevationAt(object_.position);
    SettleOnGround(object_, ground);
    if (object_.onGround) {
        object_.attitude.pitch = 0.0;
        if (airborne_ && verticalSpeed_ <= 0.0) {
            airborne_ = false;
            verticalSpeed_ = 0.0;
        }
    }
    if (!airborne_) {
        object_.position.altitude = ground;
        object_.heightAboveGround = 0.0;
        object_.onGround = true;
    }
}

double TowAircraft::BankForTurnRate(double radiansPerSecond) {
    const double lateralAcceleration = object_.speed * radiansPerSecond;
    if (!bankArguments_.Repeat({lateralAcceleration})) bank_ = -std::atan(lateralAcceleration / kGravity);
    return bank_;
}

double TowAircraft::ClimbPitch() {
    const double along = std::max(object_.speed, 1.0);
    // On the ground and in level flight there is no climb: the arc tangent of
    // a signed zero over a positive speed is that zero, so its negation is
    // the pitch without a call.
    if (verticalSpeed_ == 0.0 && along >= 1.0) return -verticalSpeed_;
    // Pitch is positive nose-down: a climb pitches negative.
    if (!pitchArguments_.Repeat({verticalSpeed_, along})) pitch_ = -std::atan2(verticalSpeed_, along);
    return pitch_;
}

double TowAircraft::TurnRadiusFeet() const {
    return object_.speed / DegreesToRadians(performance_.turnRateDegreesPerSecond);
}

}  // namespace simhost
