// A host with nothing in it: every service of the contract answers as a host
// with an empty world would, doing the least the contract lets it do.
//
// A host derives from QuietHost and declares only the services it answers
// otherwise, each with the contract's signature (ServiceTable checks it);
// ServiceTable<Derived> reaches the derived host's own member where there is
// one and QuietHost's otherwise. The calls are resolved when the table is
// built, not through virtual functions, so a quiet answer costs a host's
// frame nothing beyond the call itself.
//
// The quiet answers:
//   - no memory: NewPluginObject, CreateSimObject and AllocHostBlock answer
//     null; freeing, destroying, registering and activating do nothing;
//   - no objects: a getter of an object leaves its output unwritten (as for
//     a reference that names no live object), a setter does nothing; the
//     user's vehicle record is all zero;
//   - an empty world: no airport, flat ground at elevation 0, a zero flight
//     record, distances of 0 and a zero attitude toward any point, no object
//     by any name, midnight;
//   - angles brought into [0, 2 pi) as the contract asks;
//   - no user interface: every key unbound (0, 0), no window open, an empty
//     popup selection; menus, popups, notices and messages are dropped;
//   - a call to a slot outside the contract is ignored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "kit/angle_wrap.h"
#include "thermix/services.h"

namespace thermix::kit {

class QuietHost {
public:
    // Objects: plug-in objects and object types.
    PluginObject* NewPluginObject(std::int32_t) { return nullptr; }
    void RegisterPluginType(std::uint32_t, Tag, Tag) {}
    // Objects: simulation objects.
    void* CreateSimObject(const char*, std::int32_t) { return nullptr; }
    void DestroySimObject(void*) {}
    void ActivateSimObject(HostRef*) {}
    void GetUserVehicle(HostRef* out) {
        const UserVehicleRef none{};
        std::memcpy(out, &none, sizeof none);
    }
    void GetObjectPosition(HostRef*, WorldPosition*) {}
    void SetObjectPosition(HostRef*, const WorldPosition*) {}
    void GetObjectAttitude(HostRef*, Attitude*) {}
    void SetObjectAttitude(HostRef*, const Attitude*) {}
    void SetObjectSpeed(HostRef*, const float*) {}
    void GetObjectTypeName(HostRef*, char*, std::int32_t) {}
    void SetObjectName(HostRef*, const char*) {}
    void SetObjectIdentity(HostRef*, const char*, const char*) {}
    void GetObjectHeightAboveGround(HostRef*, float*) {}
    void GetObjectSizeFactor(HostRef*, float*) {}
    void GetObjectStatus(HostRef*, std::int32_t*) {}
    // World queries.
    std::int32_t FindAirportNear(const WorldPosition*, AirportRecord*, std::int32_t*) { return 0; }
    double GetGroundElevation(const WorldPosition*) { return 0.0; }
    void GetUserFlightInfo(FlightInfoRecord* out) { *out = FlightInfoRecord{}; }
    double WrapHeading(float radians) { return WrapToFullTurn(static_cast<double>(radians)); }
    double WrapAngle(float radians) { return WrapToFullTurn(static_cast<double>(radians)); }
    double GetDistanceBetween(const WorldPosition*, const WorldPosition*) { return 0.0; }
    Attitude GetAttitudeToward(const WorldPosition*, const WorldPosition*) { return Attitude{}; }
    void GetDistanceToNamedObject(const char*, const WorldPosition*, float*) {}
    // UI: windows.
    void CreateWindowFromFile(Tag, const char*, PluginObject*) {}
    std::int32_t IsWindowOpen(Tag) { return 0; }
    void FocusWindow(Tag) {}
    void CloseWindow(Tag) {}
    // UI: menus and popups.
    void AddMenu(std::int32_t, Tag, Tag, const char*) {}
    void AddMenuItem(std::int32_t, Tag, Tag, Tag, const char*) {}
    void SetMenuItemCheck(std::int32_t, Tag, Tag, Tag, std::int32_t) {}
    void AddPopupItem(Tag, Tag, Tag, const char*) {}
    void ClearPopup(Tag, Tag) {}
    void GetPopupSelectionText(Tag, Tag, char* buffer) { buffer[0] = '\0'; }
    // Keys.
    void GetKeyBinding(Tag, std::int32_t* first, std::int32_t* second) {
        *first = 0;
        *second = 0;
    }
    void BindKeyCommand(Tag, const char*, std::int32_t, std::int32_t) {}
    void AcknowledgeKeyCommand(Tag) {}
    // Notices and messages.
    void DrawNoticeText(const char*, std::int32_t) {}
    void SendHostMessage(HostMessage*) {}
    // Memory.
    void* AllocHostBlock(std::int32_t) { return nullptr; }
    void FreeHostBlock(void*) {}
    // Time.
    TimeOfDayRecord GetSimTimeOfDay() { return TimeOfDayRecord{}; }

    void UnknownService(std::size_t) {}
};

}  // namespace thermix::kit
