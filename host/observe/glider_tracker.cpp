#include "observe/glider_tracker.h"

#include <algorithm>

#include <fmt/format.h>

namespace simhost {
namespace {

// The plug-in holds a towed object 20 size factors behind the tow
// aircraft; anything placed within this many ropes of it is on the tow.
constexpr double kRopeUnitsPerSizeFactor = 20.0;
constexpr double kTowReachInRopes = 3.0;
constexpr double kTowReachSlackFeet = 50.0;

const char* PlaceText(bool onField) { return onField ? "on the airfield" : "off the airfield"; }

}  // namespace

GliderTracker::GliderTracker(World& world, Timeline& timeline) : world_(world), timeline_(timeline) {}

void GliderTracker::Restart() {
    histories_.clear();
    watches_.clear();
    indexById_.clear();
    live_.clear();
    seenNow_.clear();
    pass_ = 0;
}

std::size_t GliderTracker::IndexOf(const SimObject& object) {
    if (object.id < indexById_.size() && indexById_[object.id] != 0) return indexById_[object.id] - 1;
    GliderHistory history;
    history.objectId = object.id;
    history.modelFile = object.modelFile;
    history.name = fmt::format("object {}", object.id);
    history.firstSeenFrame = world_.Clock().Frame();
    histories_.push_back(history);
    watches_.push_back({});
    if (object.id >= indexById_.size()) indexById_.resize(object.id + 1, 0);
    indexById_[object.id] = histories_.size();
    return histories_.size() - 1;
}

void GliderTracker::Observe() {
    ++pass_;
    seenNow_.clear();
    world_.Objects().ForEachModelObject([this](SimObject& object) {
        const std::size_t index = IndexOf(object);
        GliderHistory& history = histories_[index];
        Watch& watch = watches_[index];
        watch.lastSeenPass = pass_;
        seenNow_.push_back(index);
        // Copied when the host changed the name since the last copy (an
        // empty name leaves the history's as it was).
        if (watch.nameChanges != object.nameChanges) {
            watch.nameChanges = object.nameChanges;
            if (!object.name.empty() && history.name != object.name) history.name = object.name;
        }
        Advance(history, object);
    });
    // Only an object seen before can have gone.
    for (const std::size_t index : live_) {
        if (watches_[index].lastSeenPass != pass_) histories_[index].destroyed = true;
    }
    live_.swap(seenNow_);
}

void GliderTracker::Advance(GliderHistory& history, const SimObject& object) {
    const SimClock& clock = world_.Clock();
    // Observed after the frame is flown: events carry that frame's time.
    const auto now = [&clock] { return static_cast<double>(clock.Frame() - 1) / clock.FramesPerSecond(); };
    const SimObject& tow = world_.Objects().UserAircraft();
    const bool placedThisFrame = object.lastPlacedFrame && *object.lastPlacedFrame + 1 == clock.Frame();
    switch (history.phase) {
        case GliderPhase::kParked: {
            const double rope = kRopeUnitsPerSizeFactor * tow.sizeFactor * kFeetPerArcSecond;
            const double reach = kTowReachInRopes * rope + kTowReachSlackFeet;
            // The placing that comes with its creation is not a tow.
            const bool afterCreation = clock.Frame() > history.firstSeenFrame;
            if (afterCreation && placedThisFrame && HorizontalDistanceFeet(object.position, tow.position) <= reach) {
                history.phase = GliderPhase::kTowed;
                history.attachTime = now();
                timeline_.Event(EventKind::kTow,
                                fmt::format("{} on the tow, {:.0f} ft behind the tow aircraft", history.name,
                                            HorizontalDistanceFeet(object.position, tow.position)));
            }
            break;
        }
        case GliderPhase::kTowed:
            if (!placedThisFrame && object.speed > 0.0) {
                history.phase = GliderPhase::kFree;
                history.releaseTime = now();
                history.releaseHeightFeet = object.position.altitude - world_.Ground().FieldElevation();
                timeline_.Event(EventKind::kTow, fmt::format("{} released {:.0f} ft above the field", history.name,
                                                             history.releaseHeightFeet));
            }
            break;
        case GliderPhase::kFree:
            if (!object.onGround) history.airborne = true;
            if (history.airborne && object.onGround) {
                history.phase = GliderPhase::kLanded;
                history.touchdownTime = now();
                history.touchdownPoint = object.position;
                history.aimDistanceFeet =
                    HorizontalDistanceFeet(object.position, world_.Home().NearestAimPoint(object.position));
                timeline_.Event(EventKind::kFlight,
                                fmt::format("{} touched down {} at {:.0f} kt, {:.0f} ft from the aim point",
                                            history.name, PlaceText(world_.Home().IsOnField(object.position)),
                                            object.speed * 0.592484, history.aimDistanceFeet));
            }
            break;
        case GliderPhase::kLanded:
            if (object.speed == 0.0) {
                history.phase = GliderPhase::kStopped;
                history.stopTime = now();
                history.stopPoint = object.position;
                history.rollOutFeet = HorizontalDistanceFeet(history.touchdownPoint, object.position);
                history.stoppedOnField = world_.Home().IsOnField(object.position);
                timeline_.Event(EventKind::kFlight, fmt::format("{} stopped {} after a roll of {:.0f} ft", history.name,
                                                                PlaceText(history.stoppedOnField), history.rollOutFeet));
            }
            break;
        case GliderPhase::kStopped:
            break;
    }
}

int GliderTracker::ReleasedCount() const {
    return static_cast<int>(std::count_if(histories_.begin(), histories_.end(),
                                          [](const GliderHistory& h) { return h.releaseTime.has_value(); }));
}

int GliderTracker::StoppedCount() const {
    return static_cast<int>(std::count_if(histories_.begin(), histories_.end(),
                                          [](const GliderHistory& h) { return h.phase == GliderPhase::kStopped; }));
}

bool GliderTracker::AllStopped() const {
    bool any = false;
    for (const GliderHistory& history : histories_) {
        if (history.destroyed) continue;
        if (history.phase != GliderPhase::kStopped) return false;
        any = true;
    }
    return any;
}

}  // namespace simhost
