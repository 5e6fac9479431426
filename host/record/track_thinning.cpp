#include "record/track_thinning.h"

#include <cmath>

#include "record/bridge_bounds.h"

namespace simhost {
namespace {

bool Reproduces(const TrackSample& wanted, const TrackSample& got, const ThinningTolerance& tolerance) {
    return HorizontalDistanceFeet(wanted.position, got.position) <= tolerance.positionFeet &&
           std::abs(wanted.position.altitude - got.position.altitude) <= tolerance.positionFeet &&
           std::abs(HeadingDifference(wanted.heading, got.heading)) <= tolerance.headingRadians &&
           std::abs(wanted.speed - got.speed) <= tolerance.speedFeetPerSecond;
}

// True when the samples strictly between `first` and `last` can be left out:
// the exact check, for the ends the bounds gathered since `first` cannot
// judge.
bool Bridges(const std::vector<TrackSample>& samples, std::size_t first, std::size_t last,
             const ThinningTolerance& tolerance) {
    if (samples[last].time - samples[first].time > tolerance.longestGapSeconds) return false;
    for (std::size_t i = first + 1; i < last; ++i) {
        if (samples[i].onGround != samples[first].onGround) return false;
        if (!Reproduces(samples[i], Interpolate(samples[first], samples[last], samples[i].time), tolerance)) {
            return false;
        }
    }
    return true;
}

}  // namespace

TrackSample Interpolate(const TrackSample& before, const TrackSample& after, double time) {
    const double span = after.time - before.time;
    const double f = span > 0.0 ? (time - before.time) / span : 0.0;
    const auto mix = [f](double a, double b) { return a + (b - a) * f; };
    TrackSample sample;
    sample.time = time;
    sample.position = {mix(before.position.first, after.position.first),
                       mix(before.position.second, after.position.second),
                       mix(before.position.altitude, after.position.altitude)};
    sample.heading = WrapTwoPi(before.heading + HeadingDifference(before.heading, after.heading) * f);
    sample.speed = mix(before.speed, after.speed);
    sample.onGround = f < 1.0 ? before.onGround : after.onGround;
    return sample;
}

std::vector<TrackSample> ThinTrack(const std::vector<TrackSample>& samples, const ThinningTolerance& tolerance) {
    if (samples.size() <= 2) return samples;
    const std::optional<RoundingMargins> margins = RoundingMarginsOf(samples, tolerance);
    std::vector<TrackSample> kept{samples.front()};
    std::size_t anchor = 0;
    BridgeBounds bounds(samples[anchor], tolerance, margins);
    for (std::size_t next = 2; next < samples.size(); ++next) {
        bounds.LeaveOut(samples[next - 1]);
        const BridgeVerdict verdict = bounds.Judge(samples[next]);
        const bool bridges = verdict == BridgeVerdict::kUnsure ? Bridges(samples, anchor, next, tolerance)
                                                               : verdict == BridgeVerdict::kHolds;
        if (!bridges) {
            anchor = next - 1;
            kept.push_back(samples[anchor]);
            bounds = BridgeBounds(samples[anchor], tolerance, margins);
        }
    }
    kept.push_back(samples.back());
    return kept;
}

}  // namespace simhost
