// The flat local plane the host's world lives on: north and east in
// arc-seconds around the airfield, altitude in feet above sea level.
#pragma once

#include "kit/angle_wrap.h"
#include "thermix/records.h"

namespace simhost {

using thermix::Attitude;
using thermix::WorldPosition;

inline constexpr double kFeetPerArcSecond = 101.27;
inline constexpr double kFeetPerNauticalMile = 6076.12;
inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTwoPi = 2.0 * kPi;

inline double DegreesToRadians(double degrees) { return degrees * kPi / 180.0; }
inline double RadiansToDegrees(double radians) { return radians * 180.0 / kPi; }

// The same angle in [0, 2π).
inline double WrapTwoPi(double radians) { return thermix::kit::WrapToFullTurn(radians); }
static_assert(kTwoPi == thermix::kit::kFullTurn, "the wrap's turn is the plane's");

// The signed difference target − current brought into (−π, π].
inline double HeadingDifference(double current, double target) {
    double difference = WrapTwoPi(target - current);
    if (difference > kPi) difference -= kTwoPi;
    return difference;
}

// Horizontal distance in feet; the altitudes are ignored.
double HorizontalDistanceFeet(const WorldPosition& a, const WorldPosition& b);

// Bearing from `from` to `to`, radians clockwise from north in [0, 2π).
double BearingRadians(const WorldPosition& from, const WorldPosition& to);

// Inclination of the line from `from` to `to`: positive when `to` is lower,
// in the sense of a nose-down pitch.
double InclinationRadians(const WorldPosition& from, const WorldPosition& to);

// `position` moved `feet` along `heading` on the horizontal plane.
WorldPosition OffsetFeet(const WorldPosition& position, double heading, double feet);

// Where a position lies against a line through an origin along a heading,
// in feet: `along` the heading (negative behind the origin) and `across` it
// (positive to the right, looking along the heading).
struct LineOffset {
    double along;
    double across;
};
LineOffset OffsetFromLine(const WorldPosition& origin, double heading, const WorldPosition& position);
// The same with the heading's cosine and sine already at hand.
LineOffset OffsetFromLine(const WorldPosition& origin, double cosHeading, double sinHeading,
                          const WorldPosition& position);

}  // namespace simhost
