// The brake setting sent to the tow aircraft while a glider is being hooked
// up and towed.
#pragma once

#include <cstdint>

namespace thermix {

// 0.5 in every frame with `attach` set, 0.0 once in the first frame after.
void BrakeStep(std::uint8_t attach);
// Sends the brake value, only while the user flies the tow aircraft.
void SendTowBrake(float value);
// True when the user's aircraft is of the type "ZI-19-REV".
bool IsUserTowAircraft();

}  // namespace thermix
