// The fleet's director: the roster plus the pilots and the one tow hook.
// The plug-in has exactly one TowDirector, built when the library loads.
#pragma once

#include <cstdint>

#include "fleet/glider_roster.h"

namespace thermix {

// One per glider (pilot/pilot_record.h); the director only holds them.
struct PilotRecord;

class TowDirector : public GliderRoster {
public:
    TowDirector();
    ~TowDirector() override;
    TowDirector(const TowDirector&) = delete;
    TowDirector& operator=(const TowDirector&) = delete;

    // Rebuilds the whole fleet when `count` differs from the configured
    // count; otherwise does nothing at all.
    void Configure(std::uint16_t count);
    // One pilot record per glider, replacing the old ones.
    void RebuildPilots();

    // One frame of every glider: attach, tow, release, fly, roll out.
    void UpdateGliders(std::uint8_t attach, float frameStep);
    // Holds the towed glider on the rope's end behind the user's aircraft.
    void FollowTow(std::int32_t index);
    // One frame of a landed glider's ground roll.
    void RollOutStep(std::int32_t index);

    PilotRecord* pilots = nullptr;
    std::uint8_t hookFree = 1;
    std::int32_t towedIndex = -1;

private:
    void PrepareAirfield();
    void RebuildRoster();
    void SpawnAll();
    void AttachOrFollow(std::int32_t index);
    void ReleaseOnceClearOfGround(std::int32_t index);
    void UpdateReleasedGlider(std::int32_t index, std::int32_t now, float frameStep);
};

// The plug-in's one fleet.
extern TowDirector director;

// Model number (1 to 3) of each glider, a permutation after every draw.
extern std::int32_t modelNumbers[kGliderModels];

}  // namespace thermix
