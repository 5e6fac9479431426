// Watches how close each glider in free flight comes to the other gliders
// and to the tow aircraft, in three dimensions, while both are in the air.
// The tow aircraft counts only once the glider is clear of it (more than
// two ropes away after the release) and the two close in again, so the
// parting after the release, which starts at the rope's length, is not
// taken for an approach. It flags opposite-direction traffic on a runway
// as well (see opposite_traffic.h), for every glider, towed or free.
//
// It runs after every frame of every sweep run, so a frame allocates
// nothing once the gliders are known (the buffers keep their capacity) and
// compares squared distances; the square root is taken once, when asked.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "scenario/runner.h"
#include "sweep/opposite_traffic.h"

namespace simhost {

struct ClosestApproach {
    std::optional<double> toGliderFeet;
    std::optional<double> toTowFeet;
    // The least distance (in three dimensions) at which it met
    // opposite-direction traffic, and whom ("the tow aircraft", "GLD2") it
    // met then.
    std::optional<double> oppositeTrafficFeet;
    std::string oppositeTrafficWith;
};

class SeparationWatch : public FrameObserver {
public:
    void AfterFrame(World& world, const GliderTracker& tracker, const UiState& ui) override;
    void Restart() override;

    // By the glider's object id; nothing for a glider that never flew free.
    ClosestApproach Of(std::uint32_t objectId) const;

private:
    // No squared distance seen yet: more than any, so one comparison keeps the least.
    static constexpr double kNever = std::numeric_limits<double>::infinity();

    struct Watch {
        std::uint32_t objectId = 0;
        const SimObject* object = nullptr;  // while it lives
        double toGliderSquared = kNever;
        double toTowSquared = kNever;
        double lastToTowSquared = kNever;
        bool clearOfTow = false;
        bool closingOnTow = false;
        double oppositeSquared = kNever;  // to opposite-direction traffic
        const SimObject* oppositeWith = nullptr;
        std::string oppositeWithName;
    };
    // An aircraft using a runway in this frame; `watch` is null for the
    // tow aircraft.
    struct RunwayUser {
        const SimObject* object = nullptr;
        RunwayUse use;
        Watch* watch = nullptr;
    };
    // Finds the objects again when objects came or went, or gliders were added.
    void FollowObjects(World& world, const GliderTracker& tracker);
    void WatchOthers(Watch& watch) const;
    void WatchTow(Watch& watch, const SimObject& tow, double clearSquared) const;
    void WatchOppositeTraffic(World& world);
    static void NoteOpposite(const RunwayUser& self, const RunwayUser& other, double squared, const SimObject& tow);

    std::vector<Watch> watches_;            // by the glider's place among the tracker's histories
    std::vector<const SimObject*> models_;  // the live model objects
    std::optional<RunwayLines> runways_;    // of the home airfield, from the first frame
    std::vector<RunwayUser> users_;         // this frame's, kept for its capacity
    std::uint64_t objectChanges_ = 0;
    bool followed_ = false;
};

}  // namespace simhost
