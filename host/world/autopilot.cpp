#include "world/autopilot.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace simhost {
namespace {

constexpr double kFinalFixFeet = 9000.0;       // final approach fix before the threshold
constexpr double kPatternHeightFeet = 1000.0;  // height on the way to the fix
constexpr double kGlidePathRadians = 4.0 * kPi / 180.0;
constexpr double kGlidePathGain = 0.25;    // 1/s
constexpr double kInterceptFeet = 1200.0;  // lateral guidance on final
constexpr double kMaxInterceptRadians = 0.6;
constexpr double kFlareHeightFeet = 20.0;
constexpr double kFlareSinkRate = 2.0;  // ft/s
constexpr double kMaxSinkRate = 20.0;   // ft/s on final
constexpr double kParkedWithinFeet = 3.0;
constexpr double kPatternToleranceFeet = 200.0;
constexpr double kGoAroundDecisionFeet = 1500.0;  // before the aim point
constexpr double kGoAroundAboveFeet = 250.0;      // above the glide path
constexpr double kGoAroundOffsetFeet = 600.0;     // beside the centreline

double FeetPerSecond(double feetPerMinute) { return feetPerMinute / 60.0; }

}  // namespace

Autopilot::Autopilot(TowAircraft& aircraft, const Airfield& airfield) : aircraft_(aircraft), airfield_(airfield) {}

void Autopilot::Fly(std::vector<AutopilotLeg> legs) {
    for (const AutopilotLeg& leg : legs) {
        if (const auto* land = std::get_if<LandLeg>(&leg)) EndNamed(land->runwayEnd);
        if (const auto* taxi = std::get_if<TaxiLeg>(&leg)) EndNamed(taxi->runwayEnd);
    }
    legs_.assign(legs.begin(), legs.end());
    legStarted_ = false;
    phase_ = Phase::kStart;
}

void Autopilot::Step(double seconds) {
    if (legs_.empty()) {
        if (aircraft_.Status() == 0) {
            KeepLevel(seconds);
        } else {
            KeepStill(seconds);
        }
    } else {
        if (!legStarted_) {
            legStarted_ = true;
            legTime_ = 0.0;
            heldAltitude_ = aircraft_.Object().position.altitude;
            heldTrack_ = aircraft_.Track();
            onTrack_ = false;
            runwayPoints_.reset();
            if (listener_) listener_(DescribeLeg(legs_.front()));
        }
        legTime_ += seconds;
        if (StepLeg(legs_.front(), seconds)) {
            legs_.pop_front();
            legStarted_ = false;
            phase_ = Phase::kStart;
        }
    }
    aircraft_.Move(seconds);
}

bool Autopilot::StepLeg(AutopilotLeg& leg, double seconds) {
    return std::visit(
        [this, seconds](const auto& current) -> bool {
            using Leg = std::decay_t<decltype(current)>;
            if constexpr (std::is_same_v<Leg, HoldLeg>) return Hold(current, seconds);
            if constexpr (std::is_same_v<Leg, TakeoffLeg>) return Takeoff(current, seconds);
            if constexpr (std::is_same_v<Leg, AltitudeLeg>) return ChangeAltitude(current, seconds);
            if constexpr (std::is_same_v<Leg, TurnLeg>) return Turn(current, seconds);
            if constexpr (std::is_same_v<Leg, FlyToLeg>) return FlyTo(current, seconds);
            if constexpr (std::is_same_v<Leg, LandLeg>) return Land(current, seconds);
            if constexpr (std::is_same_v<Leg, TaxiLeg>) return Taxi(current, seconds);
        },
        leg);
}

void Autopilot::KeepStill(double seconds) {
    aircraft_.ChangeSpeedToward(0.0, aircraft_.Performance().brakingDeceleration, seconds);
}

