// How the host moves objects between frames.
#pragma once

#include <algorithm>
#include <cmath>

#include "world/sim_object.h"
#include "world/terrain.h"
#include "world/wind.h"

namespace simhost {

// Moves an object that moves (has a speed or drifts) for `seconds`; see
// MoveAlongAttitude.
void MoveMovingObject(SimObject& object, double seconds, const Terrain& terrain, const WindVelocity& wind,
                      bool drifting);

// Moves the object for `seconds` along its heading and pitch at its speed:
// horizontal speed × cos pitch, descent speed × sin pitch (pitch is positive
// nose-down). It never goes below the ground; an object on the ground that
// does not climb follows the ground. An object in the air is carried by the
// wind as well; one on the ground rolls as GroundSpeedAlongHeading says.
// Most model objects stand still most of the time: they are left as they
// are without a call.
inline void MoveAlongAttitude(SimObject& object, double seconds, const Terrain& terrain,
                              const WindVelocity& wind = {}) {
    const bool drifting = !object.onGround && !wind.Calm();
    if (object.speed != 0.0 || drifting) MoveMovingObject(object, seconds, terrain, wind, drifting);
}

// The ground model. An object's speed is its speed through the air, on the
// ground as in the air. On the ground it rolls along its heading at that
// speed less the headwind (the wind's part against the heading), never
// below zero: an object slower than the headwind stands, and a tailwind
// adds to the speed. The crosswind does not push a rolling object
// sideways, and an object without speed stands (parked or braked to a
// stop). So the ground speed along the heading is the same just before and
// just after a touchdown or a lift-off. In calm air the speed is the
// ground speed, exactly.
inline double GroundSpeedAlongHeading(double airSpeed, double cosHeading, double sinHeading, const WindVelocity& wind) {
    if (wind.Calm() || airSpeed == 0.0) return airSpeed;
    return std::max(0.0, airSpeed + wind.north * cosHeading + wind.east * sinHeading);
}

// The speed through the air that rolls at `groundSpeed` along the heading,
// for a driver that wants a ground speed (taxiing): the ground speed plus
// the headwind, and at least `leastAirSpeed` so that an object asked to move
// does move, even when a tailwind alone would carry it faster.
inline double AirSpeedForGroundSpeed(double groundSpeed, double cosHeading, double sinHeading, const WindVelocity& wind,
                                     double leastAirSpeed) {
    if (wind.Calm() || groundSpeed == 0.0) return groundSpeed;
    return std::max(leastAirSpeed, groundSpeed - (wind.north * cosHeading + wind.east * sinHeading));
}

// The cosine and sine of `angle`, computed only when it is not the angle
// `trig` last held (one of the object's pitchTrig and headingTrig).
inline const SimObject::CosSin& CosSinOf(SimObject::CosSin& trig, double angle) {
    if (!trig.angle.Repeat({angle})) {
        trig.cos = std::cos(angle);
        trig.sin = std::sin(angle);
    }
    return trig;
}

// Moves a position by the wind for `seconds`.
void Drift(WorldPosition& position, const WindVelocity& wind, double seconds);

// Puts an object that is at or below the ground onto it (altitude = ground
// elevation, height above ground exactly 0.0), and refreshes the height of
// one that is above it.
void SettleOnTerrain(SimObject& object, const Terrain& terrain);

// The same for a caller that already has the ground elevation under the
// object's position, so it is not computed twice.
inline void SettleOnGround(SimObject& object, double ground) {
    if (object.position.altitude <= ground) {
        object.position.altitude = ground;
        object.heightAboveGround = 0.0;
        object.onGround = true;
    } else {
        object.heightAboveGround = object.position.altitude - ground;
        object.onGround = false;
    }
}

}  // namespace simhost
