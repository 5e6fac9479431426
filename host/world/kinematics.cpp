#include "world/kinematics.h"

#include <cmath>

namespace simhost {

namespace {

const SimObject::TrigCache& TrigOf(SimObject& object) {
    SimObject::TrigCache& trig = object.trig;
    if (trig.pitch != object.attitude.pitch) {
        trig.pitch = object.attitude.pitch;
        trig.cosPitch = std::cos(trig.pitch);
        trig.sinPitch = std::sin(trig.pitch);
    }
    if (trig.heading != object.attitude.heading) {
        trig.heading = object.attitude.heading;
        trig.cosHeading = std::cos(trig.heading);
        trig.sinHeading = std::sin(trig.heading);
    }
    return trig;
}

}  // namespace

void Drift(WorldPosition& position, const WindVelocity& wind, double seconds) {
    position.first += wind.north * seconds / kFeetPerArcSecond;
    position.second += wind.east * seconds / kFeetPerArcSecond;
}

void MoveAlongAttitude(SimObject& object, double seconds, const Terrain& terrain, const WindVelocity& wind) {
    const bool drifting = !object.onGround && !wind.Calm();
    if (object.speed == 0.0 && !drifting) return;
    const SimObject::TrigCache& trig = TrigOf(object);
    const double horizontalArcSeconds = object.speed * trig.cosPitch * seconds / kFeetPerArcSecond;
    object.position.first += horizontalArcSeconds * trig.cosHeading;
    object.position.second += horizontalArcSeconds * trig.sinHeading;
    if (drifting) Drift(object.position, wind, seconds);
    const double ground = terrain.ElevationAt(object.position);
    const bool climbing = object.attitude.pitch < 0.0;
    if (object.onGround && !climbing) {
        object.position.altitude = ground;
    } else {
        object.position.altitude -= object.speed * trig.sinPitch * seconds;
    }
    SettleOnGround(object, ground);
}

void SettleOnTerrain(SimObject& object, const Terrain& terrain) {
    SettleOnGround(object, terrain.ElevationAt(object.position));
}

void SettleOnGround(SimObject& object, double ground) {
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
