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

namespace {

// True when the position lies within `overrun` beyond either threshold of
// one of the runways and within `halfWidth` of its centreline.
bool WithinRunwayBox(const std::vector<Runway>& runways, const WorldPosition& position, double overrun,
                     double halfWidth) {
    for (const Runway& runway : runways) {
        const double heading = BearingRadians(runway.first.threshold, runway.second.threshold);
        const double length = HorizontalDistanceFeet(runway.first.threshold, runway.second.threshold);
        const auto [along, across] = OffsetFromLine(runway.first.threshold, heading, position);
        if (along >= -overrun && along <= length + overrun && std::abs(across) <= halfWidth) return true;
    }
    return false;
}

}  // namespace

bool Airfield::IsOnField(const WorldPosition& position) const {
    return WithinRunwayBox(runways, position, stripOverrunFeet, stripHalfWidthFeet);
}

bool Airfield::IsOnRunway(const WorldPosition& position) const {
    return WithinRunwayBox(runways, position, 0.0, runwayHalfWidthFeet);
}

WorldPosition Airfield::NearestAimPoint(const WorldPosition& position) const {
    const RunwayEnd* end = NearestAimEnd(position);
    return end == nullptr ? reference : AimPointOf(*end, aimDistanceFeet);
}

const RunwayEnd* Airfield::NearestAimEnd(const WorldPosition& position) const {
    const RunwayEnd* nearest = nullptr;
    double nearestDistance = std::numeric_limits<double>::infinity();
    for (const Runway& runway : runways) {
        for (const RunwayEnd* end : {&runway.first, &runway.second}) {
            const double distance = HorizontalDistanceFeet(AimPointOf(*end, aimDistanceFeet), position);
            if (distance < nearestDistance) {
                nearestDistance = distance;
                nearest = end;
            }
        }
    }
    return nearest;
}

WorldPosition AimPointOf(const RunwayEnd& end, double aimDistanceFeet) {
    return OffsetFeet(end.threshold, DegreesToRadians(end.headingDegrees), aimDistanceFeet);
}

}  // namespace simhost
