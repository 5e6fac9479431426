// A landed glider's ground roll: level, slowing by a fixed factor per frame,
// swinging slowly off the runway heading, and stopping below 4.0.
#include "fleet/tow_director.h"
#include "pilot/pilot_record.h"
#include "shell/host_services.h"
#include "tow/stopped_notice.h"

namespace thermix {
namespace {

constexpr double kDecayBase = 1.00625;
constexpr std::int32_t kIndexStep = 1000;
constexpr double kRadiansPerSwing = 0.008726646259971648;  // half a degree
constexpr float kSwingStep = 0.25f;
constexpr float kStopSpeedUnits = 4.0f;
constexpr double kRestBankRadians = 0.11344640137963143;  // 6.5 degrees
constexpr std::int32_t kNoticeDisplayTime = 10;

}  // namespace

void TowDirector::RollOutStep(std::int32_t index) {
    GliderRecord& glider = gliders[index];
    PilotRecord& pilot = pilots[index];
    glider.attitude.pitch = 0.0;
    // Whole thousands of the index: the integer division is intended.
    const double divisor = static_cast<double>(index / kIndexStep) + kDecayBase;  // NOLINT(bugprone-integer-division)
    glider.speed = static_cast<float>(static_cast<double>(glider.speed) / divisor);
    glider.attitude.heading = static_cast<double>(pilot.swing) * kRadiansPerSwing + runwayHeading;
    pilot.swing += kSwingStep;
    if (glider.speed < kStopSpeedUnits) {
        glider.speed = 0.0f;
        glider.attitude.bank = kRestBankRadians;
        pilot.rolling = 0;
    }
    glider.PushWithoutPosition();
    // Written up to its terminator, which is all the host reads.
    char notice[kStoppedNoticeSize];
    WriteStoppedNotice(notice, glider.speed);
    host::DrawNoticeText(notice, kNoticeDisplayTime);
}

}  // namespace thermix
