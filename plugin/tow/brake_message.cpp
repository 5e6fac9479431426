#include "tow/brake_message.h"

#include <cstring>

#include "fleet/airfield_reference.h"
#include "shell/hooks.h"
#include "shell/host_services.h"

namespace thermix {
namespace {

constexpr const char* kTowAircraftType = "ZI-19-REV";
constexpr float kBrakeWhileAttached = 0.5f;
constexpr float kBrakeReleased = 0.0f;

HostMessage brakeMessage{};
std::uint8_t brakeSent = 0;
// Used by IsUserTowAircraft alone, on every frame of a tow: as a static it
// needs no zeroing per call, and the comparison with the type's text compiles
// to two loads.
char userTypeName[kTypeNameSize] = {};

}  // namespace

// All 72 bytes, the reserved ones included, become zero (0.0 is all-zero
// bits in IEEE 754).
// cppcheck-suppress memsetClassFloat
void OnResetMessages() { std::memset(&brakeMessage, 0, sizeof brakeMessage); }

bool IsUserTowAircraft() {
    auto* ref = reinterpret_cast<HostRef*>(&AirfieldReference::userVehicle);
    host::GetUserVehicle(ref);
    host::GetObjectTypeName(ref, userTypeName, static_cast<std::int32_t>(sizeof userTypeName));
    // A host that fills all 32 bytes still yields a terminated text.
    userTypeName[sizeof userTypeName - 1] = '\0';
    return std::strcmp(userTypeName, kTowAircraftType) == 0;
}

void SendTowBrake(float value) {
    if (!IsUserTowAircraft()) return;
    brakeMessage.messageCode = tags::kSetDataMessage;
    brakeMessage.itemCode = tags::kAirBrakeItem;
    brakeMessage.qualifierCode = tags::kUnitQualifier;
    brakeMessage.value = static_cast<double>(value);
    host::SendHostMessage(&brakeMessage);
}

void BrakeStep(std::uint8_t attach) {
    if (attach != 0) {
        SendTowBrake(kBrakeWhileAttached);
        brakeSent = 1;
    } else if (brakeSent != 0) {
        SendTowBrake(kBrakeReleased);
        brakeSent = 0;
    }
}

}  // namespace thermix
