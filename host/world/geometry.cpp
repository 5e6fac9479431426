#include "world/geometry.h"

#include <cmath>

namespace simhost {

double HorizontalDistanceFeet(const WorldPosition& a, const WorldPosition& b) {
    return std::hypot(b.first - a.first, b.second - a.second) * kFeetPerArcSecond;
}

double BearingRadians(const WorldPosition& from, const WorldPosition& to) {
    return WrapTwoPi(std::atan2(to.second - from.second, to.first - from.first));
}

double InclinationRadians(const WorldPosition& from, const WorldPosition& to) {
    return std::atan2(from.altitude - to.altitude, HorizontalDistanceFeet(from, to));
}

LineOffset OffsetFromLine(const WorldPosition& origin, double heading, const WorldPosition& position) {
    return OffsetFromLine(origin, std::cos(heading), std::sin(heading), position);
}

LineOffset OffsetFromLine(const WorldPosition& origin, double cosHeading, double sinHeading,
                          const WorldPosition& position) {
    const double north = (position.first - origin.first) * kFeetPerArcSecond;
    const double east = (position.second - origin.second) * kFeetPerArcSecond;
    return {north * cosHeading + east * sinHeading, -north * sinHeading + east * cosHeading};
}

WorldPosition OffsetFeet(const WorldPosition& position, double heading, double feet) {
    const double arcSeconds = feet / kFeetPerArcSecond;
    return {position.first + arcSeconds * std::cos(heading), position.second + arcSeconds * std::sin(heading),
            position.altitude};
}

}  // namespace simhost