void Autopilot::KeepLevel(double seconds) {
    const AircraftPerformance& performance = aircraft_.Performance();
    aircraft_.TurnToward(aircraft_.Object().attitude.heading, TurnSide::kShortest, seconds);
    aircraft_.ChangeSpeedToward(performance.cruiseSpeed, performance.airAcceleration, seconds);
    aircraft_.CommandVerticalSpeed(0.0, seconds);
}

bool Autopilot::Hold(const HoldLeg& leg, double seconds) {
    if (aircraft_.Status() == 0) {
        SteerTrack(heldTrack_, TurnSide::kShortest, seconds);
        aircraft_.ChangeSpeedToward(aircraft_.Performance().cruiseSpeed, aircraft_.Performance().airAcceleration,
                                    seconds);
        aircraft_.HoldAltitude(heldAltitude_, FeetPerSecond(aircraft_.Performance().climbRateFpm),
                               FeetPerSecond(aircraft_.Performance().descentRateFpm), seconds);
    } else {
        KeepStill(seconds);
    }
    return leg.seconds > 0.0 && legTime_ >= leg.seconds;
}

bool Autopilot::Takeoff(const TakeoffLeg& leg, double seconds) {
    const AircraftPerformance& performance = aircraft_.Performance();
    const double load = aircraft_.LoadFactor();
    if (phase_ == Phase::kStart) {
        // Standing, the aircraft already meets the headwind: the roll
        // starts from that speed through the air.
        if (aircraft_.Status() != 0) {
            aircraft_.Object().speed = std::max(aircraft_.Object().speed, aircraft_.HeadwindFeetPerSecond());
        }
        phase_ = Phase::kGroundRoll;
    }
    if (phase_ == Phase::kGroundRoll) {
        aircraft_.ChangeSpeedToward(performance.climbSpeed, performance.groundAcceleration * load, seconds);
        if (aircraft_.Object().speed >= performance.rotateSpeed) {
            aircraft_.LiftOff();
            phase_ = Phase::kClimb;
        }
        return false;
    }
    SteerTrack(heldTrack_, TurnSide::kShortest, seconds);
    aircraft_.ChangeSpeedToward(performance.climbSpeed, performance.airAcceleration * load, seconds);
    aircraft_.CommandVerticalSpeed(FeetPerSecond(performance.climbRateFpm) * load, seconds);
    return aircraft_.HeightAboveField() >= leg.heightFeet;
}

bool Autopilot::ChangeAltitude(const AltitudeLeg& leg, double seconds) {
    const AircraftPerformance& performance = aircraft_.Performance();
    const double target = aircraft_.Ground().FieldElevation() + leg.heightFeet;
    const bool climbing = target > aircraft_.Object().position.altitude;
    aircraft_.ChangeSpeedToward(climbing ? performance.climbSpeed : performance.cruiseSpeed,
                                performance.airAcceleration * aircraft_.LoadFactor(), seconds);
    const bool onHeading = !leg.headingDegrees || SteerTrack(DegreesToRadians(*leg.headingDegrees), leg.side, seconds);
    if (!leg.headingDegrees) SteerTrack(heldTrack_, TurnSide::kShortest, seconds);
    const double rate = FeetPerSecond(leg.rateFpm);
    const bool atAltitude = aircraft_.HoldAltitude(target, rate * aircraft_.LoadFactor(), rate, seconds);
    return onHeading && atAltitude;
}

bool Autopilot::Turn(const TurnLeg& leg, double seconds) {
    const AircraftPerformance& performance = aircraft_.Performance();
    aircraft_.HoldAltitude(heldAltitude_, FeetPerSecond(performance.climbRateFpm),
                           FeetPerSecond(performance.descentRateFpm), seconds);
    return SteerTrack(DegreesToRadians(leg.headingDegrees), leg.side, seconds);
}

