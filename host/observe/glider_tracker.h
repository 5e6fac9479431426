// Follows every object the plug-in created through its flight, from what
// the host sees of it: parked, on the tow (placed at the rope's end behind
// the tow aircraft), released (flying with a speed of its own), touched
// down (on the ground after being airborne) and stopped (speed 0).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/timeline.h"
#include "world/world.h"

namespace simhost {

enum class GliderPhase { kParked, kTowed, kFree, kLanded, kStopped };

struct GliderHistory {
    std::uint32_t objectId = 0;
    std::string name;
    std::string modelFile;
    GliderPhase phase = GliderPhase::kParked;
    std::uint64_t firstSeenFrame = 0;
    bool destroyed = false;
    bool airborne = false;             // has left the ground since its release
    std::optional<double> attachTime;  // seconds since the start
    std::optional<double> releaseTime;
    std::optional<double> touchdownTime;
    std::optional<double> stopTime;
    double releaseHeightFeet = 0.0;  // above the field
    WorldPosition touchdownPoint{};
    WorldPosition stopPoint{};
    double aimDistanceFeet = 0.0;
    double touchdownGroundSpeed = 0.0;    // ft/s over the ground in the frame of the touchdown
    double touchdownHeadingOffset = 0.0;  // radians from the heading of the nearest aim point's runway end
    bool touchedDownOnRunway = false;
    bool touchedDownOnField = false;   // on the airfield, runway or strip
    double rollOutFeet = 0.0;          // the path from touchdown to stop, as rolled
    double rollOutStraightFeet = 0.0;  // the straight distance between them
    bool stoppedOnRunway = false;
    bool stoppedOnField = false;
};

class GliderTracker {
public:
    GliderTracker(World& world, Timeline& timeline);

    // Looks at every object after a frame.
    void Observe();
    // Forgets every history: the flight starts again.
    void Restart();

    // How many moments (attach, release, touchdown, stop) all the
    // histories have reached: it grows whenever one of their times is set.
    std::size_t MomentsReached() const { return moments_; }
    int ReleasedCount() const { return released_; }
    int StoppedCount() const { return stopped_; }
    // True when at least one object lives and every live one has stopped.
    bool AllStopped() const { return live_.size() > 0 && liveStopped_ == live_.size(); }
    const std::vector<GliderHistory>& Histories() const { return histories_; }

private:
    // What the tracker keeps beside each history, at the same index.
    struct Watch {
        std::uint64_t lastSeenPass = 0;  // the last pass in which objects came or went that saw it
        std::uint32_t nameChanges = 0;   // the object's count when its name was last copied
        WorldPosition lastPosition{};    // in free flight and on the roll: where the last look saw it
    };
    // A live object, its history and the history's watch, paired when
    // objects last came or went. The pair holds until they come or go
    // again: an object keeps its address while it lives, and histories are
    // added only when objects come.
    struct Followed {
        const SimObject* object = nullptr;
        std::size_t index = 0;  // of the history
        GliderHistory* history = nullptr;
        Watch* watch = nullptr;
    };

    std::size_t IndexOf(const SimObject& object) {
        if (object.id < indexById_.size() && indexById_[object.id] != 0) return indexById_[object.id] - 1;
        return AddHistory(object);
    }
    std::size_t AddHistory(const SimObject& object);
    // Pairs every live object with its history, adding the histories of
    // new objects and marking those of the objects gone.
    void FollowLiveObjects();
    void CopyName(GliderHistory& history, Watch& watch, const SimObject& object);
    // Marks the histories of the objects seen before and not in this pass.
    void MarkDestroyed();
    // Moves a history on to its next phase when the object shows it;
    // `frame` is the clock's, one past the frame just flown.
    void Advance(GliderHistory& history, Watch& watch, const SimObject& object, std::uint64_t frame);
    void Attach(GliderHistory& history, const SimObject& object);
    void Release(GliderHistory& history, const SimObject& object);
    void TouchDown(GliderHistory& history, const SimObject& object, const WorldPosition& before);
    void Stop(GliderHistory& history, const SimObject& object);
    // The time of the frame just flown, in seconds since the start.
    double FrameTime() const;

    World& world_;
    Timeline& timeline_;
    std::vector<GliderHistory> histories_;
    std::vector<Watch> watches_;
    // By object id: the index of its history plus one, 0 for none.
    std::vector<std::size_t> indexById_;
    // The objects seen in the last pass in which objects had come or gone
    // (the live ones since), and in this pass.
    std::vector<Followed> live_;
    std::vector<Followed> seenNow_;
    std::uint64_t pass_ = 0;
    std::optional<std::uint64_t> registryChanges_;  // the registry's count at that pass
    std::size_t moments_ = 0;
    int released_ = 0;
    int stopped_ = 0;
    std::size_t liveStopped_ = 0;  // the live ones among the stopped
};

}  // namespace simhost
