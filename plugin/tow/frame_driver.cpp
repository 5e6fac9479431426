// The plug-in's main loop: the brake message, the fleet's count and every
// glider's frame, in that order, once per host frame.
#include "tow/frame_driver.h"

#include <cstdio>

#include "fleet/tow_director.h"
#include "pilot/pilot_record.h"
#include "shell/hooks.h"
#include "shell/host_services.h"
#include "tow/brake_message.h"

namespace thermix {
namespace {

constexpr std::int32_t kNoticeDisplayTime = 10;
constexpr std::size_t kAttachNoticeSize = 32;
constexpr double kReleaseHeightUnits = 10.0;

}  // namespace

std::uint16_t selectedGliderCount = 0;
std::uint8_t attachRequested = 0;

void OnFrame(float frameStep) {
    BrakeStep(attachRequested);
    director.Configure(selectedGliderCount);
    director.UpdateGliders(attachRequested, frameStep);
}

void TowDirector::UpdateGliders(std::uint8_t attach, float frameStep) {
    for (std::int32_t i = 0; i < gliderCount; ++i) {
        GliderRecord& glider = gliders[i];
        if (glider.hostObject == nullptr) continue;
        const std::int32_t now = TimeOfDaySeconds();
        if (glider.released != 0) {
            UpdateReleasedGlider(i, now, frameStep);
            continue;
        }
        if (attach != 0) AttachOrFollow(i);
        if (attach == 0 && hookFree == 0 && i == towedIndex) ReleaseOnceClearOfGround(i);
        if (glider.pushPending != 0) glider.PushAll();
    }
}

// Without pilot records (their allocation failed) released gliders are left
// as they are.
void TowDirector::UpdateReleasedGlider(std::int32_t index, std::int32_t now, float frameStep) {
    if (pilots == nullptr) return;
    PilotRecord& pilot = pilots[index];
    if (pilot.heightAboveGround != 0.0f) {
        if (frameStep > 0.0f) pilot.Tick(now);
        return;
    }
    if (pilot.rolling != 0) RollOutStep(index);
}

void TowDirector::AttachOrFollow(std::int32_t index) {
    if (hookFree != 0) {
        hookFree = 0;
        towedIndex = index;
        char notice[kAttachNoticeSize] = {};
        std::snprintf(notice, sizeof notice, "GLIDER #%d ATTACHED", static_cast<int>(index));
        host::DrawNoticeText(notice, kNoticeDisplayTime);
        return;
    }
    if (index == towedIndex) FollowTow(index);
}

// Released only once the glider, where the tow last put it, is more than
// 10.0 above the ground below it.
void TowDirector::ReleaseOnceClearOfGround(std::int32_t index) {
    GliderRecord& glider = gliders[index];
    const double ground = host::GetGroundElevation(&glider.position);
    if (!(ground + kReleaseHeightUnits < glider.position.altitude)) return;
    host::DrawNoticeText("GLIDER DETACHED", kNoticeDisplayTime);
    hookFree = 1;
    glider.released = 1;
}

}  // namespace thermix
