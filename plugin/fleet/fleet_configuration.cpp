// Turning the chosen glider count into gliders parked at the threshold.
#include <cstdlib>
#include <ctime>

#include "fleet/tow_director.h"
#include "shell/hooks.h"
#include "shell/host_services.h"

namespace thermix {
std::int32_t modelNumbers[kGliderModels] = {0, 0, 0};

void TowDirector::Configure(std::uint16_t count) {
    if (count == requestedCount) return;
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    requestedCount = count;
    if (count != 0) PrepareAirfield();
    RebuildRoster();
    hookFree = 1;  // the glider on the hook is gone with the old roster
    RebuildPilots();
}

void TowDirector::PrepareAirfield() {
    QueryAirfield();
    DrawModelNumbers(modelNumbers, 0);
}

void TowDirector::RebuildRoster() {
    ResizeRoster();
    if (gliderCount != 0) SpawnAll();
}

// The pattern side, then each glider's bank in roster order: the draws come
// from the generator Configure reseeded, in an order that must not change (see
// DrawModelNumbers).
void TowDirector::SpawnAll() {
    ComputePatternPoint();
    ComputeAimPoint();
    for (std::int32_t i = 0; i < gliderCount; ++i) {
        GliderRecord& glider = gliders[i];
        glider.SetSpawnPose(i);
        if (i < kGliderModels) glider.CreateHostObject(modelNumbers, i);
        if (glider.hostObject != nullptr) host::SetObjectName(glider.objectRef, glider.name);
    }
}

void OnFleetReset() { director.Configure(0); }

}  // namespace thermix
