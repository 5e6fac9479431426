#include "record/bridge_bounds.h"

#include <algorithm>
#include <cmath>

#include "world/geometry.h"

namespace simhost {
namespace {

constexpr double kMarginPerMagnitude = 1e-9;

// A regular octagon drawn inside a circle reaches, at the middle of each
// side, this share of the radius.
const double kInscribedReach = std::cos(kPi / 8.0);
constexpr double kHalfRootTwo = 0.70710678118654752440;

// A horizontal offset along the four axes the octagons' sides face.
std::array<double, 4> AlongAxes(double north, double east) {
    return {north, (north + east) * kHalfRootTwo, east, (east - north) * kHalfRootTwo};
}

// The turn from one heading to the other the short way, as HeadingDifference
// gives it, without its remainder for headings less than a turn apart. The
// two round differently only where HeadingDifference takes a turn away
// after adding one, and never so far as to turn the other way round.
double ShortTurn(double from, double to) {
    const double turn = to - from;
    if (turn > kPi && turn < kTwoPi) return turn - kTwoPi;
    if (turn <= -kPi && turn > -kTwoPi) return turn + kTwoPi;
    if (std::abs(turn) <= kPi) return turn;
    return HeadingDifference(from, to);
}

BridgeVerdict Both(BridgeVerdict a, BridgeVerdict b) {
    if (a == BridgeVerdict::kBreaks || b == BridgeVerdict::kBreaks) return BridgeVerdict::kBreaks;
    if (a == BridgeVerdict::kUnsure || b == BridgeVerdict::kUnsure) return BridgeVerdict::kUnsure;
    return BridgeVerdict::kHolds;
}

bool Finite(const TrackSample& sample) {
    return std::isfinite(sample.time) && std::isfinite(sample.position.first) &&
           std::isfinite(sample.position.second) && std::isfinite(sample.position.altitude) &&
           std::isfinite(sample.heading) && std::isfinite(sample.speed);
}

bool Judgeable(const ThinningTolerance& tolerance) {
    const auto usable = [](double value) { return std::isfinite(value) && value >= 0.0; };
    return usable(tolerance.positionFeet) && usable(tolerance.speedFeetPerSecond) && usable(tolerance.headingRadians) &&
           tolerance.headingRadians < kPi / 2.0 && !std::isnan(tolerance.longestGapSeconds);
}

double MarginFor(double largest) { return kMarginPerMagnitude * (1.0 + largest); }

}  // namespace

std::optional<RoundingMargins> RoundingMarginsOf(const std::vector<TrackSample>& samples,
                                                 const ThinningTolerance& tolerance) {
    if (!Judgeable(tolerance)) return std::nullopt;
    RoundingMargins largest;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const TrackSample& sample = samples[i];
        if (!Finite(sample) || (i > 0 && !(sample.time > samples[i - 1].time))) return std::nullopt;
        largest.position = std::max(
            {largest.position, std::abs(sample.position.first), std::abs(sample.position.second)});
        largest.altitude = std::max(largest.altitude, std::abs(sample.position.altitude));
        largest.heading = std::max(largest.heading, std::abs(sample.heading));
        largest.speed = std::max(largest.speed, std::abs(sample.speed));
    }
    // The heading check adds and takes away whole turns.
    return RoundingMargins{MarginFor(largest.position), MarginFor(largest.altitude),
                           MarginFor(largest.heading + kTwoPi), MarginFor(largest.speed)};
}

BridgeBounds::BridgeBounds(const TrackSample& anchor, const ThinningTolerance& tolerance,
                           const std::optional<RoundingMargins>& margins)
    : anchor_(anchor), tolerance_(tolerance), margins_(margins) {}

void BridgeBounds::LeaveOut(const TrackSample& sample) {
    if (!margins_) return;
    groundChanged_ = groundChanged_ || sample.onGround != anchor_.onGround;
    const double elapsed = sample.time - anchor_.time;
    const double radius = tolerance_.positionFeet / kFeetPerArcSecond;
    const double positionMargin = margins_->position;
    const std::array<double, 4> offsets = AlongAxes(sample.position.first - anchor_.position.first,
                                                    sample.position.second - anchor_.position.second);
    for (std::size_t axis = 0; axis < offsets.size(); ++axis) {
        horizontal_[axis].Narrow(offsets[axis], radius * kInscribedReach - positionMargin, radius + positionMargin,
                                 elapsed);
    }
    const double height = tolerance_.positionFeet;
    altitude_.Narrow(sample.position.altitude - anchor_.position.altitude, height - margins_->altitude,
                     height + margins_->altitude, elapsed);
    const double speed = tolerance_.speedFeetPerSecond;
    speed_.Narrow(sample.speed - anchor_.speed, speed - margins_->speed, speed + margins_->speed, elapsed);
    // The interpolated heading turns at most half a turn from the anchor's,
    // so a sample's range wraps round (and says nothing of the rates that
    // surely fail) only when the sample lies near a half turn from it.
    const double turned = ShortTurn(anchor_.heading, sample.heading);
    const double heading = tolerance_.headingRadians;
    const bool wraps = std::abs(turned) >= kPi - heading - margins_->heading;
    heading_.Narrow(turned, heading - margins_->heading,
                    wraps ? std::numeric_limits<double>::infinity() : heading + margins_->heading, elapsed);
}

BridgeVerdict BridgeBounds::Judge(const TrackSample& end) const {
    if (!margins_) return BridgeVerdict::kUnsure;
    if (groundChanged_ || end.time - anchor_.time > tolerance_.longestGapSeconds) return BridgeVerdict::kBreaks;
    const double perSecond = 1.0 / (end.time - anchor_.time);
    const std::array<double, 4> velocity = AlongAxes((end.position.first - anchor_.position.first) * perSecond,
                                                     (end.position.second - anchor_.position.second) * perSecond);
    BridgeVerdict verdict = BridgeVerdict::kHolds;
    for (std::size_t axis = 0; axis < velocity.size(); ++axis) {
        verdict = Both(verdict, horizontal_[axis].Judge(velocity[axis]));
    }
    verdict = Both(verdict, altitude_.Judge((end.position.altitude - anchor_.position.altitude) * perSecond));
    verdict = Both(verdict, speed_.Judge((end.speed - anchor_.speed) * perSecond));
    return Both(verdict, heading_.Judge(ShortTurn(anchor_.heading, end.heading) * perSecond));
}

}  // namespace simhost
