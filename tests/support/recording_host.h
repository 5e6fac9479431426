// The recording test host: one member function per host service (as
// THERMIX_HOST_SERVICES names them), bound into a real 547-slot table by
// thermix::ServiceTable.
//
// Every call is recorded, in order (Calls(), CallTexts()); each service then
// answers from the state below, which a test programs before it calls the
// plug-in. The host is strict where the contract is: a call to a slot
// outside the contract, an object reference it never handed out or has
// destroyed, a host object destroyed twice or without its first word zeroed,
// a block freed that it never allocated: each fails the running test with a
// message naming the service.
//
// Defaults describe a quiet world: the user's vehicle "ZI-19-REV" stands at
// the origin (status 2, size factor 1), no airport is found, the ground is at
// elevation 0, it is 12:00:00, no key is bound, no window exists, the popup
// selection is empty and no service fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "kit/angle_wrap.h"
#include "kit/runway_list.h"
#include "recorded_call.h"
#include "thermix/service_table.h"

namespace thermix::test {

// What the host knows about an object: the user's vehicle or a host object.
struct ObjectState {
    WorldPosition position{};
    Attitude attitude{};
    float speed = 0.0f;
    // Unset: the height of `position` above GetGroundElevation there, never
    // below 0 (so exactly 0.0 on or under the ground).
    std::optional<float> heightAboveGround;
    float sizeFactor = 1.0f;
    std::int32_t status = 0;
    std::string typeName;  // GetObjectTypeName; a host object's default is its model file
    // False: GetObjectTypeName writes the name's bytes (at most the buffer's
    // size) and no terminator, as a host that fills the whole buffer does.
    bool typeNameTerminated = true;
    std::string name;          // the last SetObjectName
    std::string identityName;  // the last SetObjectIdentity
    std::string identityLabel;
};

// A host object made by CreateSimObject. Its block stays allocated until the
// host is destroyed, so a stale reference is caught, not reused.
struct SimObject {
    int number = 0;  // 1 for the first object created
    std::string modelFile;
    std::int32_t referenceNumber = 0;
    ObjectState state;
    bool activated = false;
    bool live = true;
    std::uint32_t firstWordAtDestroy = 0;  // as the plug-in left it
    std::unique_ptr<std::uint64_t[]> storage;

    void* Block() const { return storage.get(); }
    HostRef* Ref() const;  // 8 bytes into the block
};

// A block from AllocHostBlock; kept allocated after it is freed, for the same
// reason.
struct HostBlock {
    int number = 0;  // 1 for the first block
    std::int32_t size = 0;
    bool live = true;
    std::unique_ptr<unsigned char[]> storage;  // filled with 0xCD

    void* Address() const { return storage.get(); }
};

struct RunwayEnd {
    float headingDegrees = 0.0f;
    WorldPosition position{};
};

struct Runway {
    std::int32_t kind = 1;
    RunwayEnd first;
    RunwayEnd second;
};

struct AirportAnswer {
    bool found = false;
    std::vector<Runway> runways;  // in list order; empty: the record's list pointer is null
    std::int32_t extra = 0;       // written to the integer output when found
};

struct KeyBinding {
    std::int32_t first = 0;
    std::int32_t second = 0;
};

struct WindowState {
    bool exists = false;    // IsWindowOpen answers 1 while it exists
    bool onScreen = false;  // FocusWindow shows it, CloseWindow takes it off
    std::string file;
    const PluginObject* owner = nullptr;
    int createCount = 0;
};

struct PopupLine {
    Tag item = 0;
    std::string text;
    bool operator==(const PopupLine&) const = default;
};

// What GetPopupSelectionText writes: the text's bytes (at most 32), then a
// terminator if `terminated` and there is room. A 32-character text, or any
// text with `terminated` false, leaves no terminator.
struct PopupSelection {
    std::string text;
    bool terminated = true;
};

class RecordingHost {
public:
    RecordingHost();
    RecordingHost(const RecordingHost&) = delete;
    RecordingHost& operator=(const RecordingHost&) = delete;
    ~RecordingHost();

    // --- The table -------------------------------------------------------
    // A full 547-slot table whose trampolines reach this host while it is
    // bound (Bind); the table itself stays the same for every host.
    static const HostServices& Table();
    void Bind();
    void Unbind();

    // --- Programmable answers --------------------------------------------
    ObjectState user;  // the user's vehicle
    AirportAnswer airport;
    std::int32_t flightInfoAngleDegrees = 0;
    double groundElevation = 0.0;
    // Unset: horizontal distance (first and second axes).
    std::function<double(const WorldPosition&, const WorldPosition&)> distanceBetween;
    // Programmed answers of GetDistanceToNamedObject by name; nullopt leaves
    // the output unwritten. Unprogrammed names: horizontal distance to the
    // live host object of that name (SetObjectName or SetObjectIdentity),
    // else the output is left unwritten.
    std::map<std::string, std::optional<float>> namedDistances;
    // Unset: heading atan2(second, first) of the line from -> to, wrapped
    // into [0, 2 pi); pitch atan2(altitude difference, horizontal distance);
    // bank 0.
    std::function<Attitude(const WorldPosition& from, const WorldPosition& to)> attitudeToward;
    std::function<double(float)> wrapHeading;  // unset: into [0, 2 pi)
    std::function<double(float)> wrapAngle;    // unset: into [0, 2 pi)
    TimeOfDayRecord timeOfDay{12, 0, 0, 0};
    std::map<Tag, KeyBinding> keyBindings;                         // BindKeyCommand writes here too
    std::map<Tag, WindowState> windows;                            // CreateWindowFromFile writes here
    std::map<std::pair<Tag, Tag>, std::vector<PopupLine>> popups;  // (window, popup)
    PopupSelection popupSelection;
    // Runs inside SendHostMessage after the call is recorded, with the
    // plug-in's own record: a host that writes into the message it is given.
    std::function<void(HostMessage&)> onHostMessage;

