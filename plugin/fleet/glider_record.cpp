#include "fleet/glider_record.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fleet/airfield_reference.h"
#include "shell/host_services.h"

namespace thermix {
namespace {

constexpr float kDefaultGlidePitchRadians = 0.015f;
constexpr float kDefaultCruiseSpeedUnits = 110.0f;
constexpr double kParkedHeadingOffsetRadians = 5.0;         // not wrapped
constexpr double kParkedBankRadians = 0.08726646259971647;  // 5 degrees

const char* ModelFileName(std::int32_t modelNumber) {
    switch (modelNumber) {
        case 2: return "buddy_gglider2.boy";
        case 3: return "buddy_gglider3.boy";
        default: return "buddy_gglider1.boy";
    }
}

// "GLD" and the glider number, cut to the 7 characters the name holds so no
// count can write past it. Formatted into a larger buffer first: snprintf
// straight into the 8 bytes is refused by the compiler's truncation warning.
void WriteName(char (&name)[GliderRecord::kNameSize], std::int32_t number) {
    char text[16] = {};
    std::snprintf(text, sizeof text, "GLD%d", static_cast<int>(number));
    std::memcpy(name, text, sizeof name - 1);
    name[sizeof name - 1] = '\0';
}

}  // namespace

void GliderRecord::InitDefaults(std::int32_t index) {
    objectRef = nullptr;
    hostObject = nullptr;
    pushPending = 0;
    WriteName(name, index + 1);
    released = 0;
    glidePitch = kDefaultGlidePitchRadians;
    cruiseSpeed = kDefaultCruiseSpeedUnits;
}

void GliderRecord::CreateHostObject(const std::int32_t* modelNumbers, std::int32_t index) {
    hostObject = host::CreateSimObject(ModelFileName(modelNumbers[index]), host::ReferenceNumber());
    if (hostObject == nullptr) return;
    objectRef = reinterpret_cast<HostRef*>(static_cast<unsigned char*>(hostObject) + kHostObjectRefOffset);
    host::ActivateSimObject(objectRef);
    PushAll();
}

void GliderRecord::DestroyHostObject() {
    if (hostObject == nullptr) return;
    const std::uint32_t zero = 0;
    std::memcpy(hostObject, &zero, sizeof zero);
    host::DestroySimObject(hostObject);
    hostObject = nullptr;
}

void GliderRecord::PushAll() {
    host::SetObjectIdentity(objectRef, name, name);
    host::SetObjectPosition(objectRef, &position);
    host::SetObjectAttitude(objectRef, &attitude);
    host::SetObjectSpeed(objectRef, &speed);
    pushPending = 0;
}

void GliderRecord::PushWithoutPosition() {
    host::SetObjectIdentity(objectRef, name, name);
    host::SetObjectAttitude(objectRef, &attitude);
    host::SetObjectSpeed(objectRef, &speed);
    pushPending = 0;
}

void GliderRecord::SetSpawnPose(std::int32_t index) {
    Attitude parked = AirfieldReference::runwayAttitude;
    if (index != 0) parked.heading = AirfieldReference::runwayHeading + kParkedHeadingOffsetRadians;
    const WorldPosition& threshold = AirfieldReference::thresholdPosition;
    double first = 0.0;
    double second = 0.0;
    AirfieldReference::PolarOffset(threshold.first, threshold.second, first, second, parked.heading,
                                   -static_cast<double>(index));
    position = {first, second, threshold.altitude};
    attitude = parked;
    attitude.bank = std::rand() % 2 == 1 ? kParkedBankRadians : -kParkedBankRadians;
}

}  // namespace thermix
