#include "pictures/map_view.h"

#include <algorithm>
#include <cmath>

namespace simhost {
namespace {

constexpr double kMarginFeet = 2000.0;
// A map never shows less than this across, so a run that stays on the
// field still shows the field around it.
constexpr double kSmallestSpanFeet = 6000.0;

// Widens the bounds to the whole of every hill that reaches into them, so
// that the map shows the ground the flight met.
void IncludeHillsNear(const std::vector<Hill>& hills, WorldBounds& bounds) {
    const WorldBounds flight = bounds;
    for (const Hill& hill : hills) {
        const double radius = hill.radiusFeet / kFeetPerArcSecond;
        if (hill.north + radius < flight.minNorth || hill.north - radius > flight.maxNorth ||
            hill.east + radius < flight.minEast || hill.east - radius > flight.maxEast) {
            continue;
        }
        bounds.Include({hill.north - radius, hill.east - radius, 0.0});
        bounds.Include({hill.north + radius, hill.east + radius, 0.0});
    }
}

}  // namespace

void WorldBounds::Include(const WorldPosition& position) {
    if (empty) {
        minNorth = maxNorth = position.first;
        minEast = maxEast = position.second;
        empty = false;
        return;
    }
    minNorth = std::min(minNorth, position.first);
    maxNorth = std::max(maxNorth, position.first);
    minEast = std::min(minEast, position.second);
    maxEast = std::max(maxEast, position.second);
}

void WorldBounds::Pad(double feet) {
    const double arcSeconds = feet / kFeetPerArcSecond;
    minNorth -= arcSeconds;
    maxNorth += arcSeconds;
    minEast -= arcSeconds;
    maxEast += arcSeconds;
}

void WorldBounds::WidenTo(double feet) {
    const double smallest = feet / kFeetPerArcSecond;
    const double northGrowth = std::max(0.0, smallest - NorthSpan()) / 2.0;
    const double eastGrowth = std::max(0.0, smallest - EastSpan()) / 2.0;
    minNorth -= northGrowth;
    maxNorth += northGrowth;
    minEast -= eastGrowth;
    maxEast += eastGrowth;
}

WorldBounds MapBoundsOf(const FlightRecord& record) {
    WorldBounds bounds;
    bounds.Include(record.airfield.reference);
    for (const Runway& runway : record.airfield.runways) {
        bounds.Include(runway.first.threshold);
        bounds.Include(runway.second.threshold);
    }
    if (record.threshold) {
        const CircuitPoints points = CircuitPointsOf(*record.threshold, record.objects);
        bounds.Include(points.leftPatternPoint);
        bounds.Include(points.rightPatternPoint);
    }
    for (const ObjectTrack& track : record.objects) {
        for (const TrackSample& sample : track.samples) bounds.Include(sample.position);
    }
    IncludeHillsNear(record.hills, bounds);
    bounds.Pad(kMarginFeet);
    bounds.WidenTo(kSmallestSpanFeet);
    return bounds;
}

MapView::MapView(const WorldBounds& bounds, const PageBox& box) : box_(box), shown_(bounds) {
    pixelsPerArcSecond_ = std::min(box.width / bounds.EastSpan(), box.height / bounds.NorthSpan());
    const double eastGrowth = (box.width / pixelsPerArcSecond_ - bounds.EastSpan()) / 2.0;
    const double northGrowth = (box.height / pixelsPerArcSecond_ - bounds.NorthSpan()) / 2.0;
    shown_.minEast -= eastGrowth;
    shown_.maxEast += eastGrowth;
    shown_.minNorth -= northGrowth;
    shown_.maxNorth += northGrowth;
}

PagePoint MapView::ToPage(const WorldPosition& position) const {
    return {box_.x + (position.second - shown_.minEast) * pixelsPerArcSecond_,
            box_.y + (shown_.maxNorth - position.first) * pixelsPerArcSecond_};
}

double ScaleBarFeet(double pixelsPerFoot, double targetPixels) {
    const double wanted = targetPixels / pixelsPerFoot;
    const double power = std::pow(10.0, std::floor(std::log10(wanted)));
    double best = power;
    for (double step : {1.0, 2.0, 5.0, 10.0}) {
        if (std::abs(step * power - wanted) < std::abs(best - wanted)) best = step * power;
    }
    return best;
}

}  // namespace simhost
