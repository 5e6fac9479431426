#include "observe/glider_tracker.h"

#include <fmt/format.h>

namespace simhost {
namespace {

// The plug-in holds a towed object 20 size factors behind the tow
// aircraft; anything placed within this many ropes of it is on the tow.
constexpr double kRopeUnitsPerSizeFactor = 20.0;
constexpr double kTowReachInRopes = 3.0;
constexpr double kTowReachSlackFeet = 50.0;
constexpr double kKnotsPerFootPerSecond = 0.592484;

const char* PlaceText(bool onField) { return onField ? "on the airfield" : "off the airfield"; }

// Whether the host placed the object in the frame just flown (the one
// before `frame`): a towed object is placed every frame.
bool PlacedInFrameBefore(const SimObject& object, std::uint64_t frame) {
    return object.lastPlacedFrame && *object.lastPlacedFrame + 1 == frame;
}

}  // namespace

GliderTracker::GliderTracker(World& world, Timeline& timeline) : world_(world), timeline_(timeline) {}

void GliderTracker::Restart() {
    histories_.clear();
    watches_.clear();
    indexById_.clear();
    live_.clear();
    seenNow_.clear();
    pass_ = 0;
    registryChanges_.reset();
    moments_ = 0;
    released_ = 0;
    stopped_ = 0;
    liveStopped_ = 0;
}

std::size_t GliderTracker::AddHistory(const SimObject& object) {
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
    // Objects come and go only now and then: the live set is looked at
    // again only when the registry counts a change (and in the first pass).
    if (registryChanges_ != world_.Objects().Changes()) FollowLiveObjects();
    const std::uint64_t frame = world_.Clock().Frame();
    for (const Followed& followed : live_) {
        if (followed.watch->nameChanges != followed.object->nameChanges) {
            CopyName(*followed.history, *followed.watch, *followed.object);
        }
        Advance(*followed.history, *followed.watch, *followed.object, frame);
    }
}

void GliderTracker::FollowLiveObjects() {
    registryChanges_ = world_.Objects().Changes();
    ++pass_;
    world_.Objects().ForEachModelObject([this](const SimObject& object) {
        const std::size_t index = IndexOf(object);
        watches_[index].lastSeenPass = pass_;
        seenNow_.push_back({&object, index});
    });
    MarkDestroyed();
    // Taken after the last history was added: the vectors stay where they
    // are until objects come again.
    for (Followed& followed : live_) {
        followed.history = &histories_[followed.index];
        followed.watch = &watches_[followed.index];
    }
}

void GliderTracker::CopyName(GliderHistory& history, Watch& watch, const SimObject& object) {
    // Copied when the host changed the name since the last copy (an empty
    // name leaves the history's as it was).
    watch.nameChanges = object.nameChanges;
    if (!object.name.empty() && history.name != object.name) history.name = object.name;
}

void GliderTracker::MarkDestroyed() {
    // Only an object seen before can have gone; every live one was stamped
    // with this pass.
    for (const Followed& followed : live_) {
        if (watches_[followed.index].lastSeenPass == pass_) continue;
        GliderHistory& history = histories_[followed.index];
        history.destroyed = true;
        if (history.phase == GliderPhase::kStopped) --liveStopped_;
    }
    live_.swap(seenNow_);
    seenNow_.clear();
}

double GliderTracker::FrameTime() const {
    // Observed after the frame is flown: events carry that frame's time.
    const SimClock& clock = world_.Clock();
    return static_cast<double>(clock.Frame() - 1) / clock.FramesPerSecond();
}

void GliderTracker::Advance(GliderHistory& history, Watch& watch, const SimObject& object, std::uint64_t frame) {
    switch (history.phase) {
        case GliderPhase::kParked:
            // The placing that comes with its creation is not a tow.
            if (PlacedInFrameBefore(object, frame) && frame > history.firstSeenFrame) Attach(history, object);
            break;
        case GliderPhase::kTowed:
            if (!PlacedInFrameBefore(object, frame) && object.speed > 0.0) Release(history, object);
            break;
        case GliderPhase::kFree:
            if (!object.onGround) history.airborne = true;
            if (history.airborne && object.onGround) TouchDown(history, object, watch.lastPosition);
            watch.lastPosition = object.position;
            break;
        case GliderPhase::kLanded:
            history.rollOutFeet += HorizontalDistanceFeet(watch.lastPosition, object.position);
            watch.lastPosition = object.position;
            if (object.speed == 0.0) Stop(history, object);
            break;
        case GliderPhase::kStopped: break;
    }
}

void GliderTracker::Attach(GliderHistory& history, const SimObject& object) {
    const SimObject& tow = world_.Objects().UserAircraft();
    const double rope = kRopeUnitsPerSizeFactor * tow.sizeFactor * kFeetPerArcSecond;
    const double reach = kTowReachInRopes * rope + kTowReachSlackFeet;
    const bool withinReach = HorizontalDistanceFeet(object.position, tow.position) <= reach;
    if (!withinReach) return;
    history.phase = GliderPhase::kTowed;
    history.attachTime = FrameTime();
    ++moments_;
    timeline_.Event(EventKind::kTow, fmt::format("{} on the tow, {:.0f} ft behind the tow aircraft", history.name,
                                                 HorizontalDistanceFeet(object.position, tow.position)));
}

void GliderTracker::Release(GliderHistory& history, const SimObject& object) {
    history.phase = GliderPhase::kFree;
    history.releaseTime = FrameTime();
    ++moments_;
    history.releaseHeightFeet = object.position.altitude - world_.Ground().FieldElevation();
    ++released_;
    timeline_.Event(EventKind::kTow,
                    fmt::format("{} released {:.0f} ft above the field", history.name, history.releaseHeightFeet));
}

void GliderTracker::TouchDown(GliderHistory& history, const SimObject& object, const WorldPosition& before) {
    history.phase = GliderPhase::kLanded;
    history.touchdownTime = FrameTime();
    ++moments_;
    history.touchdownPoint = object.position;
    const Airfield& home = world_.Home();
    history.aimDistanceFeet = HorizontalDistanceFeet(object.position, home.NearestAimPoint(object.position));
    history.touchdownGroundSpeed = HorizontalDistanceFeet(before, object.position) *
                                   static_cast<double>(world_.Clock().FramesPerSecond());
    const RunwayEnd* end = home.NearestAimEnd(object.position);
    history.touchdownHeadingOffset = end == nullptr ? 0.0
                                                    : HeadingDifference(DegreesToRadians(end->headingDegrees),
                                                                        object.attitude.heading);
    history.touchedDownOnRunway = home.IsOnRunway(object.position);
    history.touchedDownOnField = home.IsOnField(object.position);
    timeline_.Event(EventKind::kFlight, fmt::format("{} touched down {} at {:.0f} kt, {:.0f} ft from the aim point",
                                                    history.name, PlaceText(history.touchedDownOnField),
                                                    object.speed * kKnotsPerFootPerSecond, history.aimDistanceFeet));
}

void GliderTracker::Stop(GliderHistory& history, const SimObject& object) {
    history.phase = GliderPhase::kStopped;
    history.stopTime = FrameTime();
    ++moments_;
    history.stopPoint = object.position;
    history.rollOutStraightFeet = HorizontalDistanceFeet(history.touchdownPoint, object.position);
    history.stoppedOnRunway = world_.Home().IsOnRunway(object.position);
    history.stoppedOnField = world_.Home().IsOnField(object.position);
    ++stopped_;
    ++liveStopped_;
    timeline_.Event(EventKind::kFlight, fmt::format("{} stopped {} after a roll of {:.0f} ft", history.name,
                                                    PlaceText(history.stoppedOnField), history.rollOutFeet));
}

}  // namespace simhost
