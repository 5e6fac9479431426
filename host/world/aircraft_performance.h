// The tow aircraft's performance, in feet, seconds and degrees.
#pragma once

namespace simhost {

struct AircraftPerformance {
    double rotateSpeed = 88.0;  // ft/s at which the take-off roll lifts off
    double climbSpeed = 110.0;
    double cruiseSpeed = 125.0;
    double approachSpeed = 100.0;
    double touchdownSpeed = 85.0;
    double taxiSpeed = 20.0;
    double groundAcceleration = 6.0;  // ft/s², take-off roll without load
    double airAcceleration = 2.5;
    double brakingDeceleration = 6.0;
    double climbRateFpm = 900.0;  // without load
    double descentRateFpm = 700.0;
    double turnRateDegreesPerSecond = 3.0;
    double groundTurnRateDegreesPerSecond = 20.0;
    // How much of the acceleration and climb a brake value of 1.0 takes
    // away: the drag of a glider on the rope.
    double lossPerBrakeUnit = 0.8;
};

}  // namespace simhost
