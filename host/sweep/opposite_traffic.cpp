#include "sweep/opposite_traffic.h"

#include <cmath>

namespace simhost {

RunwayLines::RunwayLines(const Airfield& airfield)
    : fieldElevation_(airfield.Elevation()), halfWidth_(airfield.runwayHalfWidthFeet) {
    for (const Runway& runway : airfield.runways) {
        const double heading = BearingRadians(runway.first.threshold, runway.second.threshold);
        lines_.push_back({runway.first.threshold, heading, std::cos(heading), std::sin(heading),
                          HorizontalDistanceFeet(runway.first.threshold, runway.second.threshold)});
    }
}

std::optional<RunwayUse> RunwayLines::UseOf(const SimObject& object) const {
    if (object.speed <= 0.0 || object.position.altitude - fieldElevation_ > kFinalHeightFeet) return std::nullopt;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        const LineOffset offset = OffsetFromLine(line.first, line.cosHeading, line.sinHeading, object.position);
        // On the ground only the runway itself counts; in the air its final
        // approaches too.
        const double beyond = object.onGround ? 0.0 : kFinalFeet;
        const double beside = object.onGround ? halfWidth_ : kBesideCentrelineFeet;
        if (offset.along < -beyond || offset.along > line.length + beyond) continue;
        if (std::abs(offset.across) > beside) continue;
        const double off = std::abs(HeadingDifference(line.heading, object.attitude.heading));
        const double within = DegreesToRadians(kAlongRunwayDegrees);
        if (off > within && off < kPi - within) continue;
        const bool towardSecond = off <= within;
        // Over the runway itself, in the direction of travel: only a
        // take-off's climb or a landing's last part, not a circuit flown
        // overhead.
        const double intoRunway = towardSecond ? offset.along : line.length - offset.along;
        const bool overRunway = intoRunway >= 0.0 && intoRunway <= line.length;
        if (!object.onGround && overRunway && object.heightAboveGround > kOverRunwayHeightFeet) continue;
        return RunwayUse{i, towardSecond, offset.along};
    }
    return std::nullopt;
}

std::optional<RunwayUse> RunwayUseOf(const Airfield& airfield, const SimObject& object) {
    return RunwayLines(airfield).UseOf(object);
}

bool IsOppositeTraffic(const RunwayUse& a, const RunwayUse& b, double apartFeet) {
    if (a.runway != b.runway || a.towardSecond == b.towardSecond || apartFeet >= kOppositeWithinFeet) return false;
    // Closing: the one heading toward the second end is nearer the first.
    return a.towardSecond ? a.along < b.along : b.along < a.along;
}

}  // namespace simhost
