#include "record/flight_record.h"

#include <cmath>
#include <limits>

namespace simhost {
namespace {

constexpr double kPatternBackArcSeconds = 75.0;
constexpr double kPatternAsideArcSeconds = 25.0;
constexpr double kAimPastArcSeconds = 2.25;
// The circuit turns onto final within 750 ft of the pattern point; a glider
// that came within twice that has flown to it.
constexpr double kPatternReachedFeet = 1500.0;

WorldPosition Offset(const WorldPosition& from, double heading, double arcSeconds) {
    return {from.first + std::cos(heading) * arcSeconds, from.second + std::sin(heading) * arcSeconds, from.altitude};
}

double NearestApproachFeet(const std::vector<ObjectTrack>& tracks, const WorldPosition& point) {
    double nearest = std::numeric_limits<double>::infinity();
    for (const ObjectTrack& track : tracks) {
        if (track.role != TrackRole::kGlider) continue;
        for (const TrackSample& sample : track.samples) {
            if (!sample.onGround) nearest = std::min(nearest, HorizontalDistanceFeet(sample.position, point));
        }
    }
    return nearest;
}

}  // namespace

CircuitPoints CircuitPointsOf(const StartThreshold& threshold, const std::vector<ObjectTrack>& tracks) {
    CircuitPoints points;
    const double heading = threshold.heading;
    points.aimPoint = Offset(threshold.position, heading, kAimPastArcSeconds);
    const WorldPosition behind = Offset(threshold.position, heading, -kPatternBackArcSeconds);
    points.leftPatternPoint = Offset(behind, heading - kPi / 2.0, kPatternAsideArcSeconds);
    points.rightPatternPoint = Offset(behind, heading + kPi / 2.0, kPatternAsideArcSeconds);
    const double left = NearestApproachFeet(tracks, points.leftPatternPoint);
    const double right = NearestApproachFeet(tracks, points.rightPatternPoint);
    if (std::min(left, right) <= kPatternReachedFeet) points.flownOnLeft = left < right;
    return points;
}

const RunwayEnd* NearestRunwayEnd(const Airfield& airfield, const WorldPosition& position) {
    const RunwayEnd* nearest = nullptr;
    double nearestDistance = std::numeric_limits<double>::infinity();
    for (const Runway& runway : airfield.runways) {
        for (const RunwayEnd* end : {&runway.first, &runway.second}) {
            const double distance = HorizontalDistanceFeet(end->threshold, position);
            if (distance < nearestDistance) {
                nearestDistance = distance;
                nearest = end;
            }
        }
    }
    return nearest;
}

const char* MomentName(FlightMoment moment) {
    switch (moment) {
        case FlightMoment::kAttach: return "attach";
        case FlightMoment::kRelease: return "release";
        case FlightMoment::kTouchdown: return "touchdown";
        case FlightMoment::kStop: return "stop";
    }
    return "?";
}

}  // namespace simhost
