#include "pictures/bridge_bounds.h"

#include <algorithm>
#include <cmath>

#include "world/geometry.h"

namespace simhost {
namespace {

constexpr double kMarginPerMagnitude = 1e-9;

struct Direction {
    double north;
    double east;
};

// The outward directions of the polygons' sides, evenly round the turn.
const std::array<Direction, VelocityRange::kSides> kSideDirections = [] {
    std::array<Direction, VelocityRange::kSides> directions{};
    for (int k = 0; k < VelocityRange::kSides; ++k) {
        const double angle = kTwoPi * k / VelocityRange::kSides;
        directions[static_cast<std::size_t>(k)] = {std::cos(angle), std::sin(angle)};
    }
    return directions;
}();

// A regular polygon drawn inside a circle reaches, at the middle of each
// side, this share of the radius.
const double kInscribedReach = std::cos(kPi / VelocityRange::kSides);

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
    return usable(tolerance.positionFeet) && usable(tolerance.speedFeetPerSecond) &&
           usable(tolerance.headingRadians) && tolerance.headingRadians < kPi / 2.0 &&
           !std::isnan(tolerance.longestGapSeconds);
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
        largest.position =
            std::max({largest.position, std::abs(sample.position.first), std::abs(sample.position.second)});
        largest.altitude = std::max(largest.altitude, std::abs(sample.position.altitude));
        largest.heading = std::max(largest.heading, std::abs(sample.heading));
        largest.speed = std::max(largest.speed, std::abs(sample.speed));
    }
    // The heading check adds and takes away whole turns.
    return RoundingMargins{MarginFor(largest.position), MarginFor(largest.altitude),
                           MarginFor(largest.heading + kTwoPi), MarginFor(largest.speed)};
}

void RateRange::Narrow(double offset, double tolerance, double elapsed, double margin) {
    NarrowSure(offset, tolerance, elapsed, margin);
    possibleLow_ = std::max(possibleLow_, (offset - tolerance - margin) / elapsed);
    possibleHigh_ = std::min(possibleHigh_, (offset + tolerance + margin) / elapsed);
}

void RateRange::NarrowSure(double offset, double tolerance, double elapsed, double margin) {
    sureLow_ = std::max(sureLow_, (offset - tolerance + margin) / elapsed);
    sureHigh_ = std::min(sureHigh_, (offset + tolerance - margin) / elapsed);
}

BridgeVerdict RateRange::Judge(double rate) const {
    if (rate < possibleLow_ || rate > possibleHigh_) return BridgeVerdict::kBreaks;
    if (rate >= sureLow_ && rate <= sureHigh_) return BridgeVerdict::kHolds;
    return BridgeVerdict::kUnsure;
}

VelocityRange::VelocityRange() {
    sureReach_.fill(std::numeric_limits<double>::infinity());
    possibleReach_.fill(std::numeric_limits<double>::infinity());
}

void VelocityRange::Narrow(double north, double east, double tolerance, double elapsed, double margin) {
    // The disc round (north, east) / elapsed with the radius tolerance / elapsed.
    const double centreNorth = north / elapsed;
    const double centreEast = east / elapsed;
    const double sureRadius = (tolerance * kInscribedReach - margin) / elapsed;
    const double possibleRadius = (tolerance + margin) / elapsed;
    for (std::size_t k = 0; k < kSideDirections.size(); ++k) {
        const double centre = kSideDirections[k].north * centreNorth + kSideDirections[k].east * centreEast;
        sureReach_[k] = std::min(sureReach_[k], centre + sureRadius);
        possibleReach_[k] = std::min(possibleReach_[k], centre + possibleRadius);
    }
}

BridgeVerdict VelocityRange::Judge(double north, double east) const {
    BridgeVerdict verdict = BridgeVerdict::kHolds;
    for (std::size_t k = 0; k < kSideDirections.size(); ++k) {
        const double reach = kSideDirections[k].north * north + kSideDirections[k].east * east;
        if (reach > possibleReach_[k]) return BridgeVerdict::kBreaks;
        if (reach > sureReach_[k]) verdict = BridgeVerdict::kUnsure;
    }
    return verdict;
}

BridgeBounds::BridgeBounds(const TrackSample& anchor, const ThinningTolerance& tolerance,
                           const std::optional<RoundingMargins>& margins)
    : anchor_(anchor), tolerance_(tolerance), margins_(margins) {}

void BridgeBounds::LeaveOut(const TrackSample& sample) {
    if (!margins_) return;
    groundChanged_ = groundChanged_ || sample.onGround != anchor_.onGround;
    const double elapsed = sample.time - anchor_.time;
    position_.Narrow(sample.position.first - anchor_.position.first, sample.position.second - anchor_.position.second,
                     tolerance_.positionFeet / kFeetPerArcSecond, elapsed, margins_->position);
    altitude_.Narrow(sample.position.altitude - anchor_.position.altitude, tolerance_.positionFeet, elapsed,
                     margins_->altitude);
    speed_.Narrow(sample.speed - anchor_.speed, tolerance_.speedFeetPerSecond, elapsed, margins_->speed);
    // The interpolated heading turns at most half a turn from the anchor's,
    // so a sample's range wraps round only when the sample itself lies near
    // a half turn from it.
    const double turned = HeadingDifference(anchor_.heading, sample.heading);
    if (std::abs(turned) < kPi - tolerance_.headingRadians - margins_->heading) {
        heading_.Narrow(turned, tolerance_.headingRadians, elapsed, margins_->heading);
    } else {
        heading_.NarrowSure(turned, tolerance_.headingRadians, elapsed, margins_->heading);
    }
}

BridgeVerdict BridgeBounds::Judge(const TrackSample& end) const {
    if (!margins_) return BridgeVerdict::kUnsure;
    if (groundChanged_ || end.time - anchor_.time > tolerance_.longestGapSeconds) return BridgeVerdict::kBreaks;
    const double span = end.time - anchor_.time;
    const BridgeVerdict position = position_.Judge((end.position.first - anchor_.position.first) / span,
                                                   (end.position.second - anchor_.position.second) / span);
    if (position == BridgeVerdict::kBreaks) return position;
    const BridgeVerdict altitude = altitude_.Judge((end.position.altitude - anchor_.position.altitude) / span);
    const BridgeVerdict heading = heading_.Judge(HeadingDifference(anchor_.heading, end.heading) / span);
    const BridgeVerdict speed = speed_.Judge((end.speed - anchor_.speed) / span);
    return Both(Both(position, altitude), Both(heading, speed));
}

}  // namespace simhost
