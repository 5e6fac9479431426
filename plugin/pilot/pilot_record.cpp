#include "pilot/pilot_record.h"

#include <cstdlib>

#include "fleet/glider_roster.h"
#include "fleet/tow_director.h"

namespace thermix {
namespace {

constexpr float kAirborneHeightUnits = 10000.0f;
constexpr float kInitialSwing = 1.0f;

}  // namespace

void PilotRecord::Init(std::int32_t gliderIndex) {
    turnSide = 0;
    index = gliderIndex;
    heightAboveGround = kAirborneHeightUnits;
    headingReached = 0;
    needsDecision = 1;
    holding = 0;
    mayTurn = 1;
    rolling = 1;
    holdStart = 0;
    targetHeading = 0.0;
    objectRef = GliderRoster::gliders[gliderIndex].objectRef;
}

void TowDirector::RebuildPilots() {
    if (pilots != nullptr) {
        std::free(pilots);
        pilots = nullptr;
    }
    pilots = static_cast<PilotRecord*>(
        std::realloc(pilots, static_cast<std::size_t>(gliderCount) * sizeof(PilotRecord)));
    if (pilots == nullptr) return;
    for (std::int32_t i = 0; i < gliderCount; ++i) {
        pilots[i].Init(i);
        pilots[i].swing = kInitialSwing;
    }
}

}  // namespace thermix
