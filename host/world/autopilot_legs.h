// The legs the tow aircraft's scripted autopilot flies, one after another.
#pragma once

#include <optional>
#include <string>
#include <variant>

namespace simhost {

enum class TurnSide { kShortest, kLeft, kRight };

// Stand still (on the ground) or keep heading and altitude (in the air);
// 0 seconds holds until the next program replaces it.
struct HoldLeg {
    double seconds = 0.0;
};

// Ground roll along the current heading, rotate, climb to a height above
// the field.
struct TakeoffLeg {
    double heightFeet = 300.0;
};

// Climb or descend to a height above the field at a rate, optionally
// turning to a heading on the way.
struct AltitudeLeg {
    double heightFeet = 0.0;
    double rateFpm = 0.0;
    std::optional<double> headingDegrees;
    TurnSide side = TurnSide::kShortest;
};

// Turn to a heading, keeping the altitude.
struct TurnLeg {
    double headingDegrees = 0.0;
    TurnSide side = TurnSide::kShortest;
};

// Fly to a point of the plane (arc-seconds), optionally changing height.
struct FlyToLeg {
    double north = 0.0;
    double east = 0.0;
    std::optional<double> heightFeet;
    double rateFpm = 700.0;
};

// Fly to the final approach fix of a runway end, descend on the glide path
// to the aim point (aimFeet past the threshold), touch down and brake to
// taxi speed.
struct LandLeg {
    std::string runwayEnd;
    double aimFeet = 800.0;
};

// Taxi to a point alongFeet from a runway end's threshold along its
// centreline and besideFeet to the right of it (negative: to the left),
// stop there and line up with the runway.
struct TaxiLeg {
    std::string runwayEnd;
    double alongFeet = 0.0;
    double besideFeet = 0.0;
};

using AutopilotLeg = std::variant<HoldLeg, TakeoffLeg, AltitudeLeg, TurnLeg, FlyToLeg, LandLeg, TaxiLeg>;

// A short readable description for the timeline.
std::string DescribeLeg(const AutopilotLeg& leg);

}  // namespace simhost
