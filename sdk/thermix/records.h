// Records exchanged between the host and the plug-in.
//
// The host reads and writes these records as raw bytes, so every size and
// offset it relies on is pinned below. Doubles are not left to natural
// alignment (Linux i386 aligns a double in a struct to 4 bytes, Win32 to 8):
// each record names its padding so the offsets are the same on every target.
// Offsets that involve a pointer are the host's 32-bit layout; the asserts
// for them apply where pointers are 4 bytes, and a 64-bit build gets the
// natural widening of the same declarations.
#pragma once

#include <cstddef>
#include <cstdint>

namespace thermix {

inline constexpr bool kPointersAre32Bit = sizeof(void*) == 4;

// A position in the host's world: two horizontal axes and the altitude, in
// the units of the host's position. An offset along heading h adds
// distance * cos(h) to `first` and distance * sin(h) to `second`.
struct WorldPosition {
    double first;
    double second;
    double altitude;
};

// An orientation in radians.
struct Attitude {
    double pitch;
    double heading;
    double bank;
};

static_assert(sizeof(WorldPosition) == 24);
static_assert(sizeof(Attitude) == 24);

// Opaque object reference. Per-object services take the address of a host
// reference record: the 12-byte record GetUserVehicle fills, or the address
// 8 bytes into a glider's host object.
struct HostRef;

// The 12-byte record that GetUserVehicle fills; its content is the host's.
struct UserVehicleRef {
    std::uint32_t words[3];
};
static_assert(sizeof(UserVehicleRef) == 12);

// Byte distance from the start of a host object (as CreateSimObject returns
// it) to the object's reference record.
inline constexpr std::size_t kHostObjectRefOffset = 8;

// An object the host creates on the plug-in's behalf. Only the first,
// pointer-sized word belongs to the plug-in; the rest is the host's.
struct PluginObject {
    void* userData;
};
static_assert(offsetof(PluginObject, userData) == 0);

// The description record DLLInit fills (the host's record may be larger;
// the plug-in writes only these fields).
struct PluginInfo {
    static constexpr std::size_t kTextSize = 128;
    char pluginName[kTextSize];
    char makerText[kTextSize];
    char authorText[kTextSize];
    char versionText[kTextSize];
    char contactText[kTextSize];
    std::int32_t infoNumber;
};
static_assert(sizeof(PluginInfo) == 644);
static_assert(offsetof(PluginInfo, makerText) == 0x080);
static_assert(offsetof(PluginInfo, authorText) == 0x100);
static_assert(offsetof(PluginInfo, versionText) == 0x180);
static_assert(offsetof(PluginInfo, contactText) == 0x200);
static_assert(offsetof(PluginInfo, infoNumber) == 0x280);

// One runway of an airport, an element of a singly linked list owned by the
// host.
struct RunwayRecord {
    std::uint8_t reserved0[0x14];
    std::int32_t kindCode;  // a runway of kind 4 ends the plug-in's search
    std::uint8_t reserved1[0x3C - 0x18];
    float firstEndHeadingDegrees;
    std::uint8_t reserved2[0x48 - 0x40];
    WorldPosition firstEnd;
    std::uint8_t reserved3[0xB4 - 0x60];
    float secondEndHeadingDegrees;
    std::uint8_t reserved4[0xC0 - 0xB8];
    WorldPosition secondEnd;
    std::uint8_t reserved5[0x12C - 0xD8];
    RunwayRecord* next;  // null after the last runway
};
static_assert(offsetof(RunwayRecord, kindCode) == 0x14);
static_assert(offsetof(RunwayRecord, firstEndHeadingDegrees) == 0x3C);
static_assert(offsetof(RunwayRecord, firstEnd) == 0x48);
static_assert(offsetof(RunwayRecord, secondEndHeadingDegrees) == 0xB4);
static_assert(offsetof(RunwayRecord, secondEnd) == 0xC0);
static_assert(!kPointersAre32Bit || offsetof(RunwayRecord, next) == 0x12C);

// The output of FindAirportNear; the plug-in zeroes all of it before the call.
struct AirportRecord {
    std::uint8_t reserved0[256];
    RunwayRecord* firstRunway;                          // null when the airport has no runway
    std::uint8_t reserved1[272 - 256 - sizeof(void*)];  // the rest behind the pointer
};
static_assert(sizeof(AirportRecord) == 272);
static_assert(offsetof(AirportRecord, firstRunway) == 256);

// The output of GetUserFlightInfo. Only the angle is read.
struct FlightInfoRecord {
    std::uint8_t reserved0[0x20];
    std::int32_t angleDegrees;  // whole degrees, compared with a runway heading
    std::uint8_t reserved1[96 - 0x24];
};
static_assert(sizeof(FlightInfoRecord) == 96);
static_assert(offsetof(FlightInfoRecord, angleDegrees) == 0x20);

// The simulated time of day, as GetSimTimeOfDay returns it.
struct TimeOfDayRecord {
    std::int32_t hours;
    std::int32_t minutes;
    std::int32_t seconds;
    std::int32_t reserved;
};
static_assert(sizeof(TimeOfDayRecord) == 16);

// A message for the host (SendHostMessage). Codes are tags; every integer is
// little-endian in memory as the host stores it.
struct HostMessage {
    std::uint32_t messageCode;
    std::uint32_t itemCode;
    std::uint8_t reserved0[0x18 - 0x08];
    double value;
    std::uint8_t reserved1[0x38 - 0x20];
    std::uint32_t qualifierCode;
    std::uint8_t reserved2[72 - 0x3C];
};
static_assert(sizeof(HostMessage) == 72);
static_assert(offsetof(HostMessage, itemCode) == 0x04);
static_assert(offsetof(HostMessage, value) == 0x18);
static_assert(offsetof(HostMessage, qualifierCode) == 0x38);

}  // namespace thermix
