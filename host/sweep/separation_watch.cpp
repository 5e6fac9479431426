#include "sweep/separation_watch.h"

#include <algorithm>
#include <cmath>

namespace simhost {
namespace {

constexpr double kRopeUnitsPerSizeFactor = 20.0;  // the plug-in's rope, in size factors
constexpr double kClearInRopes = 2.0;

double SquaredDistanceFeet(const SimObject& a, const SimObject& b) {
    const double north = (a.position.first - b.position.first) * kFeetPerArcSecond;
    const double east = (a.position.second - b.position.second) * kFeetPerArcSecond;
    const double up = a.position.altitude - b.position.altitude;
    return north * north + east * east + up * up;
}

void KeepLeast(double& least, double squared) { least = std::min(least, squared); }

std::optional<double> Feet(double squared) {
    if (!std::isfinite(squared)) return std::nullopt;
    return std::sqrt(squared);
}

}  // namespace

void SeparationWatch::Restart() {
    watches_.clear();
    followed_ = false;
    runways_.reset();
}

void SeparationWatch::FollowObjects(World& world, const GliderTracker& tracker) {
    const std::vector<GliderHistory>& histories = tracker.Histories();
    ObjectRegistry& objects = world.Objects();
    if (followed_ && objects.Changes() == objectChanges_ && histories.size() == watches_.size()) return;
    followed_ = true;
    objectChanges_ = objects.Changes();
    models_.clear();
    objects.ForEachModelObject([this](const SimObject& object) { models_.push_back(&object); });
    watches_.resize(histories.size());
    for (std::size_t i = 0; i < histories.size(); ++i) {
        Watch& watch = watches_[i];
        watch.objectId = histories[i].objectId;
        watch.object = nullptr;
        for (const SimObject* object : models_) {
            if (object->id == watch.objectId) watch.object = object;
        }
    }
}

void SeparationWatch::WatchTow(Watch& watch, const SimObject& tow, double clearSquared) const {
    if (tow.onGround) {
        watch.lastToTowSquared = kNever;
        return;
    }
    const double toTow = SquaredDistanceFeet(*watch.object, tow);
    if (toTow > clearSquared) watch.clearOfTow = true;
    // Closing in: nearer than the frame before, when the tow was in the air then too.
    if (watch.clearOfTow && watch.lastToTowSquared != kNever && toTow < watch.lastToTowSquared) {
        watch.closingOnTow = true;
    }
    if (watch.closingOnTow) KeepLeast(watch.toTowSquared, toTow);
    watch.lastToTowSquared = toTow;
}

void SeparationWatch::WatchOthers(Watch& watch) const {
    for (const SimObject* other : models_) {
        if (other != watch.object && other->active && !other->onGround) {
            KeepLeast(watch.toGliderSquared, SquaredDistanceFeet(*watch.object, *other));
        }
    }
}

void SeparationWatch::NoteOpposite(const RunwayUser& self, const RunwayUser& other, double squared,
                                   const SimObject& tow) {
    if (self.watch == nullptr || squared >= self.watch->oppositeSquared) return;
    self.watch->oppositeSquared = squared;
    // The name is copied only when whom it met changes.
    if (self.watch->oppositeWith != other.object) {
        self.watch->oppositeWith = other.object;
        self.watch->oppositeWithName = other.object == &tow ? "the tow aircraft" : other.object->name;
    }
}

void SeparationWatch::WatchOppositeTraffic(World& world) {
    if (!runways_) runways_.emplace(world.Home());
    users_.clear();
    const SimObject& tow = world.Objects().UserAircraft();
    if (const auto use = runways_->UseOf(tow)) users_.push_back({&tow, *use, nullptr});
    for (Watch& watch : watches_) {
        if (watch.object == nullptr || !watch.object->active) continue;
        if (const auto use = runways_->UseOf(*watch.object)) users_.push_back({watch.object, *use, &watch});
    }
    for (std::size_t a = 0; a < users_.size(); ++a) {
        for (std::size_t b = a + 1; b < users_.size(); ++b) {
            const double squared = SquaredDistanceFeet(*users_[a].object, *users_[b].object);
            if (!IsOppositeTraffic(users_[a].use, users_[b].use, std::sqrt(squared))) continue;
            NoteOpposite(users_[a], users_[b], squared, tow);
            NoteOpposite(users_[b], users_[a], squared, tow);
        }
    }
}

void SeparationWatch::AfterFrame(World& world, const GliderTracker& tracker, const UiState& /*ui*/) {
    FollowObjects(world, tracker);
    WatchOppositeTraffic(world);
    const SimObject& tow = world.Objects().UserAircraft();
    const double clearFeet = kClearInRopes * kRopeUnitsPerSizeFactor * tow.sizeFactor * kFeetPerArcSecond;
    const double clearSquared = clearFeet * clearFeet;
    const GliderHistory* history = tracker.Histories().data();
    for (Watch *watch = watches_.data(), *end = watch + watches_.size(); watch != end; ++watch, ++history) {
        const SimObject* self = watch->object;
        if (history->phase != GliderPhase::kFree || history->destroyed || self == nullptr) continue;
        if (!self->active || self->onGround) continue;
        WatchOthers(*watch);
        WatchTow(*watch, tow, clearSquared);
    }
}

ClosestApproach SeparationWatch::Of(std::uint32_t objectId) const {
    for (const Watch& watch : watches_) {
        if (watch.objectId == objectId) {
            return {Feet(watch.toGliderSquared), Feet(watch.toTowSquared), Feet(watch.oppositeSquared),
                    watch.oppositeWithName};
        }
    }
    return {};
}

}  // namespace simhost
