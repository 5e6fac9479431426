// The fuzz host: the kit's quiet host (bound into a full table by
// ServiceTable) with the services that pass the plug-in's data or answer it,
// answering from settings that the fuzz script changes as it goes, and
// checking the plug-in on every call:
//   - every reference passed to a per-object service is the user's vehicle
//     record or the reference of a host object that the host created and has
//     not destroyed; a destroyed object is destroyed once, with its first
//     word zeroed; a freed block is one the host allocated and still holds;
//   - every text handed to the host is terminated within its buffer (the
//     length is taken with strlen, which AddressSanitizer checks against the
//     buffer's bounds) and no longer than any text of the contract;
//   - at most three host objects are alive at any time.
// A violation prints the service and the fault and aborts, which libFuzzer
// reports as a crash.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "hook_script.h"
#include "kit/quiet_host.h"
#include "kit/runway_list.h"
#include "plugin_image.h"
#include "thermix/service_table.h"

namespace thermix::fuzz {

// What the plug-in reached in one input, for checking the seed corpus.
struct Milestones {
    std::size_t mostGliders = 0;     // host objects alive at once
    std::size_t attached = 0;        // "GLIDER #n ATTACHED" notices
    std::size_t towPushes = 0;       // positions set while a glider was on the hook
    std::size_t released = 0;        // "GLIDER DETACHED" notices
    std::size_t flyingPushes = 0;    // attitudes set without a position after a release
    std::size_t rollingNotices = 0;  // "STOPPED !" notices
    std::size_t stopped = 0;         // "STOPPED ! 0.00" notices
    std::size_t reloads = 0;         // unloads and reloads of the library

    std::string ToString() const;
};

class FuzzHost : public kit::QuietHost {
public:
    FuzzHost();
    FuzzHost(const FuzzHost&) = delete;
    FuzzHost& operator=(const FuzzHost&) = delete;
    ~FuzzHost();  // frees every object and block the host still holds

    static const HostServices& Table();
    // Time spent in a service is the host's: its allocations are not the
    // plug-in's.
    using CallScope = HostCall;

    // Reads the operands of one kAnswer step and changes the settings.
    void ReadAnswer(ScriptReader& script);

    // Plug-in objects the plug-in asked for and has not seen destroyed, in
    // creation order; DestroyPluginObject forgets and frees one.
    std::size_t PluginObjectCount() const { return pluginObjects_.size(); }
    PluginObject* PluginObjectAt(std::size_t index) const { return pluginObjects_[index].get(); }
    void DestroyPluginObject(PluginObject* object);
    // How often NewPluginObject has answered null.
    std::size_t NullPluginObjects() const { return nullPluginObjects_; }
    // True for objects NewPluginObject returned.
    bool IsPluginObject(const PluginObject* object) const;

    // The checks that hold between calls, run after every hook.
    void CheckAfterHook(const char* hook) const;

    // The library was unloaded: the host disposes of the host objects and
    // plug-in objects it made for it.
    void ForgetUnloadedPlugin();

    const Milestones& Reached() const { return milestones_; }
    Milestones& Reached() { return milestones_; }

    // The calendar time the executable's `time` answers.
    std::int64_t CalendarTime();

    // The services it answers otherwise than the quiet host; the others
    // (registering a type, acknowledging a key, the menu checks, clearing the
    // popup, showing and closing a window) only pass tags and numbers.
    PluginObject* NewPluginObject(std::int32_t referenceNumber);
    void* CreateSimObject(const char* modelFile, std::int32_t referenceNumber);
    void DestroySimObject(void* hostObject);
    void SendHostMessage(HostMessage* message);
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
    void DrawNoticeText(const char* text, std::int32_t displayTime);
    TimeOfDayRecord GetSimTimeOfDay();
    void* AllocHostBlock(std::int32_t size);
    void FreeHostBlock(void* blockOrNull);
    void GetKeyBinding(Tag command, std::int32_t* first, std::int32_t* second);
    void BindKeyCommand(Tag command, const char* label, std::int32_t first, std::int32_t second);
    void CreateWindowFromFile(Tag window, const char* file, PluginObject* owner);
    std::int32_t IsWindowOpen(Tag window);
    void AddMenu(std::int32_t zero, Tag bar, Tag menu, const char* title);
    void AddMenuItem(std::int32_t zero, Tag bar, Tag menu, Tag item, const char* title);
    void AddPopupItem(Tag window, Tag popup, Tag item, const char* text);
    void GetPopupSelectionText(Tag window, Tag popup, char* buffer);
    void GetDistanceToNamedObject(const char* name, const WorldPosition* from, float* out);
    void UnknownService(std::size_t slot);

private:
    struct SimObject {
        std::unique_ptr<unsigned char[]> block;  // freed when destroyed
        std::uintptr_t address = 0;              // where the block was
        bool live = true;
        std::string name;  // the last SetObjectName or SetObjectIdentity
        WorldPosition position{};
        Attitude attitude{};
    };

