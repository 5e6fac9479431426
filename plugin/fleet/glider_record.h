// One computer-flown glider: its state and its host object. Records live in
// one zero-filled block; no constructor or destructor runs for them.
#pragma once

#include <cstdint>
#include <type_traits>

#include "thermix/records.h"

namespace thermix {

struct GliderRecord {
    static constexpr std::size_t kNameSize = 8;

    std::uint8_t pushPending;  // the frame loop sends the whole pose with PushAll
    std::uint8_t released;     // left the tow; never cleared
    std::uint8_t onFinal;      // turned toward the aim point; never cleared
    char name[kNameSize];      // "GLD1", "GLD2", ...: the host name
    float glidePitch;          // radians, flown in free flight
    float cruiseSpeed;         // host speed units, flown in free flight
    float speed;               // host speed units
    WorldPosition position;
    Attitude attitude;
    void* hostObject;    // from CreateSimObject; null when none
    HostRef* objectRef;  // 8 bytes into hostObject; null if none was ever created
    double manoeuvreHeading;
    float manoeuvreDuration;
    std::int32_t manoeuvreSide;

    // Gives the record its host object from its model file, activates it and
    // sends the pose already set. Without an object from the host the record
    // stays without one.
    void CreateHostObject(const std::int32_t* modelNumbers, std::int32_t index);
    void DestroyHostObject();

    // Name, position, attitude and speed to the host.
    void PushAll();
    // Name, attitude and speed, so the host keeps moving the glider itself.
    void PushWithoutPosition();

    // The parking pose beside the threshold; draws the bank.
    void SetSpawnPose(std::int32_t index);
    // The pose on the tow rope's end behind the user's aircraft.
    void MoveToTowPoint();

    // Gives the record its defaults and the name "GLD<index + 1>".
    void InitDefaults(std::int32_t index);
};

static_assert(std::is_trivially_copyable_v<GliderRecord>);

}  // namespace thermix
