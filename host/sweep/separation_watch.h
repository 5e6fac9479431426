// Watches how close each glider in free flight comes to the other gliders
// and to the tow aircraft, in three dimensions, while both are in the air.
// The tow aircraft counts only once the glider is clear of it (more than
// two ropes away after the release) and the two close in again, so the
// parting after the release, which starts at the rope's length, is not
// taken for an approach.
#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "scenario/runner.h"

namespace simhost {

struct ClosestApproach {
    std::optional<double> toGliderFeet;
    std::optional<double> toTowFeet;
};

class SeparationWatch : public FrameObserver {
public:
    void AfterFrame(World& world, const GliderTracker& tracker, const UiState& ui) override;
    void Restart() override { watches_.clear(); }

    // By the glider's object id; nothing for a glider that never flew free.
    ClosestApproach Of(std::uint32_t objectId) const;

private:
    struct Watch {
        ClosestApproach closest;
        bool clearOfTow = false;
        bool closingOnTow = false;
        std::optional<double> lastToTow;
    };
    std::map<std::uint32_t, Watch> watches_;
};

}  // namespace simhost