    struct Block {
        std::unique_ptr<unsigned char[]> storage;
        std::int32_t size = 0;
    };

    // A text answer: the bytes written and whether a terminator follows.
    struct TextAnswer {
        std::string bytes;
        bool terminated = true;
        bool leave = false;
    };

    // Three doubles with a mode: 0 write (or track), then per service.
    struct Triple {
        std::uint8_t mode = 0;
        double values[3] = {};
    };

    // The host object `object` is the reference of, or null for the user's
    // vehicle; any other reference fails the check.
    SimObject* Resolve(const char* service, const HostRef* object);
    std::size_t LiveObjectCount() const { return liveObjects_; }
    void CheckText(const char* service, const char* text, std::size_t longest) const;
    static void WriteText(const TextAnswer& answer, char* buffer, std::size_t size);
    static TextAnswer ReadText(ScriptReader& script);
    static Triple ReadTriple(ScriptReader& script, std::uint8_t modes);
    void ReadAirport(ScriptReader& script);
    void ReadRunwayLoop(ScriptReader& script);

    // Settings (see Answer in hook_script.h for their meaning).
    Triple userPosition_;
    Triple userAttitude_;
    bool writeUserStatus_ = true;
    std::int32_t userStatus_ = 2;
    bool writeSizeFactor_ = true;
    float userSizeFactor_ = 1.0f;
    TextAnswer userTypeName_{"ZI-19-REV", true, false};
    Triple objectPosition_;
    Triple objectAttitude_;
    std::uint8_t heightMode_ = 0;
    float height_ = 0.0f;
    double groundElevation_ = 0.0;
    bool airportFound_ = false;
    std::int32_t airportExtra_ = 0;
    kit::RunwayRecordList runways_;
    std::vector<kit::RunwayFields> runwayFields_;  // as the airport answer gave them
    bool writeFlightAngle_ = true;
    std::int32_t flightAngle_ = 0;
    std::uint8_t wrapMode_ = 0;
    double wrapConstant_ = 0.0;
    std::uint8_t distanceMode_ = 0;
    double distance_ = 0.0;
    std::uint8_t namedDistanceMode_ = 0;
    float namedDistance_ = 0.0f;
    Triple attitudeToward_;
    TimeOfDayRecord timeOfDay_{12, 0, 0, 0};
    std::int32_t timeOfDayStep_ = 0;
    std::int64_t calendarTime_ = 1'000'000'000;
    std::int32_t calendarStep_ = 0;
    std::uint8_t creationFailures_ = 0;
    bool pluginObjectsFail_ = false;
    bool hostBlocksFail_ = false;
    std::size_t nullPluginObjects_ = 0;
    TextAnswer popupSelection_{"", true, false};
    std::int32_t bindings_[2][2] = {};
    bool writeBinding_[2] = {true, true};
    std::uint8_t windowMode_ = 0;
    bool windowExists_ = false;

    // The live host objects' references, for Resolve; destroyed ones'.
    struct LiveRef {
        std::uintptr_t address;
        SimObject* sim;
    };
    void KillSimObject(SimObject& sim);

    std::deque<SimObject> simObjects_;  // stable addresses for liveRefs_
    std::array<LiveRef, 3> liveRefs_{};
    std::size_t liveObjects_ = 0;
    std::unordered_set<std::uintptr_t> deadRefs_;
    std::uintptr_t lastUserRef_ = 0;
    std::vector<std::unique_ptr<PluginObject>> pluginObjects_;
    std::vector<Block> blocks_;
    bool hookBusy_ = false;         // a glider hangs on the hook (as the notices tell)
    bool lastWasIdentity_ = false;  // the last push began with SetObjectIdentity
    Milestones milestones_;
};

}  // namespace thermix::fuzz
