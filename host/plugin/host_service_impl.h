// The host's answer to every service of the contract, on the world and the
// user interface. ServiceTable<HostServiceImpl> turns it into the table of
// 547 slots the plug-in receives.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "plugin/protocol_monitor.h"
#include "thermix/services.h"
#include "ui/ui_state.h"
#include "world/world.h"

namespace simhost {

using thermix::AirportRecord;
using thermix::FlightInfoRecord;
using thermix::HostMessage;
using thermix::HostRef;
using thermix::PluginObject;
using thermix::Tag;
using thermix::TimeOfDayRecord;

struct RegisteredType {
    Tag category;
    Tag type;
};

class HostServiceImpl {
public:
    HostServiceImpl(World& world, UiState& ui, Timeline& timeline, ProtocolMonitor& monitor,
                    std::int32_t referenceNumber, std::uint32_t registrationValue);
    ~HostServiceImpl();
    HostServiceImpl(const HostServiceImpl&) = delete;
    HostServiceImpl& operator=(const HostServiceImpl&) = delete;

    // Plug-in objects, host blocks, registration and messages.
    PluginObject* NewPluginObject(std::int32_t referenceNumber);
    void RegisterPluginType(std::uint32_t registrationValue, Tag category, Tag type);
    void SendHostMessage(HostMessage* message);
    void* AllocHostBlock(std::int32_t size);
    void FreeHostBlock(void* blockOrNull);

    // Objects and the world.
    void* CreateSimObject(const char* modelFile, std::int32_t referenceNumber);
    void DestroySimObject(void* hostObject);
    std::int32_t FindAirportNear(const WorldPosition* near, AirportRecord* out, std::int32_t* extra);
    void GetUserVehicle(HostRef* out);
    void GetObjectPosition(HostRef* object, WorldPosition* out);
    void SetObjectPosition(HostRef* object, const WorldPosition* position);
    void GetObjectAttitude(HostRef* object, Attitude* out);
    void SetObjectAttitude(HostRef* object, const Attitude* attitude);
    void SetObjectSpeed(HostRef* object, const float* speed);
    void GetObjectTypeName(HostRef* object, char* buffer, std::int32_t size);
    void SetObjectName(HostRef* object, const char* name);
    void SetObjectIdentity(HostRef* object, const char* name, const char* label);
    void GetObjectHeightAboveGround(HostRef* object, float* out);
    void GetObjectSizeFactor(HostRef* object, float* out);
    void GetObjectStatus(HostRef* object, std::int32_t* out);
    void ActivateSimObject(HostRef* object);
    double GetGroundElevation(const WorldPosition* position);
    void GetUserFlightInfo(FlightInfoRecord* out);
    double WrapHeading(float radians);
    double WrapAngle(float radians);
    double GetDistanceBetween(const WorldPosition* a, const WorldPosition* b);
    Attitude GetAttitudeToward(const WorldPosition* from, const WorldPosition* to);
    TimeOfDayRecord GetSimTimeOfDay();
    void GetDistanceToNamedObject(const char* name, const WorldPosition* from, float* out);

    // The user interface.
    void DrawNoticeText(const char* text, std::int32_t displayTime);
    void GetKeyBinding(Tag command, std::int32_t* first, std::int32_t* second);
    void BindKeyCommand(Tag command, const char* label, std::int32_t first, std::int32_t second);
    void AcknowledgeKeyCommand(Tag command);
    void CreateWindowFromFile(Tag window, const char* file, PluginObject* owner);
    std::int32_t IsWindowOpen(Tag window);
    void AddMenu(std::int32_t zero, Tag bar, Tag menu, const char* title);
    void AddMenuItem(std::int32_t zero, Tag bar, Tag menu, Tag item, const char* title);
    void SetMenuItemCheck(std::int32_t zero, Tag bar, Tag menu, Tag item, std::int32_t checked);
    void AddPopupItem(Tag window, Tag popup, Tag item, const char* text);
    void ClearPopup(Tag window, Tag popup);
    void GetPopupSelectionText(Tag window, Tag popup, char* buffer);
    void FocusWindow(Tag window);
    void CloseWindow(Tag window);

    // Any slot outside the contract.
    void UnknownService(std::size_t slot);

    // The plug-in objects the host owns, for destruction at the end.
    std::vector<PluginObject*> PluginObjects() const;
    // Forgets (and frees) a plug-in object after its destruction hook ran.
    void ReleasePluginObject(PluginObject* object);
    const std::vector<RegisteredType>& RegisteredTypes() const { return types_; }
    std::size_t BrakeMessageCount() const { return brakeMessages_; }
    std::size_t LiveHostBlocks() const { return blocks_.size(); }

private:
    // The object a reference names, or null (reported) when it names none.
    SimObject* Resolve(const HostRef* reference, const char* service);
    // The text, or null (reported) for a null or unterminated text.
    const char* Text(const char* text, const char* service);
    // False (reported) for a null output or input pointer.
    bool Present(const void* pointer, const char* service, const char* what);
    void NoteZeroArgument(std::int32_t zero, const char* service);

    World& world_;
    UiState& ui_;
    Timeline& timeline_;
    ProtocolMonitor& monitor_;
    std::int32_t referenceNumber_;
    std::uint32_t registrationValue_;
    std::vector<std::unique_ptr<PluginObject>> pluginObjects_;
    std::map<void*, std::int32_t> blocks_;
    std::vector<RegisteredType> types_;
    std::size_t brakeMessages_ = 0;
    double lastBrake_ = -1.0;
};

}  // namespace simhost
