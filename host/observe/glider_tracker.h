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
    bool airborne = false;  // has left the ground since its release
    std::optional<double> attachTime;  // seconds since the start
    std::optional<double> releaseTime;
    std::optional<double> touchdownTime;
    std::optional<double> stopTime;
    double releaseHeightFeet = 0.0;  // above the field
    WorldPosition touchdownPoint{};
    WorldPosition stopPoint{};
    double aimDistanceFeet = 0.0;
    double rollOutFeet = 0.0;
    bool stoppedOnField = false;
};

class GliderTracker {
public:
    GliderTracker(World& world, Timeline& timeline);

    // Looks at every object after a frame.
    void Observe();
    // Forgets every history: the flight starts again.
    void Restart();

    int ReleasedCount() const;
    int StoppedCount() const;
    // True when at least one object lives and every live one has stopped.
    bool AllStopped() const;
    const std::vector<GliderHistory>& Histories() const { return histories_; }

private:
    // What the tracker keeps beside each history, at the same index.
    struct Watch {
        std::uint64_t lastSeenPass = 0;
        std::uint32_t nameChanges = 0;  // the object's count when its name was last copied
    };

    std::size_t IndexOf(const SimObject& object);
    void Advance(GliderHistory& history, const SimObject& object);

    World& world_;
    Timeline& timeline_;
    std::vector<GliderHistory> histories_;
    std::vector<Watch> watches_;
    // By object id: the index of its history plus one, 0 for none.
    std::vector<std::size_t> indexById_;
    // The histories of the objects seen in the last pass.
    std::vector<std::size_t> live_;
    std::vector<std::size_t> seenNow_;
    std::uint64_t pass_ = 0;
};

}  // namespace simhost
