#include "world/kinematics.h"

#include <cmath>

namespace simhost {

void MoveAlongAttitude(SimObject& object, double seconds, const Terrain& terrain) {
    if (object.speed == 0.0) return;
    const double pitch = object.attitude.pitch;
    const double horizontalArcSeconds = object.speed * std::cos(pitch) * seconds / kFeetPerArcSecond;
    object.position.first += horizontalArcSeconds * std::cos(object.attitude.heading);
    object.position.second += horizontalArcSeconds * std::sin(object.attitude.heading);
    const bool climbing = pitch < 0.0;
    if (object.onGround && !climbing) {
        object.position.altitude = terrain.ElevationAt(object.position);
    } else {
        object.position.altitude -= object.speed * std::sin(pitch) * seconds;
    }
    SettleOnTerrain(object, terrain);
}

void SettleOnTerrain(SimObject& object, const Terrain& terrain) {
    const double ground = terrain.ElevationAt(object.position);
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
