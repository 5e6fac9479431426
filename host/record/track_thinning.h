// Fewer samples for the same picture: a sample is left out when the poses
// around it, interpolated in time, give it back within the tolerances.
#pragma once

#include <vector>

#include "record/flight_record.h"

namespace simhost {

struct ThinningTolerance {
    double positionFeet = 3.0;  // horizontal and vertical
    double headingRadians = 0.05;
    double speedFeetPerSecond = 2.0;
    double longestGapSeconds = 10.0;  // between two kept samples
};

// The first and the last sample are always kept, and so is every sample
// where the object lands or leaves the ground.
std::vector<TrackSample> ThinTrack(const std::vector<TrackSample>& samples, const ThinningTolerance& tolerance);

// The pose between two samples at `time`; the heading turns the short way.
TrackSample Interpolate(const TrackSample& before, const TrackSample& after, double time);

}  // namespace simhost
