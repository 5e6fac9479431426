// Flying the tow aircraft by hand: a simple, forgiving flight model driven
// by a stick, a throttle and the wheel brakes.
//
// Along the flight path the speed changes by thrust − drag − g·sin γ (γ the
// climb angle): the throttle gives up to `maxThrust` of thrust acceleration,
// drag grows with the square of the speed, so that full throttle in level
// flight settles at `maxLevelSpeed`. While a brake value is set, whatever
// thrust is left over after drag is multiplied by the tow aircraft's load
// factor, as the autopilot's acceleration and climb are. The stick's pitch
// sets the climb angle it flies toward (up to ± `maxClimbAngleDegrees`,
// centred: level); the wings need the stall speed to hold it: below it the
// lift no longer carries the aircraft and the nose drops until the speed is
// back. The stick's roll sets the bank (up to `maxBankDegrees`; centred: the
// wings level themselves) and the bank turns the aircraft at the
// coordinated rate g·tan(bank)/speed. On the ground the roll steers the
// nosewheel, the wheel brakes slow it, and it lifts off only at the rotation
// speed with the stick pulled back.
#pragma once

#include "world/tow_aircraft.h"

namespace simhost {

// Inputs, each in its range: pitch and roll −1 to 1 (pitch +1 pulls the
// nose up, roll +1 banks right), throttle 0 to 1.
struct FlightControls {
    double pitch = 0.0;
    double roll = 0.0;
    double throttle = 0.0;
    bool wheelBrakes = false;
};

struct FlightModelParameters {
    double maxThrust = 10.0;       // ft/s² at full throttle
    double maxLevelSpeed = 150.0;  // ft/s, full throttle, level
    double stallSpeed = 70.0;      // ft/s (41 kt)
    double rollingFriction = 0.6;  // ft/s² on the wheels
    double maxClimbAngleDegrees = 10.0;
    double climbAngleRateDegrees = 6.0;  // how fast the flight path follows the stick
    double maxBankDegrees = 30.0;
    double stallSinkAngleDegrees = 12.0;  // where a stall takes the flight path
};

class FlightModel {
public:
    explicit FlightModel(const FlightModelParameters& parameters = {}) : parameters_(parameters) {}

    const FlightModelParameters& Parameters() const { return parameters_; }
    // The throttle that holds `speed` in level flight without load.
    double LevelThrottle(double speed) const;
    // True while airborne below the stall speed.
    bool Stalled(const TowAircraft& aircraft) const;

    // One frame of flight by hand; moves the aircraft.
    void Step(TowAircraft& aircraft, const FlightControls& controls, double seconds) const;

private:
    double DragAt(double speed) const;
    double ClimbAngle(const TowAircraft& aircraft, const FlightControls& controls, double seconds) const;

    FlightModelParameters parameters_;
};

}  // namespace simhost
