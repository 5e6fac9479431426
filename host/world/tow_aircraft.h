// The user's aircraft, the tow aircraft: its state and the primitives the
// autopilot flies it with. Its speed is the speed through the air; in the
// air it is carried by the wind as well, on the ground it rolls as the
// ground model says (GroundSpeedAlongHeading).
#pragma once

#include <algorithm>
#include <cstdint>

#include "world/aircraft_performance.h"
#include "world/autopilot_legs.h"
#include "world/repeated_arguments.h"
#include "world/sim_object.h"
#include "world/terrain.h"
#include "world/wind.h"

namespace simhost {

class TowAircraft {
public:
    TowAircraft(SimObject& object, const AircraftPerformance& performance, const Terrain& terrain, const Wind& wind);

    SimObject& Object() { return object_; }
    const SimObject& Object() const { return object_; }
    const AircraftPerformance& Performance() const { return performance_; }
    const Terrain& Ground() const { return terrain_; }

    // 2 on the ground at rest, 1 on the ground moving, 0 airborne.
    std::int32_t Status() const {
        if (airborne_) return 0;
        return object_.speed == 0.0 ? 2 : 1;
    }
    bool Airborne() const { return airborne_; }
    double VerticalSpeed() const { return verticalSpeed_; }
    double HeightAboveField() const { return object_.position.altitude - terrain_.FieldElevation(); }

    // The brake value of the last brake message, 0 to 1.
    void SetBrake(double value);
    double Brake() const { return brake_; }
    // 1 without load; less while a brake value is set.
    double LoadFactor() const { return std::max(0.0, 1.0 - performance_.lossPerBrakeUnit * brake_); }

    // Turns toward the heading by at most one frame's turn; true once on it.
    bool TurnToward(double heading, TurnSide side, double seconds);
    // The heading that makes good the track over the ground against the
    // wind's drift (the track itself on the ground or in calm air).
    double HeadingForTrack(double track) const { return !airborne_ || wind_.Calm() ? track : HeadingIntoWind(track); }
    // Where the aircraft is going over the ground (its heading on the
    // ground or in calm air).
    double Track() const;
    // Changes the speed toward `target` by at most `rate` × seconds.
    void ChangeSpeedToward(double target, double rate, double seconds);
    // On the ground: changes the speed toward the one that rolls at this
    // ground speed in the wind of the moment (see GroundSpeedAlongHeading).
    void ChangeGroundSpeedToward(double target, double rate, double seconds);
    // The wind's part against the heading, ft/s (negative: a tailwind).
    double HeadwindFeetPerSecond() const;
    // Commands the vertical speed (ft/s) for the next Move.
    void CommandVerticalSpeed(double feetPerSecond, double seconds);
    // Sets the vertical speed (ft/s) for the next Move at once.
    void SetVerticalSpeed(double feetPerSecond) { verticalSpeed_ = feetPerSecond; }
    // The bank the next Moves roll toward (positive: left wing down).
    void CommandBank(double bank) { commandedBank_ = bank; }
    // Climbs or descends toward an altitude, at most at the given rates.
    // True once there.
    bool HoldAltitude(double altitude, double climbRate, double descentRate, double seconds);
    // Puts the aircraft at rest on the ground at this position and heading.
    void PlaceAtRest(const WorldPosition& position, double heading);
    // Leaves the ground.
    void LiftOff();
    // Takes the pose and speeds another simulator reports for the aircraft:
    // speed along the attitude, vertical speed in ft/s, on the ground or not.
    void FollowOutside(const WorldPosition& position, const Attitude& attitude, double speed, double verticalSpeed,
                       bool onGround);
    // Moves one frame and keeps the aircraft on or above the ground.
    void Move(double seconds);
    // The turn radius at the current speed, in feet.
    double TurnRadiusFeet() const;

private:
    // True when the aircraft points exactly along `heading`, a heading within
    // the turn: a turn toward it has nothing left to do.
    bool PointsAlong(double heading) const;
    // The heading into the wind that makes good the track in the air.
    double HeadingIntoWind(double track) const;
    // The bank of a coordinated turn at this rate (a turn to the left,
    // decreasing the heading, banks positive) and the pitch of the current
    // climb or descent; each computed again only when its inputs change.
    double BankForTurnRate(double radiansPerSecond);
    double ClimbPitch();

    SimObject& object_;
    AircraftPerformance performance_;
    const Terrain& terrain_;
    const Wind& wind_;
    double verticalSpeed_ = 0.0;
    double commandedBank_ = 0.0;
    double brake_ = 0.0;
    bool airborne_ = false;
    RepeatedArguments<1> bankArguments_;
    double bank_ = 0.0;
    RepeatedArguments<2> pitchArguments_;
    double pitch_ = 0.0;
};

}  // namespace simhost
