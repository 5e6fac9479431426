#include "world/flight_model.h"

#include <algorithm>
#include <cmath>

#include "world/geometry.h"

namespace simhost {
namespace {

constexpr double kGravity = 32.174;  // ft/s²
// Below this speed the nosewheel steers less, so that the aircraft does not
// pivot at rest.
constexpr double kFullSteeringSpeed = 15.0;  // ft/s

double StepToward(double value, double target, double maxStep) {
    return value + std::clamp(target - value, -maxStep, maxStep);
}

}  // namespace

double FlightModel::DragAt(double speed) const {
    const double ratio = speed / parameters_.maxLevelSpeed;
    return parameters_.maxThrust * ratio * ratio;
}

double FlightModel::LevelThrottle(double speed) const { return DragAt(speed) / parameters_.maxThrust; }

bool FlightModel::Stalled(const TowAircraft& aircraft) const {
    return aircraft.Airborne() && aircraft.Object().speed < parameters_.stallSpeed;
}

double FlightModel::ClimbAngle(const TowAircraft& aircraft, const FlightControls& controls, double seconds) const {
    const double speed = std::max(aircraft.Object().speed, 1.0);
    const double current = std::atan2(aircraft.VerticalSpeed(), speed);
    const double target = Stalled(aircraft) ? -DegreesToRadians(parameters_.stallSinkAngleDegrees)
                                            : std::clamp(controls.pitch, -1.0, 1.0) *
                                                  DegreesToRadians(parameters_.maxClimbAngleDegrees);
    return StepToward(current, target, DegreesToRadians(parameters_.climbAngleRateDegrees) * seconds);
}

void FlightModel::Step(TowAircraft& aircraft, const FlightControls& controls, double seconds) const {
    SimObject& object = aircraft.Object();
    const AircraftPerformance& performance = aircraft.Performance();
    const double roll = std::clamp(controls.roll, -1.0, 1.0);
    const double thrust = parameters_.maxThrust * std::clamp(controls.throttle, 0.0, 1.0);
    double excess = thrust - DragAt(object.speed);
    if (excess > 0.0) excess *= aircraft.LoadFactor();

    if (aircraft.Airborne()) {
        const double climbAngle = ClimbAngle(aircraft, controls, seconds);
        object.speed = std::max(0.0, object.speed + (excess - kGravity * std::sin(climbAngle)) * seconds);
        aircraft.SetVerticalSpeed(object.speed * std::sin(climbAngle));
        // Roll +1 banks right; positive bank is left wing down and turns left.
        aircraft.CommandBank(-roll * DegreesToRadians(parameters_.maxBankDegrees));
        const double turnRate = -kGravity * std::tan(object.attitude.bank) / std::max(object.speed, 1.0);
        object.attitude.heading = WrapTwoPi(object.attitude.heading + turnRate * seconds);
    } else {
        double slowing = parameters_.rollingFriction;
        if (controls.wheelBrakes) slowing += performance.brakingDeceleration;
        object.speed = std::max(0.0, object.speed + (excess - slowing) * seconds);
        const double steering = std::min(1.0, object.speed / kFullSteeringSpeed);
        object.attitude.heading = WrapTwoPi(object.attitude.heading +
                                            roll * steering *
                                                DegreesToRadians(performance.groundTurnRateDegreesPerSecond) * seconds);
        if (object.speed >= performance.rotateSpeed && controls.pitch > 0.0) aircraft.LiftOff();
    }
    aircraft.Move(seconds);
}

}  // namespace simhost