bool Autopilot::FlyTo(const FlyToLeg& leg, double seconds) {
    const AircraftPerformance& performance = aircraft_.Performance();
    const WorldPosition target{leg.north, leg.east, 0.0};
    const double bearing = BearingRadians(aircraft_.Object().position, target);
    SteerTrack(bearing, TurnSide::kShortest, seconds);
    aircraft_.ChangeSpeedToward(performance.cruiseSpeed, performance.airAcceleration, seconds);
    const double altitude = leg.heightFeet ? aircraft_.Ground().FieldElevation() + *leg.heightFeet : heldAltitude_;
    const double rate = FeetPerSecond(leg.rateFpm);
    aircraft_.HoldAltitude(altitude, rate * aircraft_.LoadFactor(), rate, seconds);
    return Reached(target, bearing, 600.0);
}

const Autopilot::RunwayPoints& Autopilot::LandingPoints(const LandLeg& leg) {
    if (!runwayPoints_) {
        const RunwayEnd& end = EndNamed(leg.runwayEnd);
        const double heading = DegreesToRadians(end.headingDegrees);
        runwayPoints_ = RunwayPoints{heading, std::cos(heading), std::sin(heading),
                                     OffsetFeet(end.threshold, heading, -kFinalFixFeet),
                                     OffsetFeet(end.threshold, heading, leg.aimFeet)};
    }
    return *runwayPoints_;
}

const Autopilot::RunwayPoints& Autopilot::TaxiPoints(const TaxiLeg& leg) {
    if (!runwayPoints_) {
        const RunwayEnd& end = EndNamed(leg.runwayEnd);
        const double heading = DegreesToRadians(end.headingDegrees);
        const WorldPosition onCentreline = OffsetFeet(end.threshold, heading, leg.alongFeet);
        runwayPoints_ = RunwayPoints{heading, std::cos(heading), std::sin(heading), end.threshold,
                                     OffsetFeet(onCentreline, heading + kPi / 2.0, leg.besideFeet)};
    }
    return *runwayPoints_;
}

bool Autopilot::Land(const LandLeg& leg, double seconds) {
    const AircraftPerformance& performance = aircraft_.Performance();
    const RunwayPoints& points = LandingPoints(leg);
    const double heading = points.heading;
    const WorldPosition& fix = points.fix;
    const WorldPosition& aim = points.aim;
    SimObject& object = aircraft_.Object();
    if (phase_ == Phase::kStart) phase_ = aircraft_.Status() == 0 ? Phase::kToFix : Phase::kRollOut;

    if (phase_ == Phase::kToFix) {
        const double bearing = BearingRadians(object.position, fix);
        SteerTrack(bearing, TurnSide::kShortest, seconds);
        aircraft_.ChangeSpeedToward(performance.approachSpeed, performance.airAcceleration, seconds);
        aircraft_.HoldAltitude(aircraft_.Ground().FieldElevation() + kPatternHeightFeet,
                               FeetPerSecond(performance.climbRateFpm), FeetPerSecond(performance.descentRateFpm),
                               seconds);
        const bool atPatternHeight = aircraft_.HeightAboveField() <= kPatternHeightFeet + kPatternToleranceFeet;
        if (atPatternHeight && Reached(fix, bearing, 1500.0)) phase_ = Phase::kFinal;
        return false;
    }
    if (phase_ == Phase::kFinal || phase_ == Phase::kFlare) {
        const LineOffset fromAim = OffsetFromLine(aim, points.cosHeading, points.sinHeading, object.position);
        const double toGo = -fromAim.along;
        const double rightOfCentreline = fromAim.across;
        const double correction = std::clamp(std::atan2(rightOfCentreline, kInterceptFeet), -kMaxInterceptRadians,
                                             kMaxInterceptRadians);
        SteerTrack(heading - correction, TurnSide::kShortest, seconds);
        const double height = object.heightAboveGround;
        const double pathAltitude = aim.altitude + std::max(toGo, 0.0) * std::tan(kGlidePathRadians);
        const bool unstable = object.position.altitude - pathAltitude > kGoAroundAboveFeet ||
                              std::abs(rightOfCentreline) > kGoAroundOffsetFeet;
        if (phase_ == Phase::kFinal && toGo < kGoAroundDecisionFeet && unstable) {
            if (listener_) listener_("go around: not stable on final");
            phase_ = Phase::kToFix;
            return false;
        }
        if (phase_ == Phase::kFinal && (height < kFlareHeightFeet || toGo < 0.0)) phase_ = Phase::kFlare;
        if (phase_ == Phase::kFinal) {
            const double sink = object.speed * std::tan(kGlidePathRadians);
            aircraft_.CommandVerticalSpeed(
                std::clamp(-sink + (pathAltitude - object.position.altitude) * kGlidePathGain, -kMaxSinkRate, 8.0),
                seconds);
            aircraft_.ChangeSpeedToward(performance.approachSpeed, performance.airAcceleration, seconds);
        } else {
            aircraft_.CommandVerticalSpeed(-kFlareSinkRate, seconds);
            aircraft_.ChangeSpeedToward(performance.touchdownSpeed, performance.airAcceleration, seconds);
        }
        if (aircraft_.Status() != 0) phase_ = Phase::kRollOut;
        return false;
    }
    aircraft_.TurnToward(heading, TurnSide::kShortest, seconds);
    aircraft_.ChangeSpeedToward(performance.taxiSpeed, performance.brakingDeceleration, seconds);
    return object.speed <= performance.taxiSpeed;
}

