#include "sweep/separation_watch.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace simhost {
namespace {

constexpr double kRopeUnitsPerSizeFactor = 20.0;  // the plug-in's rope, in size factors
constexpr double kClearInRopes = 2.0;

double DistanceFeet(const SimObject& a, const SimObject& b) {
    return std::hypot(HorizontalDistanceFeet(a.position, b.position), a.position.altitude - b.position.altitude);
}

void KeepLeast(std::optional<double>& least, double distance) {
    if (!least || distance < *least) least = distance;
}

}  // namespace

void SeparationWatch::AfterFrame(World& world, const GliderTracker& tracker, const UiState& /*ui*/) {
    std::vector<const SimObject*> airborne;
    world.Objects().ForEachModelObject([&airborne](SimObject& object) {
        if (object.active && !object.onGround) airborne.push_back(&object);
    });
    const SimObject& tow = world.Objects().UserAircraft();
    const double clearFeet = kClearInRopes * kRopeUnitsPerSizeFactor * tow.sizeFactor * kFeetPerArcSecond;
    for (const GliderHistory& history : tracker.Histories()) {
        if (history.phase != GliderPhase::kFree || history.destroyed) continue;
        const auto self = std::find_if(airborne.begin(), airborne.end(),
                                       [&history](const SimObject* o) { return o->id == history.objectId; });
        if (self == airborne.end()) continue;
        Watch& watch = watches_[history.objectId];
        for (const SimObject* other : airborne) {
            if (other != *self) KeepLeast(watch.closest.toGliderFeet, DistanceFeet(**self, *other));
        }
        if (tow.onGround) {
            watch.lastToTow.reset();
            continue;
        }
        const double toTow = DistanceFeet(**self, tow);
        if (toTow > clearFeet) watch.clearOfTow = true;
        if (watch.clearOfTow && watch.lastToTow && toTow < *watch.lastToTow) watch.closingOnTow = true;
        if (watch.closingOnTow) KeepLeast(watch.closest.toTowFeet, toTow);
        watch.lastToTow = toTow;
    }
}

ClosestApproach SeparationWatch::Of(std::uint32_t objectId) const {
    const auto found = watches_.find(objectId);
    return found == watches_.end() ? ClosestApproach{} : found->second.closest;
}

}  // namespace simhost
