#include "world/kinematics.h"

#include <cmath>

namespace simhost {

void Drift(WorldPosition& position, const WindVelocity& wind, double seconds) {
    position.first += wind.north * seconds / kFeetPerArcSecond;
    position.second += wind.east * seconds / kFeetPerArcSecond;
}

namespace {

// Rolling in moving air is rare (a glider's roll-out in a windy scenario):
// kept out of line, so that the frame's common path stays small enough for
// the compiler to inline it.
[[gnu::noinline]] double RollingSpeed(double alongHeading, const SimObject::CosSin& heading, const WindVelocity& wind) {
    return GroundSpeedAlongHeading(alongHeading, heading.cos, heading.sin, wind);
}

}  // namespace

void MoveMovingObject(SimObject& object, double seconds, const Terrain& terrain, const WindVelocity& wind,
                      bool drifting) {
    const SimObject::CosSin& pitch = CosSinOf(object.pitchTrig, object.attitude.pitch);
    const SimObject::CosSin& heading = CosSinOf(object.headingTrig, object.attitude.heading);
    double horizontal = object.speed * pitch.cos;
    if (object.onGround && !wind.Calm()) horizontal = RollingSpeed(horizontal, heading, wind);
    const double horizontalArcSeconds = horizontal * seconds / kFeetPerArcSecond;
    object.position.first += horizontalArcSeconds * heading.cos;
    object.position.second += horizontalArcSeconds * heading.sin;
    if (drifting) Drift(object.position, wind, seconds);
    const double ground = terrain.ElevationAt(object.position);
    const bool climbing = object.attitude.pitch < 0.0;
    if (object.onGround && !climbing) {
        object.position.altitude = ground;
    } else {
        object.position.altitude -= object.speed * pitch.sin * seconds;
    }
    SettleOnGround(object, ground);
}

void SettleOnTerrain(SimObject& object, const Terrain& terrain) {
    SettleOnGround(object, terrain.ElevationAt(object.position));
}

}  // namespace simhost
