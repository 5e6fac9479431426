// Opposite-direction traffic on one runway: an aircraft taking off,
// landing or rolling toward one end while another, on final or rolling,
// heads toward the other end. Each aircraft counts as using a runway while
// it moves and heads within kAlongRunwayDegrees of one of the runway's
// directions: on the ground when it is on the runway itself (taxiing on
// the grass beside it does not count), in the air when it is no higher
// than kFinalHeightFeet above the field within kFinalFeet before or
// beyond the runway (on final, or climbing out) or no higher than
// kOverRunwayHeightFeet over it, and within kBesideCentrelineFeet of the
// centreline. Two such aircraft are flagged when they use the same runway
// in opposite directions at the same moment, close on each other and are
// less than kOppositeWithinFeet apart.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "world/airfield.h"
#include "world/sim_object.h"

namespace simhost {

inline constexpr double kFinalFeet = 10000.0;
inline constexpr double kFinalHeightFeet = 1000.0;
inline constexpr double kOverRunwayHeightFeet = 500.0;
inline constexpr double kBesideCentrelineFeet = 500.0;
inline constexpr double kAlongRunwayDegrees = 30.0;
inline constexpr double kOppositeWithinFeet = 10000.0;

struct RunwayUse {
    std::size_t runway = 0;     // its index among the airfield's runways
    bool towardSecond = false;  // heading from the first end toward the second
    double along = 0.0;         // feet from the first end's threshold toward the second
};

// The airfield's runways as lines, worked out once: a sweep asks of every
// aircraft in every frame.
class RunwayLines {
public:
    explicit RunwayLines(const Airfield& airfield);

    // The runway the object is using now, or nothing.
    std::optional<RunwayUse> UseOf(const SimObject& object) const;

private:
    struct Line {
        WorldPosition first{};  // the first end's threshold
        double heading = 0.0;
        double cosHeading = 1.0;
        double sinHeading = 0.0;
        double length = 0.0;
    };
    std::vector<Line> lines_;
    double fieldElevation_ = 0.0;
    double halfWidth_ = 0.0;
};

// The same for one object, the lines worked out on the spot.
std::optional<RunwayUse> RunwayUseOf(const Airfield& airfield, const SimObject& object);

// True when the two uses are opposite-direction traffic, `apartFeet` the
// distance between the two aircraft.
bool IsOppositeTraffic(const RunwayUse& a, const RunwayUse& b, double apartFeet);

}  // namespace simhost
