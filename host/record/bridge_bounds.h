// What the samples left out since the last kept one allow of the next kept
// one, gathered as they come, so that trying each further sample as the
// end costs the same however many samples lie before it.
//
// Seen from the anchor (the sample kept last), the interpolation towards an
// end sample moves each quantity at one rate, (end − anchor) / (end time −
// anchor time). A sample left out `elapsed` seconds after the anchor is
// given back within its tolerances exactly when those rates lie in ranges
// of its own: an interval for the altitude, the heading and the speed, a
// disc for the horizontal position. The ranges of all the samples left out
// meet in one, and an end is judged by whether its rates lie in it.
//
// The exact check computes in doubles, so each range is held twice: shrunk
// by a margin (inside, every sample is surely given back) and widened by it
// (outside, one surely is not). Between the two, and for any track the
// ranges cannot judge, the verdict is left to the exact check.
#pragma once

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <vector>

#include "record/flight_record.h"
#include "record/track_thinning.h"

namespace simhost {

enum class BridgeVerdict {
    kHolds,   // every sample left out is given back
    kBreaks,  // at least one is not
    kUnsure,  // too close to call: the exact check decides
};

// How far the exact check's rounding may move each quantity, with a wide
// reserve: a billionth of the largest value the track holds, plus one.
// That is far above the few units in the last place the check rounds by,
// and far below any tolerance. None for a track the ranges cannot judge:
// one with a value that is not finite or times that do not rise, or
// tolerances that are not finite, negative or a quarter turn and more.
struct RoundingMargins {
    double position = 0.0;  // arc-seconds
    double altitude = 0.0;
    double heading = 0.0;
    double speed = 0.0;
};
std::optional<RoundingMargins> RoundingMarginsOf(const std::vector<TrackSample>& samples,
                                                 const ThinningTolerance& tolerance);

// The rates of one quantity that give back every sample so far.
class RateRange {
public:
    // A sample `offset` from the anchor, `elapsed` seconds after it, is
    // surely given back by rates within (offset ± sureReach) / elapsed and
    // surely not by rates beyond (offset ± possibleReach) / elapsed.
    void Narrow(double offset, double sureReach, double possibleReach, double elapsed) {
        const double perSecond = 1.0 / elapsed;
        sureLow_ = std::max(sureLow_, (offset - sureReach) * perSecond);
        sureHigh_ = std::min(sureHigh_, (offset + sureReach) * perSecond);
        possibleLow_ = std::max(possibleLow_, (offset - possibleReach) * perSecond);
        possibleHigh_ = std::min(possibleHigh_, (offset + possibleReach) * perSecond);
    }

    BridgeVerdict Judge(double rate) const {
        if (rate < possibleLow_ || rate > possibleHigh_) return BridgeVerdict::kBreaks;
        if (rate >= sureLow_ && rate <= sureHigh_) return BridgeVerdict::kHolds;
        return BridgeVerdict::kUnsure;
    }

private:
    static constexpr double kUnbounded = std::numeric_limits<double>::infinity();
    double sureLow_ = -kUnbounded;
    double sureHigh_ = kUnbounded;
    double possibleLow_ = -kUnbounded;
    double possibleHigh_ = kUnbounded;
};

class BridgeBounds {
public:
    BridgeBounds(const TrackSample& anchor, const ThinningTolerance& tolerance,
                 const std::optional<RoundingMargins>& margins);

    // One more sample between the anchor and the end.
    void LeaveOut(const TrackSample& sample);

    // Whether interpolating from the anchor to `end` gives back every
    // sample left out.
    BridgeVerdict Judge(const TrackSample& end) const;

private:
    TrackSample anchor_;
    ThinningTolerance tolerance_;
    std::optional<RoundingMargins> margins_;
    bool groundChanged_ = false;  // a sample left out is on the ground and the anchor not, or the other way
    // Each horizontal disc is held as two regular octagons, one inside the
    // disc and one round it, with their sides facing the same eight ways:
    // along each of four axes (north, north-east, east, south-east) an
    // octagon spans an interval, and octagons facing alike meet where their
    // intervals along every axis do.
    std::array<RateRange, 4> horizontal_;
    RateRange altitude_;
    RateRange heading_;
    RateRange speed_;
};

}  // namespace simhost