    // --- Failing services ---------------------------------------------------
    // A failing call is recorded like any other, then the service does
    // nothing: it answers null, 0 or a zero record, and leaves its outputs
    // unwritten (a failing NewPluginObject, AllocHostBlock or CreateSimObject
    // answers null; a failing GetObjectPosition writes no position).
    // The next `calls` calls of `service` fail.
    void FailNext(ServiceSlot service, int calls = 1);
    // Every call of `service` for which `matches` holds fails.
    void FailEvery(ServiceSlot service, std::function<bool(const RecordedCall&)> matches);
    // CreateSimObject fails for this model file.
    void FailCreationOf(const std::string& modelFile);

    // Convenience for the common programming.
    void DestroyWindow(Tag window);  // the host took the window away: IsWindowOpen answers 0
    void SetTimeOfDay(std::int32_t hours, std::int32_t minutes, std::int32_t seconds);
    void AdvanceTimeOfDay(std::int32_t seconds);  // wraps at midnight

    // --- What happened ---------------------------------------------------
    const std::vector<RecordedCall>& Calls() const { return calls_; }
    std::vector<RecordedCall> Calls(std::string_view service) const;
    std::size_t CallCount(std::string_view service) const;
    std::vector<std::string> CallTexts() const;
    std::vector<std::string> CallTexts(std::string_view service) const;
    std::vector<std::string> CallNames() const;
    std::string DescribeCalls() const;  // one call per line, for messages
    void ClearCalls() { calls_.clear(); }

    const std::deque<SimObject>& SimObjects() const { return simObjects_; }
    SimObject& SimObjectNumber(int number);                // 1-based creation order
    SimObject* FindSimObject(const void* blockOrRef);      // by block start or reference
    SimObject* LiveSimObjectNamed(std::string_view name);  // by SetObjectName or SetObjectIdentity
    std::vector<const SimObject*> LiveSimObjects() const;

    const std::deque<std::unique_ptr<PluginObject>>& PluginObjects() const { return pluginObjects_; }
    bool IsPluginObject(const PluginObject* object) const;

    const HostBlock* FindBlock(const void* address) const;
    std::vector<const HostBlock*> LiveBlocks() const;

    bool MenuItemChecked(Tag bar, Tag menu, Tag item) const;
    std::vector<PopupLine> PopupLines(Tag window, Tag popup) const;
    std::vector<std::string> Notices() const;   // DrawNoticeText texts, in order
    std::vector<HostMessage> Messages() const;  // SendHostMessage records, in order

    // The userData a new plug-in object carries until the plug-in sets it.
    static void* UnsetUserData();
    // The 12 bytes GetUserVehicle writes.
    static UserVehicleRef UserVehicleRecord();

    // Name of a pointer the host knows (user, simN, pobjN, blockN, null), or
    // "ptr".
    std::string NamePointer(const void* pointer) const;

    // Every service of the contract (service_table.h).
    THERMIX_HOST_SERVICE_MEMBERS

    // Any slot outside the contract: fails the test, naming the slot.
    void UnknownService(std::size_t slot);

private:
    void Record(const char* service, std::vector<RecordedArg> args);
    RecordedArg RefArg(HostRef* object) const;
    RecordedArg PointerArg(const void* pointer) const;
    // The state behind an object reference, or null after failing the test.
    ObjectState* Resolve(const char* service, HostRef* object);

    std::vector<RecordedCall> calls_;
    std::deque<SimObject> simObjects_;
    std::deque<std::unique_ptr<PluginObject>> pluginObjects_;
    std::deque<HostBlock> blocks_;
    std::map<std::tuple<Tag, Tag, Tag>, std::int32_t> menuChecks_;
    struct Failure {
        std::string_view service;
        int calls;                                         // -1: every matching call
        std::function<bool(const RecordedCall&)> matches;  // unset: every call
    };
    static std::string_view ServiceName(ServiceSlot service);
    // Whether `call` fails, using up one programmed failure.
    bool TakeFailure(const RecordedCall& call);
    std::vector<Failure> failures_;
    bool callFails_ = false;  // the call just recorded fails

    // Runway lists handed out by FindAirportNear, kept for the host's life.
    std::deque<kit::RunwayRecordList> runwayLists_;
};

// Wraps an angle into [0, 2 pi), the default of WrapHeading and WrapAngle.
using kit::WrapToFullTurn;

}  // namespace thermix::test
