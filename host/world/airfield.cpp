#include "world/airfield.h"

#include <cmath>
#include <limits>

namespace simhost {

const RunwayEnd* Airfield::FindEnd(const std::string& endName) const {
    for (const Runway& runway : runways) {
        if (runway.first.name == endName) return &runway.first;
        if (runway.second.name == endName) return &runway.second;
    }
    return nullptr;
}

bool Airfield::IsOnField(const WorldPosition& position) const {
    for (const Runway& runway : runways) {
        const double heading = BearingRadians(runway.first.threshold, runway.second.threshold);
        const double length = HorizontalDistanceFeet(runway.first.threshold, runway.second.threshold);
        const auto [along, across] = OffsetFromLine(runway.first.threshold, heading, position);
        if (along >= -stripOverrunFeet && along <= length + stripOverrunFeet &&
            std::abs(across) <= stripHalfWidthFeet) {
            return true;
        }
    }
    return false;
}

WorldPosition Airfield::NearestAimPoint(const WorldPosition& position) const {
    WorldPosition nearest = reference;
    double nearestDistance = std::numeric_limits<double>::infinity();
    for (const Runway& runway : runways) {
        for (const RunwayEnd* end : {&runway.first, &runway.second}) {
            const WorldPosition aim = AimPointOf(*end, aimDistanceFeet);
            const double distance = HorizontalDistanceFeet(aim, position);
            if (distance < nearestDistance) {
                nearestDistance = distance;
                nearest = aim;
            }
        }
    }
    return nearest;
}

WorldPosition AimPointOf(const RunwayEnd& end, double aimDistanceFeet) {
    return OffsetFeet(end.threshold, DegreesToRadians(end.headingDegrees), aimDistanceFeet);
}

}  // namespace simhost