bool Autopilot::Taxi(const TaxiLeg& leg, double seconds) {
    const AircraftPerformance& performance = aircraft_.Performance();
    const RunwayPoints& points = TaxiPoints(leg);
    const double heading = points.heading;
    const WorldPosition& spot = points.aim;
    SimObject& object = aircraft_.Object();
    if (phase_ == Phase::kStart) phase_ = Phase::kMove;
    if (phase_ == Phase::kMove) {
        const double distance = HorizontalDistanceFeet(object.position, spot);
        const double bearing = BearingRadians(object.position, spot);
        const bool facingSpot = std::abs(HeadingDifference(object.attitude.heading, bearing)) < 0.5;
        aircraft_.TurnToward(bearing, TurnSide::kShortest, seconds);
        const double wanted = std::min(facingSpot ? performance.taxiSpeed : 5.0, 1.0 + distance * 0.5);
        aircraft_.ChangeGroundSpeedToward(wanted, performance.brakingDeceleration, seconds);
        if (distance <= kParkedWithinFeet || (distance < 10.0 && !facingSpot)) {
            object.position.first = spot.first;
            object.position.second = spot.second;
            object.speed = 0.0;
            phase_ = Phase::kAlign;
        }
        return false;
    }
    return aircraft_.TurnToward(heading, TurnSide::kShortest, seconds);
}

bool Autopilot::SteerTrack(double track, TurnSide side, double seconds) {
    // Once on the track, the heading that holds it against the wind is
    // kept by the shortest turn: a gust never sends a one-sided turn round.
    onTrack_ = aircraft_.TurnToward(aircraft_.HeadingForTrack(track), onTrack_ ? TurnSide::kShortest : side, seconds) ||
               onTrack_;
    return onTrack_;
}

bool Autopilot::Reached(const WorldPosition& point, double bearing, double withinFeet) const {
    const SimObject& object = aircraft_.Object();
    const double distance = HorizontalDistanceFeet(object.position, point);
    if (distance <= withinFeet) return true;
    const double offBearing = std::abs(HeadingDifference(object.attitude.heading, bearing));
    return offBearing > kPi / 2.0 && distance < 3.0 * aircraft_.TurnRadiusFeet();
}

const RunwayEnd& Autopilot::EndNamed(const std::string& name) const {
    const RunwayEnd* end = airfield_.FindEnd(name);
    if (end == nullptr) throw std::invalid_argument("airfield " + airfield_.ident + " has no runway end " + name);
    return *end;
}

}  // namespace simhost
