// Holding a towed glider on the rope's end behind the user's aircraft, with
// an attitude that follows the aircraft's with a lag.
#include "fleet/tow_director.h"

namespace thermix {
namespace {

constexpr float kRopeFactor = -20.0f;  // times the user's size factor, behind
constexpr double kTowHeadingOffsetRadians = 0.0;
constexpr float kWrapLimitRadians = 3.1f;
constexpr double kSmoothingGain = 0.025;
constexpr double kGroundLiftUnits = 0.75;
constexpr double kRestingDropUnits = 0.5;
constexpr double kPitchDivisor = 10.0;
constexpr std::int32_t kStatusResting = 2;
constexpr std::int32_t kStatusAirborne = 0;

// The towed glider's smoothed attitude; never reset, so each tow starts
// where the previous one left it.
Attitude towAttitude{};

double SmoothingGain(double userHeading) {
    const auto limit = static_cast<double>(kWrapLimitRadians);
    return userHeading > limit || userHeading < -limit ? 1.0 : kSmoothingGain;
}

}  // namespace

void GliderRecord::MoveToTowPoint() {
    const auto distance = static_cast<double>(kRopeFactor * AirfieldReference::userSizeFactor);
    const WorldPosition towPoint = AirfieldReference::ComputeTowPoint(AirfieldReference::userPosition,
                                                                      AirfieldReference::userAttitude,
                                                                      kTowHeadingOffsetRadians, distance);
    const Attitude& user = AirfieldReference::userAttitude;
    const double gain = SmoothingGain(user.heading);
    towAttitude.pitch += gain * (user.pitch - towAttitude.pitch);
    towAttitude.heading += gain * (user.heading - towAttitude.heading);
    towAttitude.bank += gain * (user.bank - towAttitude.bank);
    attitude = towAttitude;
    position = towPoint;
}

void TowDirector::FollowTow(std::int32_t index) {
    GliderRecord& glider = gliders[index];
    SnapshotUser();
    glider.MoveToTowPoint();
    const double fieldElevation = thresholdPosition.altitude;
    if (userStatus == kStatusResting) {
        glider.attitude.pitch = 0.0;
        glider.position.altitude = fieldElevation + kGroundLiftUnits - kRestingDropUnits;
    } else if (userStatus != kStatusAirborne) {
        glider.attitude.pitch = userAttitude.pitch / kPitchDivisor;
        glider.position.altitude = fieldElevation + kGroundLiftUnits;
    }
    glider.pushPending = 1;
}

}  // namespace thermix
