/*
 * Plays the host behind a real service table: the table's functions reach whichever RecordingHost
 * is bound. A service first records its call, which also decides whether a failure was programmed
 * for it, and on failure returns at once with an empty result and no effect. Otherwise it checks
 * its arguments, reports misuse as a test failure, and reads or updates the state the test has
 * programmed. Host objects and blocks stay in their lists after being destroyed or freed, just
 * marked as no longer live, so that late or repeated use can be recognised and named.
 */
#include "recording_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <sstream>

#include "kit/bounded_text.h"

namespace thermix::test {
namespace {

using HostTable = ServiceTable<RecordingHost>;

// First word of a new host object; the plug-in zeroes it before destroying.
constexpr std::uint32_t kHostObjectMark = 0xB10CB10Cu;
// The object reference lies kHostObjectRefOffset bytes into this storage, so the storage must stay
// larger than that offset.
constexpr std::size_t kHostObjectWords = 16;  // 128 bytes
// Not zero, so a plug-in that relies on a new block being cleared reads visibly wrong values.
constexpr unsigned char kBlockFill = 0xCD;
constexpr std::int32_t kSecondsPerDay = 24 * 3600;

// Texts the plug-in passes; a null one fails the test and reads as empty.
std::string TextOrEmpty(const char* service, const char* text) {
    if (text != nullptr) return text;
    ADD_FAILURE() << service << ": null text";
    return {};
}

// Altitude is left out: (0, 0, 0) and (3, 4, 100) are 5 apart.
double HorizontalDistance(const WorldPosition& a, const WorldPosition& b) {
    return std::hypot(b.first - a.first, b.second - a.second);
}

}  // namespace

// The offset counts bytes, hence the cast from the 8-byte words of the storage to unsigned char
// before adding.
HostRef* SimObject::Ref() const {
    return reinterpret_cast<HostRef*>(reinterpret_cast<unsigned char*>(storage.get()) + kHostObjectRefOffset);
}

RecordingHost::RecordingHost() {
    user.status = 2;
    user.typeName = "ZI-19-REV";
}

// Unbinds just this host: destroying one that has been replaced must not disconnect its successor.
RecordingHost::~RecordingHost() {
    if (HostTable::Bound() == this) HostTable::Unbind();
}

// Built once, on first use, and shared by all hosts, so the address given to a plug-in stays valid
// when the next test binds another host.
const HostServices& RecordingHost::Table() {
    static const HostServices table = HostTable::Build();
    return table;
}

void RecordingHost::Bind() { HostTable::Bind(*this); }

void RecordingHost::Unbind() {
    if (HostTable::Bound() == this) HostTable::Unbind();
}

// --- Programming -----------------------------------------------------------

void RecordingHost::DestroyWindow(Tag window) {
    // Programming the host does not go through Record, so it leaves no trace in the call list. The
    // file, owner and creation count of the window are kept.
    WindowState& state = windows[window];
    state.exists = false;
    state.onScreen = false;
}

void RecordingHost::SetTimeOfDay(std::int32_t hours, std::int32_t minutes, std::int32_t seconds) {
    timeOfDay = TimeOfDayRecord{hours, minutes, seconds, 0};
}

// Works in seconds of the day and wraps at midnight: 23:59:50 plus 20 is 86410, which leaves 10
// and gives 00:00:10.
void RecordingHost::AdvanceTimeOfDay(std::int32_t seconds) {
    std::int32_t total = timeOfDay.hours * 3600 + timeOfDay.minutes * 60 + timeOfDay.seconds + seconds;
    total %= kSecondsPerDay;
    // The remainder keeps the sign of a negative total: 00:00:05 minus 10 is -5, which becomes
    // 86395, or 23:59:55.
    if (total < 0) total += kSecondsPerDay;
    // A total of 3725 splits into 1 hour, 62 % 60 = 2 minutes and 5 seconds.
    SetTimeOfDay(total / 3600, total / 60 % 60, total % 60);
}

// --- What happened ---------------------------------------------------------

std::vector<RecordedCall> RecordingHost::Calls(std::string_view service) const { return Only(calls_, service); }

std::size_t RecordingHost::CallCount(std::string_view service) const {
    return static_cast<std::size_t>(
        std::count_if(calls_.begin(), calls_.end(), [&](const RecordedCall& call) { return call.service == service; }));
}

std::vector<std::string> RecordingHost::CallTexts() const { return TextsOf(calls_); }

std::vector<std::string> RecordingHost::CallTexts(std::string_view service) const {
    return TextsOf(Only(calls_, service));
}

std::vector<std::string> RecordingHost::CallNames() const { return NamesOf(calls_); }

std::string RecordingHost::DescribeCalls() const {
    std::ostringstream out;
    for (const RecordedCall& call : calls_) out << "  " << call << "\n";
    return out.str();
}

// Numbers start at 1, as in the sim1 of the call texts. A wrong number fails the test but still
// yields a usable reference, to one placeholder shared by all such calls.
SimObject& RecordingHost::SimObjectNumber(int number) {
    if (number < 1 || static_cast<std::size_t>(number) > simObjects_.size()) {
        ADD_FAILURE() << "no host object number " << number << " (" << simObjects_.size() << " created)";
        static SimObject none;
        return none;
    }
    return simObjects_[static_cast<std::size_t>(number - 1)];
}

// Accepts the object's start or its reference and also finds destroyed objects; DestroySimObject
// relies on both to say exactly what went wrong.
SimObject* RecordingHost::FindSimObject(const void* blockOrRef) {
    for (SimObject& object : simObjects_) {
        if (object.Block() == blockOrRef || object.Ref() == blockOrRef) return &object;
    }
    return nullptr;
}

// Matches the name set by SetObjectName or the one set by SetObjectIdentity. With duplicates, the
// object created first wins.
SimObject* RecordingHost::LiveSimObjectNamed(std::string_view name) {
    for (SimObject& object : simObjects_) {
        if (object.live && (object.state.name == name || object.state.identityName == name)) return &object;
    }
    return nullptr;
}

std::vector<const SimObject*> RecordingHost::LiveSimObjects() const {
    std::vector<const SimObject*> live;
    for (const SimObject& object : simObjects_) {
        if (object.live) live.push_back(&object);
    }
    return live;
}

bool RecordingHost::IsPluginObject(const PluginObject* object) const {
    return std::any_of(pluginObjects_.begin(), pluginObjects_.end(),
                       [&](const std::unique_ptr<PluginObject>& own) { return own.get() == object; });
}

// Finds freed blocks too; check `live` to tell them apart.
const HostBlock* RecordingHost::FindBlock(const void* address) const {
    for (const HostBlock& block : blocks_) {
        if (block.Address() == address) return &block;
    }
    return nullptr;
}

std::vector<const HostBlock*> RecordingHost::LiveBlocks() const {
    std::vector<const HostBlock*> live;
    for (const HostBlock& block : blocks_) {
        if (block.live) live.push_back(&block);
    }
    return live;
}

// An item whose check was never set counts as unchecked, and any non-zero value counts as checked.
bool RecordingHost::MenuItemChecked(Tag bar, Tag menu, Tag item) const {
    const auto found = menuChecks_.find({bar, menu, item});
    return found != menuChecks_.end() && found->second != 0;
}

// Returns a copy, so lines the plug-in adds or clears later do not show in it. A popup that was
// never filled yields an empty list.
std::vector<PopupLine> RecordingHost::PopupLines(Tag window, Tag popup) const {
    const auto found = popups.find({window, popup});
    return found != popups.end() ? found->second : std::vector<PopupLine>{};
}

std::vector<std::string> RecordingHost::Notices() const { return NoticesIn(calls_); }

std::vector<HostMessage> RecordingHost::Messages() const { return MessagesIn(calls_); }

// A recognisable value for comparison, not an address to follow: it shows whether the plug-in has
// stored its own data in a new object.
void* RecordingHost::UnsetUserData() { return reinterpret_cast<void*>(std::uintptr_t{0x5EED5EED}); }

// The user's vehicle is known by this content and not by an address, because the plug-in supplies
// the memory that GetUserVehicle fills and may copy it elsewhere.
UserVehicleRef RecordingHost::UserVehicleRecord() { return UserVehicleRef{{0x55534552u, 0x7E4D1C19u, 0x00000001u}}; }

// Destroyed objects and freed blocks keep their names, so texts stay comparable after the end of
// an object's life. The fallback "ptr" is also what makes RefArg look for the user's vehicle.
std::string RecordingHost::NamePointer(const void* pointer) const {
    if (pointer == nullptr) return "null";
    for (const SimObject& object : simObjects_) {
        if (object.Block() == pointer || object.Ref() == pointer) return "sim" + std::to_string(object.number);
    }
    for (std::size_t i = 0; i < pluginObjects_.size(); ++i) {
        if (pluginObjects_[i].get() == pointer) return "pobj" + std::to_string(i + 1);
    }
    for (const HostBlock& block : blocks_) {
        if (block.Address() == pointer) return "block" + std::to_string(block.number);
    }
    return "ptr";
}

// --- Recording helpers -----------------------------------------------------

void RecordingHost::Record(const char* service, std::vector<RecordedArg> args) {
    // The call is stored before the failure rules are asked, so a failed call appears in the list
    // as well.
    calls_.push_back(RecordedCall{service, std::move(args)});
    // The flag describes the latest call alone. A service must test it before running a test's
    // callback, since a service called from there would overwrite it.
    callFails_ = TakeFailure(calls_.back());
}

// The count must be at least 1, because TakeFailure counts down positive values and treats others
// as lasting.
void RecordingHost::FailNext(ServiceSlot service, int calls) {
    failures_.push_back(Failure{ServiceName(service), calls, {}});
}

// The count of -1 is not counted down, so the rule stays in force. An empty predicate matches each
// call of the service.
void RecordingHost::FailEvery(ServiceSlot service, std::function<bool(const RecordedCall&)> matches) {
    failures_.push_back(Failure{ServiceName(service), -1, std::move(matches)});
}

// The lambda holds its own copy of the name, since the rule outlives this call and the caller's
// string may not.
void RecordingHost::FailCreationOf(const std::string& modelFile) {
    FailEvery(ServiceSlot::CreateSimObject,
              [modelFile](const RecordedCall& call) { return call.TextAt(0) == modelFile; });
}

// The macro expands the service list into one case per service. Failure rules compare this name
// with the text given to Record, so both must be spelled alike.
std::string_view RecordingHost::ServiceName(ServiceSlot service) {
    switch (service) {
#define THERMIX_SERVICE_NAME_CASE(slot, name, signature) \
    case ServiceSlot::name: return #name;
        THERMIX_HOST_SERVICES(THERMIX_SERVICE_NAME_CASE)
#undef THERMIX_SERVICE_NAME_CASE
    }
    return {};
}

// The first rule that matches decides, and later rules keep their counts. After
// FailNext(ServiceSlot::AllocHostBlock, 2), the first call lowers the count to 1, the second
// brings it to 0 and removes the rule, and the third succeeds.
bool RecordingHost::TakeFailure(const RecordedCall& call) {
    for (auto failure = failures_.begin(); failure != failures_.end(); ++failure) {
        if (failure->service != call.service || (failure->matches && !failure->matches(call))) continue;
        // Erasing invalidates the iterator, which is harmless because the function returns right
        // after.
        if (failure->calls > 0 && --failure->calls == 0) failures_.erase(failure);
        return true;
    }
    return false;
}

RecordedArg RecordingHost::PointerArg(const void* pointer) const {
    return RecordedArg::Pointer(pointer, NamePointer(pointer));
}

// NamePointer has already dealt with null and with the host's own objects, so the comparison runs
// just for an unknown pointer. That pointer must be readable for the size of a UserVehicleRef.
RecordedArg RecordingHost::RefArg(HostRef* object) const {
    std::string name = NamePointer(object);
    if (name == "ptr") {
        const UserVehicleRef expected = UserVehicleRecord();
        if (std::memcmp(object, &expected, sizeof expected) == 0) name = "user";
    }
    return RecordedArg::Pointer(object, std::move(name));
}

// Turns a reference into the state it stands for, or adds a test failure and returns null, on
// which the services leave their outputs and state alone. Host objects are matched by address, and
// the user's vehicle by content after that.
ObjectState* RecordingHost::Resolve(const char* service, HostRef* object) {
    if (object == nullptr) {
        ADD_FAILURE() << service << ": null object reference";
        return nullptr;
    }
    for (SimObject& sim : simObjects_) {
        if (sim.Ref() == object) {
            if (sim.live) return &sim.state;
            ADD_FAILURE() << service << ": reference of host object sim" << sim.number << " (" << sim.modelFile
                          << "), which was destroyed";
            return nullptr;
        }
        // The start of an object is a likely mix-up with its reference, so it gets a message of
        // its own. Without this test it would be reported as a pointer the host had not handed
        // out.
        if (sim.Block() == object) {
            ADD_FAILURE() << service << ": got the start of host object sim" << sim.number << ", not its reference ("
                          << kHostObjectRefOffset << " bytes in)";
            return nullptr;
        }
    }
    // Not a host object: it must be a record that GetUserVehicle filled.
    const UserVehicleRef expected = UserVehicleRecord();
    if (std::memcmp(object, &expected, sizeof expected) == 0) return &user;
    ADD_FAILURE() << service << ": object reference " << static_cast<const void*>(object)
                  << " was never handed out by the host";
    return nullptr;
}

// --- The services ----------------------------------------------------------

PluginObject* RecordingHost::NewPluginObject(std::int32_t referenceNumber) {
    Record("NewPluginObject", {RecordedArg::Int(referenceNumber)});
    if (callFails_) return {};
    // Each object is allocated on its own, so the address given to the plug-in stays valid while
    // the list grows.
    pluginObjects_.push_back(std::make_unique<PluginObject>(PluginObject{UnsetUserData()}));
    return pluginObjects_.back().get();
}

void* RecordingHost::CreateSimObject(const char* modelFile, std::int32_t referenceNumber) {
    Record("CreateSimObject", {RecordedArg::Text(modelFile), RecordedArg::Int(referenceNumber)});
    if (callFails_) return {};
    if (modelFile == nullptr) {
        // A null name has been recorded by now, but it creates no object and uses up no number.
        ADD_FAILURE() << "CreateSimObject: null model file name";
        return nullptr;
    }
    SimObject& object = simObjects_.emplace_back();
    // Objects are not removed from the list, so its size after the insertion is a number not used
    // before.
    object.number = static_cast<int>(simObjects_.size());
    object.modelFile = modelFile;
    object.referenceNumber = referenceNumber;
    object.state.typeName = modelFile;
    // The array of 8-byte words gives the object 8-byte alignment and starts out zeroed. It is a
    // separate allocation, so the block's address does not depend on where the SimObject itself is
    // kept.
    object.storage = std::make_unique<std::uint64_t[]>(kHostObjectWords);
    // Makes the first word non-zero, so DestroySimObject can tell whether the plug-in has cleared
    // it.
    std::memcpy(object.storage.get(), &kHostObjectMark, sizeof kHostObjectMark);
    // The caller gets the start of the object, while the other object services expect Ref().
    // Resolve and DestroySimObject each reject the wrong one of the two.
    return object.Block();
}

void RecordingHost::DestroySimObject(void* hostObject) {
    Record("DestroySimObject", {PointerArg(hostObject)});
    if (callFails_) return;
    // The checks go from unknown pointer to wrong address to repeated destruction, so each mistake
    // gets its own message and leaves the object as it was.
    SimObject* object = FindSimObject(hostObject);
    if (object == nullptr) {
        ADD_FAILURE() << "DestroySimObject: " << hostObject << " is no host object the host created";
        return;
    }
    if (object->Block() != hostObject) {
        ADD_FAILURE() << "DestroySimObject: got the reference of sim" << object->number
                      << ", not the host object's start";
        return;
    }
    if (!object->live) {
        ADD_FAILURE() << "DestroySimObject: sim" << object->number << " was destroyed before";
        return;
    }
    // The word is kept in the object as well, so a test can look at it after the destruction.
    std::memcpy(&object->firstWordAtDestroy, object->Block(), sizeof object->firstWordAtDestroy);
    if (object->firstWordAtDestroy != 0) {
        ADD_FAILURE() << "DestroySimObject: the first word of sim" << object->number << " is 0x" << std::hex
                      << object->firstWordAtDestroy << ", the plug-in must zero it first";
    }
    // The storage is kept on purpose: its address cannot be given to a later object, so a stale
    // reference still leads to this one.
    object->live = false;
}

void RecordingHost::RegisterPluginType(std::uint32_t registrationValue, Tag category, Tag type) {
    // The host keeps no table of registrations; the recorded call is the whole effect.
    Record("RegisterPluginType",
           {RecordedArg::Int(registrationValue), RecordedArg::TagArg(category), RecordedArg::TagArg(type)});
    if (callFails_) return;
}

void RecordingHost::SendHostMessage(HostMessage* message) {
    Record("SendHostMessage", {RecordedArg::Message(message)});
    if (callFails_) return;
    if (message == nullptr) {
        ADD_FAILURE() << "SendHostMessage: null message";
        return;
    }
    // Recording has already copied the message, so the list shows it as it arrived whatever the
    // callback does. The callback lets a test react in the middle of a plug-in call.
    if (onHostMessage) onHostMessage(*message);
}

std::int32_t RecordingHost::FindAirportNear(const WorldPosition* near, AirportRecord* out, std::int32_t* extra) {
    Record("FindAirportNear", {RecordedArg::Position(near), RecordedArg::Out(), RecordedArg::Out()});
    if (callFails_) return {};
    if (near == nullptr || out == nullptr || extra == nullptr) {
        ADD_FAILURE() << "FindAirportNear: null argument";
        return 0;
    }
    // When no airport is programmed, the outputs keep what the caller put in them.
    if (!airport.found) return 0;
    std::vector<kit::RunwayFields> fields;
    for (const Runway& runway : airport.runways) {
        fields.push_back({runway.kind, runway.first.headingDegrees, runway.first.position, runway.second.headingDegrees,
                          runway.second.position});
    }
    // The list is stored in the host and not in a local, because the record leads to it after this
    // call has returned. A later search adds a list of its own and does not rewrite this one.
    out->firstRunway = runwayLists_.emplace_back(fields).First();
    *extra = airport.extra;
    return 1;
}

void RecordingHost::GetUserVehicle(HostRef* out) {
    Record("GetUserVehicle", {RecordedArg::Out()});
    if (callFails_) return;
    if (out == nullptr) {
        ADD_FAILURE() << "GetUserVehicle: null output";
        return;
    }
    const UserVehicleRef record = UserVehicleRecord();
    // Writes the whole record into the caller's memory, which must have room for a UserVehicleRef.
    std::memcpy(out, &record, sizeof record);
}

void RecordingHost::GetObjectPosition(HostRef* object, WorldPosition* out) {
    Record("GetObjectPosition", {RefArg(object), RecordedArg::Out()});
    if (callFails_) return;
    // The getters share this pattern: a reference that does not resolve has already failed the
    // test, and the output stays untouched.
    if (ObjectState* state = Resolve("GetObjectPosition", object)) *out = state->position;
}

void RecordingHost::SetObjectPosition(HostRef* object, const WorldPosition* position) {
    Record("SetObjectPosition", {RefArg(object), RecordedArg::Position(position)});
    if (callFails_) return;
    if (ObjectState* state = Resolve("SetObjectPosition", object)) state->position = *position;
}

void RecordingHost::GetObjectAttitude(HostRef* object, Attitude* out) {
    Record("GetObjectAttitude", {RefArg(object), RecordedArg::Out()});
    if (callFails_) return;
    if (ObjectState* state = Resolve("GetObjectAttitude", object)) *out = state->attitude;
}

void RecordingHost::SetObjectAttitude(HostRef* object, const Attitude* attitude) {
    Record("SetObjectAttitude", {RefArg(object), RecordedArg::AttitudeArg(attitude)});
    if (callFails_) return;
    if (ObjectState* state = Resolve("SetObjectAttitude", object)) state->attitude = *attitude;
}

void RecordingHost::SetObjectSpeed(HostRef* object, const float* speed) {
    // The speed arrives by pointer, so its value is what gets recorded; a null pointer is recorded
    // as null instead of being read.
    Record("SetObjectSpeed", {RefArg(object), speed != nullptr ? RecordedArg::Float(*speed) : PointerArg(nullptr)});
    if (callFails_) return;
    if (ObjectState* state = Resolve("SetObjectSpeed", object)) state->speed = *speed;
}

void RecordingHost::GetObjectTypeName(HostRef* object, char* buffer, std::int32_t size) {
    Record("GetObjectTypeName", {RefArg(object), RecordedArg::Out(), RecordedArg::Int(size)});
    if (callFails_) return;
    ObjectState* state = Resolve("GetObjectTypeName", object);
    // A size of zero or less must stop here, since the cast below would turn a negative one into a
    // huge length.
    if (state == nullptr || size <= 0) return;
    // Clearing typeNameTerminated switches the writer to its kNone mode, so a test can choose how
    // the name ends in the buffer.
    kit::WriteBoundedText(state->typeName, buffer, static_cast<std::size_t>(size),
                          state->typeNameTerminated ? kit::TextEnd::kCutToFit : kit::TextEnd::kNone);
}

void RecordingHost::SetObjectName(HostRef* object, const char* name) {
    Record("SetObjectName", {RefArg(object), RecordedArg::Text(name)});
    if (callFails_) return;
    if (ObjectState* state = Resolve("SetObjectName", object)) state->name = TextOrEmpty("SetObjectName", name);
}

void RecordingHost::SetObjectIdentity(HostRef* object, const char* name, const char* label) {
    Record("SetObjectIdentity", {RefArg(object), RecordedArg::Text(name), RecordedArg::Text(label)});
    if (callFails_) return;
    // Kept apart from the name set by SetObjectName, so a test can check each service by itself.
    // LiveSimObjectNamed searches both.
    if (ObjectState* state = Resolve("SetObjectIdentity", object)) {
        state->identityName = TextOrEmpty("SetObjectIdentity", name);
        state->identityLabel = TextOrEmpty("SetObjectIdentity", label);
    }
}

void RecordingHost::GetObjectHeightAboveGround(HostRef* object, float* out) {
    Record("GetObjectHeightAboveGround", {RefArg(object), RecordedArg::Out()});
    if (callFails_) return;
    ObjectState* state = Resolve("GetObjectHeightAboveGround", object);
    if (state == nullptr) return;
    // A height programmed for this object takes precedence over the computed one.
    if (state->heightAboveGround) {
        *out = *state->heightAboveGround;
        return;
    }
    // Heights below ground count as 0: with the ground at 100, an altitude of 120 gives 20 and an
    // altitude of 90 gives 0. The subtraction is done in double and narrowed afterwards.
    const double height = state->position.altitude - groundElevation;
    *out = height > 0.0 ? static_cast<float>(height) : 0.0f;
}

void RecordingHost::GetObjectSizeFactor(HostRef* object, float* out) {
    Record("GetObjectSizeFactor", {RefArg(object), RecordedArg::Out()});
    if (callFails_) return;
    if (ObjectState* state = Resolve("GetObjectSizeFactor", object)) *out = state->sizeFactor;
}

void RecordingHost::GetObjectStatus(HostRef* object, std::int32_t* out) {
    Record("GetObjectStatus", {RefArg(object), RecordedArg::Out()});
    if (callFails_) return;
    if (ObjectState* state = Resolve("GetObjectStatus", object)) *out = state->status;
}

void RecordingHost::ActivateSimObject(HostRef* object) {
    Record("ActivateSimObject", {RefArg(object)});
    if (callFails_) return;
    if (Resolve("ActivateSimObject", object) == nullptr) return;
    // The user's vehicle resolves as well but is no SimObject, so activating it is recorded and
    // sets no flag.
    if (SimObject* sim = FindSimObject(object)) sim->activated = true;
}

double RecordingHost::GetGroundElevation(const WorldPosition* position) {
    Record("GetGroundElevation", {RecordedArg::Position(position)});
    if (callFails_) return {};
    // The ground is flat: one programmed elevation holds for all positions.
    return position != nullptr ? groundElevation : 0.0;
}

void RecordingHost::GetUserFlightInfo(FlightInfoRecord* out) {
    Record("GetUserFlightInfo", {RecordedArg::Out()});
    if (callFails_) return;
    *out = FlightInfoRecord{};
    // The angle is set after the whole record has been reset, so nothing from the caller's memory
    // remains in the other fields.
    out->angleDegrees = flightInfoAngleDegrees;
}

double RecordingHost::WrapHeading(float radians) {
    Record("WrapHeading", {RecordedArg::Float(radians)});
    if (callFails_) return {};
    // A test can replace this function, for example to see that the plug-in uses the host's answer
    // and not its own arithmetic. WrapAngle has a separate replacement, so the two can be told
    // apart.
    return wrapHeading ? wrapHeading(radians) : WrapToFullTurn(radians);
}

double RecordingHost::WrapAngle(float radians) {
    Record("WrapAngle", {RecordedArg::Float(radians)});
    if (callFails_) return {};
    return wrapAngle ? wrapAngle(radians) : WrapToFullTurn(radians);
}

double RecordingHost::GetDistanceBetween(const WorldPosition* a, const WorldPosition* b) {
    Record("GetDistanceBetween", {RecordedArg::Position(a), RecordedArg::Position(b)});
    if (callFails_) return {};
    // Both positions must be valid here; a programmed function receives them as they came, and the
    // default ignores altitude.
    return distanceBetween ? distanceBetween(*a, *b) : HorizontalDistance(*a, *b);
}

Attitude RecordingHost::GetAttitudeToward(const WorldPosition* from, const WorldPosition* to) {
    Record("GetAttitudeToward", {RecordedArg::Position(from), RecordedArg::Position(to)});
    if (callFails_) return {};
    // A programmed function replaces heading, pitch and bank together.
    if (attitudeToward) return attitudeToward(*from, *to);
    // Heading 0 points along the first axis and grows towards the second: from (0, 0, 0) to (0,
    // 100, 100) it is atan2(100, 0), a quarter turn. atan2 also yields negative angles, hence the
    // wrap.
    const double heading = WrapToFullTurn(std::atan2(to->second - from->second, to->first - from->first));
    // The pitch is not wrapped, so a lower target gives a negative one. For the same two points it
    // is atan2(100, 100), an eighth of a turn, and a target straight above gives a quarter turn
    // without a division by zero.
    const double pitch = std::atan2(to->altitude - from->altitude, HorizontalDistance(*from, *to));
    return Attitude{pitch, heading, 0.0};
}

void RecordingHost::DrawNoticeText(const char* text, std::int32_t displayTime) {
    Record("DrawNoticeText", {RecordedArg::Text(text), RecordedArg::Int(displayTime)});
    if (callFails_) return;
}

TimeOfDayRecord RecordingHost::GetSimTimeOfDay() {
    Record("GetSimTimeOfDay", {});
    if (callFails_) return {};
    return timeOfDay;
}

void* RecordingHost::AllocHostBlock(std::int32_t size) {
    Record("AllocHostBlock", {RecordedArg::Int(size)});
    if (callFails_) return {};
    // A bad size fails the test but still gets a one-byte block below, so the plug-in receives a
    // real address and can go on to free it.
    if (size <= 0) ADD_FAILURE() << "AllocHostBlock: size " << size;
    const std::size_t bytes = size > 0 ? static_cast<std::size_t>(size) : 1;
    HostBlock& block = blocks_.emplace_back();
    block.number = static_cast<int>(blocks_.size());
    block.size = size;
    block.storage = std::make_unique<unsigned char[]>(bytes);
    // Fills exactly the bytes allocated, so the plug-in finds the fill pattern wherever it has not
    // written yet.
    std::memset(block.storage.get(), kBlockFill, bytes);
    return block.Address();
}

void RecordingHost::FreeHostBlock(void* blockOrNull) {
    Record("FreeHostBlock", {PointerArg(blockOrNull)});
    if (callFails_) return;
    // Freeing null is allowed, as with free(), but the call is still recorded.
    if (blockOrNull == nullptr) return;
    for (HostBlock& block : blocks_) {
        if (block.Address() != blockOrNull) continue;
        // Freed blocks keep their memory and so their address, which means a match here is the
        // same block freed again and not a new one in its place.
        if (!block.live) ADD_FAILURE() << "FreeHostBlock: block" << block.number << " was freed before";
        block.live = false;
        return;
    }
    ADD_FAILURE() << "FreeHostBlock: " << blockOrNull << " is no block the host allocated";
}

void RecordingHost::GetKeyBinding(Tag command, std::int32_t* first, std::int32_t* second) {
    Record("GetKeyBinding", {RecordedArg::TagArg(command), RecordedArg::Out(), RecordedArg::Out()});
    if (callFails_) return;
    const auto found = keyBindings.find(command);
    // An unknown command gets a default binding, so both outputs are written either way.
    const KeyBinding binding = found != keyBindings.end() ? found->second : KeyBinding{};
    *first = binding.first;
    *second = binding.second;
}

void RecordingHost::BindKeyCommand(Tag command, const char* label, std::int32_t first, std::int32_t second) {
    Record("BindKeyCommand",
           {RecordedArg::TagArg(command), RecordedArg::Text(label), RecordedArg::Int(first), RecordedArg::Int(second)});
    if (callFails_) return;
    // Replaces a binding the test programmed earlier. GetKeyBinding and the fixture's
    // PressCommandKey read the same map, so they see the new keys at once.
    keyBindings[command] = KeyBinding{first, second};
}

void RecordingHost::AcknowledgeKeyCommand(Tag command) {
    Record("AcknowledgeKeyCommand", {RecordedArg::TagArg(command)});
    if (callFails_) return;
}

void RecordingHost::CreateWindowFromFile(Tag window, const char* file, PluginObject* owner) {
    Record("CreateWindowFromFile", {RecordedArg::TagArg(window), RecordedArg::Text(file), PointerArg(owner)});
    if (callFails_) return;
    if (!IsPluginObject(owner)) {
        // A wrong owner fails the test without stopping the creation, so the steps that follow
        // still find a window.
        ADD_FAILURE() << "CreateWindowFromFile: owner " << static_cast<const void*>(owner)
                      << " is no plug-in object of the host";
    }
    WindowState& state = windows[window];
    state.exists = true;
    state.onScreen = true;
    state.file = file != nullptr ? file : "";
    state.owner = owner;
    // Counts creations over the life of the host, so a test can tell a window that was made again
    // from one that was just brought back.
    ++state.createCount;
}

std::int32_t RecordingHost::IsWindowOpen(Tag window) {
    Record("IsWindowOpen", {RecordedArg::TagArg(window)});
    if (callFails_) return {};
    const auto found = windows.find(window);
    // Answers whether the window exists, not whether it is visible: after CloseWindow the answer
    // is still 1, and after DestroyWindow it is 0.
    return found != windows.end() && found->second.exists ? 1 : 0;
}

void RecordingHost::AddMenu(std::int32_t zero, Tag bar, Tag menu, const char* title) {
    // Menus are kept just as recorded calls; of the menu services, SetMenuItemCheck alone stores
    // state.
    Record("AddMenu",
           {RecordedArg::Int(zero), RecordedArg::TagArg(bar), RecordedArg::TagArg(menu), RecordedArg::Text(title)});
    if (callFails_) return;
}

void RecordingHost::AddMenuItem(std::int32_t zero, Tag bar, Tag menu, Tag item, const char* title) {
    Record("AddMenuItem", {RecordedArg::Int(zero), RecordedArg::TagArg(bar), RecordedArg::TagArg(menu),
                           RecordedArg::TagArg(item), RecordedArg::Text(title)});
    if (callFails_) return;
}

void RecordingHost::SetMenuItemCheck(std::int32_t zero, Tag bar, Tag menu, Tag item, std::int32_t checked) {
    Record("SetMenuItemCheck", {RecordedArg::Int(zero), RecordedArg::TagArg(bar), RecordedArg::TagArg(menu),
                                RecordedArg::TagArg(item), RecordedArg::Int(checked)});
    if (callFails_) return;
    menuChecks_[{bar, menu, item}] = checked;
}

void RecordingHost::AddPopupItem(Tag window, Tag popup, Tag item, const char* text) {
    Record("AddPopupItem", {RecordedArg::TagArg(window), RecordedArg::TagArg(popup), RecordedArg::TagArg(item),
                            RecordedArg::Text(text)});
    if (callFails_) return;
    // Lines are appended in call order and duplicates are kept, so filling a popup a second time
    // without ClearPopup doubles its lines.
    popups[{window, popup}].push_back(PopupLine{item, text != nullptr ? text : ""});
}

void RecordingHost::ClearPopup(Tag window, Tag popup) {
    Record("ClearPopup", {RecordedArg::TagArg(window), RecordedArg::TagArg(popup)});
    if (callFails_) return;
    popups[{window, popup}].clear();
}

void RecordingHost::GetPopupSelectionText(Tag window, Tag popup, char* buffer) {
    Record("GetPopupSelectionText", {RecordedArg::TagArg(window), RecordedArg::TagArg(popup), RecordedArg::Out()});
    if (callFails_) return;
    // One programmed selection answers for all windows and popups. The service is given no buffer
    // size, so the caller must provide kPopupTextSize bytes.
    kit::WriteBoundedText(popupSelection.text, buffer, kPopupTextSize,
                          popupSelection.terminated ? kit::TextEnd::kIfRoomLeft : kit::TextEnd::kNone);
}

void RecordingHost::GetDistanceToNamedObject(const char* name, const WorldPosition* from, float* out) {
    Record("GetDistanceToNamedObject", {RecordedArg::Text(name), RecordedArg::Position(from), RecordedArg::Out()});
    if (callFails_) return;
    if (name == nullptr) {
        ADD_FAILURE() << "GetDistanceToNamedObject: null name";
        return;
    }
    // A programmed distance comes before the objects the host holds. An entry without a value
    // means that the output is left alone, as it also is for a name no live object has.
    const auto programmed = namedDistances.find(name);
    if (programmed != namedDistances.end()) {
        if (programmed->second) *out = *programmed->second;
        return;
    }
    // The distance is measured to where the object was last placed, with altitude ignored.
    if (const SimObject* object = LiveSimObjectNamed(name)) {
        *out = static_cast<float>(HorizontalDistance(*from, object->state.position));
    }
}

void RecordingHost::FocusWindow(Tag window) {
    Record("FocusWindow", {RecordedArg::TagArg(window)});
    if (callFails_) return;
    auto found = windows.find(window);
    // Focusing shows a window again after CloseWindow but does not bring a missing or destroyed
    // one into being.
    if (found != windows.end() && found->second.exists) found->second.onScreen = true;
}

void RecordingHost::CloseWindow(Tag window) {
    Record("CloseWindow", {RecordedArg::TagArg(window)});
    if (callFails_) return;
    auto found = windows.find(window);
    // Takes the window off the screen but leaves it in existence, so FocusWindow can show it again
    // without a new creation.
    if (found != windows.end()) found->second.onScreen = false;
}

// Receives calls to table slots without a service. The slot number is recorded before the test
// fails, so the list shows where in the sequence the stray call came.
void RecordingHost::UnknownService(std::size_t slot) {
    Record("UnknownService", {RecordedArg::Int(static_cast<std::int64_t>(slot))});
    ADD_FAILURE() << "the plug-in called slot " << slot
                  << " of the service table, which is not a service of the contract";
}

}  // namespace thermix::test
