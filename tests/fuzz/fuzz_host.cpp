#include "fuzz_host.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <numbers>

#include "failing_allocator.h"
#include "kit/angle_wrap.h"
#include "kit/bounded_text.h"

namespace thermix::fuzz {
namespace {

// The 12 bytes GetUserVehicle writes: the user's vehicle record.
constexpr std::uint32_t kUserRecord[3] = {0x55534552u, 0x76656869u, 0x636C6531u};
constexpr std::size_t kMostGliders = 3;
constexpr std::size_t kSimObjectSize = 64;
constexpr std::size_t kLongestName = 7;    // a glider name's field holds 8 bytes
constexpr std::size_t kLongestText = 127;  // the largest text buffer of the contract
constexpr std::int32_t kLargestBlock = 1 << 20;
constexpr unsigned char kFreshByte = 0xCD;  // fills new objects and blocks
constexpr char kSimObjectModels[3][19] = {"buddy_gglider1.boy", "buddy_gglider2.boy", "buddy_gglider3.boy"};
constexpr std::size_t kOtherModelBit = 3;  // creation-failure bit of any other model file

[[noreturn]] void Fail(const char* service, const char* format, ...) {
    std::fprintf(stderr, "thermix fuzz host: %s: ", service);
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
    std::fputc('\n', stderr);
    std::abort();
}

double HorizontalDistance(const WorldPosition& a, const WorldPosition& b) {
    return std::hypot(b.first - a.first, b.second - a.second);
}

std::int32_t WrappingAdd(std::int32_t value, std::int32_t step) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) + static_cast<std::uint32_t>(step));
}

bool StartsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

}  // namespace

std::string Milestones::ToString() const {
    char text[256];
    std::snprintf(text, sizeof text,
                  "milestones: gliders=%zu attached=%zu towed=%zu released=%zu flying=%zu rolling=%zu stopped=%zu "
                  "reloads=%zu",
                  mostGliders, attached, towPushes, released, flyingPushes, rollingNotices, stopped, reloads);
    return text;
}

FuzzHost::FuzzHost() = default;
FuzzHost::~FuzzHost() { SetPluginAllocationFailures(false, false); }

const HostServices& FuzzHost::Table() {
    static const HostServices table = ServiceTable<FuzzHost>::Build();
    return table;
}

// --- Settings ----------------------------------------------------------------

FuzzHost::TextAnswer FuzzHost::ReadText(ScriptReader& script) {
    switch (static_cast<TextChoice>(script.Byte() % kTextChoiceCount)) {
        case TextChoice::kTowAircraft: return {"ZI-19-REV", true, false};
        case TextChoice::kOneGlider: return {"- 1 glider ", true, false};
        case TextChoice::kTwoGliders: return {"- 2 gliders", true, false};
        case TextChoice::kThreeGliders: return {"- 3 gliders", true, false};
        case TextChoice::kNoGliders: return {"-NO gliders", true, false};
        case TextChoice::kOneGliderCut: return {"- 1 glider", true, false};
        case TextChoice::kEmpty: return {"", true, false};
        case TextChoice::kLongest: return {std::string(kHostTextSize - 1, 'L'), true, false};
        case TextChoice::kUnterminated: return {std::string(kHostTextSize, 'U'), false, false};
        case TextChoice::kLeave: return {"", true, true};
        case TextChoice::kRaw:
        case TextChoice::kCount: break;
    }
    const std::size_t length = script.Byte() % (kHostTextSize + 1);
    std::string bytes;
    std::generate_n(std::back_inserter(bytes), length, [&script] { return static_cast<char>(script.Byte()); });
    return {bytes, length < kHostTextSize, false};
}

FuzzHost::Triple FuzzHost::ReadTriple(ScriptReader& script, std::uint8_t modes) {
    Triple triple;
    triple.mode = static_cast<std::uint8_t>(script.Byte() % modes);
    std::generate(std::begin(triple.values), std::end(triple.values), [&script] { return script.Double(); });
    return triple;
}

void FuzzHost::ReadAirport(ScriptReader& script) {
    airportFound_ = (script.Byte() & 1u) != 0;
    airportExtra_ = script.Int();
    const std::size_t count = script.Byte() % (kMaxRunways + 1);
    std::vector<kit::RunwayFields> fields(count);
    for (kit::RunwayFields& runway : fields) {
        runway.kindCode = script.Int();
        runway.firstEndHeadingDegrees = script.Float();
        runway.firstEnd = {script.Double(), script.Double(), script.Double()};
        runway.secondEndHeadingDegrees = script.Float();
        runway.secondEnd = {script.Double(), script.Double(), script.Double()};
    }
    // Fields the plug-in must not read hold a pattern, not zeros.
    runways_ = kit::RunwayRecordList(fields, kFreshByte);
    runwayFields_ = std::move(fields);
}

void FuzzHost::ReadRunwayLoop(ScriptReader& script) {
    const auto mode = static_cast<std::uint8_t>(script.Byte() % 3);
    if (runwayFields_.empty()) return;
    std::vector<kit::RunwayFields> fields = runwayFields_;
    while (mode == 2 && fields.size() < kLongRunwayList)
        fields.push_back(runwayFields_[fields.size() % runwayFields_.size()]);
    runways_ = kit::RunwayRecordList(fields, kFreshByte);
    if (mode == 1) runways_.First()[runways_.Size() - 1].next = runways_.First();
}

void FuzzHost::ReadAnswer(ScriptReader& script) {
    switch (static_cast<Answer>(script.Byte() % kAnswerCount)) {
        case Answer::kUserPosition: userPosition_ = ReadTriple(script, 2); break;
        case Answer::kUserAttitude: userAttitude_ = ReadTriple(script, 2); break;
        case Answer::kUserStatus:
            writeUserStatus_ = script.Byte() % 2 == 0;
            userStatus_ = script.Int();
            break;
        case Answer::kUserSizeFactor:
            writeSizeFactor_ = script.Byte() % 2 == 0;
            userSizeFactor_ = script.Float();
            break;
        case Answer::kUserTypeName: userTypeName_ = ReadText(script); break;
        case Answer::kObjectPosition: objectPosition_ = ReadTriple(script, 3); break;
        case Answer::kObjectAttitude: objectAttitude_ = ReadTriple(script, 3); break;
        case Answer::kHeightAboveGround:
            heightMode_ = static_cast<std::uint8_t>(script.Byte() % 3);
            height_ = script.Float();
            break;
        case Answer::kGroundElevation: groundElevation_ = script.Double(); break;
        case Answer::kAirport: ReadAirport(script); break;
        case Answer::kFlightAngle:
            writeFlightAngle_ = script.Byte() % 2 == 0;
            flightAngle_ = script.Int();
            break;
        case Answer::kWrap:
            wrapMode_ = static_cast<std::uint8_t>(script.Byte() % 3);
            wrapConstant_ = script.Double();
            break;
        case Answer::kDistanceBetween:
            distanceMode_ = static_cast<std::uint8_t>(script.Byte() % 2);
            distance_ = script.Double();
            break;
        case Answer::kNamedDistance:
            namedDistanceMode_ = static_cast<std::uint8_t>(script.Byte() % 3);
            namedDistance_ = script.Float();
            break;
        case Answer::kAttitudeToward: attitudeToward_ = ReadTriple(script, 2); break;
        case Answer::kTimeOfDay:
            timeOfDay_.hours = script.Int();
            timeOfDay_.minutes = script.Int();
            timeOfDay_.seconds = script.Int();
            timeOfDayStep_ = script.Int();
            break;
        case Answer::kCalendarTime:
            calendarTime_ = script.Long();
            calendarStep_ = script.Int();
            break;
        case Answer::kCreationFailures: creationFailures_ = script.Byte(); break;
        case Answer::kPopupSelection: popupSelection_ = ReadText(script); break;
        case Answer::kKeyBinding: {
            const std::size_t command = script.Byte() % 2;
            writeBinding_[command] = script.Byte() % 2 == 0;
            bindings_[command][0] = script.Int();
            bindings_[command][1] = script.Int();
            break;
        }
        case Answer::kWindow: {
            const auto mode = static_cast<std::uint8_t>(script.Byte() % 4);
            if (mode == 3) {
                windowExists_ = false;
            } else {
                windowMode_ = mode;
            }
            break;
        }
        case Answer::kAllocationFailures: {
            const std::uint8_t bits = script.Byte();
            SetPluginAllocationFailures((bits & 1u) != 0, (bits & 2u) != 0);
            pluginObjectsFail_ = (bits & 4u) != 0;
            hostBlocksFail_ = (bits & 8u) != 0;
            break;
        }
        case Answer::kRunwayLoop: ReadRunwayLoop(script); break;
        case Answer::kCount: break;
    }
}

// --- Checks ------------------------------------------------------------------

FuzzHost::SimObject* FuzzHost::Resolve(const char* service, const HostRef* object) {
    if (object == nullptr) Fail(service, "null object reference");
    const auto address = reinterpret_cast<std::uintptr_t>(object);
    for (std::size_t i = 0; i < liveObjects_; ++i) {
        if (liveRefs_[i].address == address) return liveRefs_[i].sim;
    }
    // The plug-in's record of the user's vehicle usually lies where it lay
    // the last time; a destroyed object's reference is caught before its
    // freed block is read.
    if (address != lastUserRef_ && deadRefs_.count(address) != 0) {
        Fail(service, "reference of a host object that was destroyed");
    }
    if (std::memcmp(object, kUserRecord, sizeof kUserRecord) != 0) {
        Fail(service, "reference %p is neither the user's vehicle nor a host object", static_cast<const void*>(object));
    }
    lastUserRef_ = address;
    return nullptr;
}

void FuzzHost::KillSimObject(SimObject& sim) {
    const std::uintptr_t ref = sim.address + kHostObjectRefOffset;
    sim.live = false;
    sim.block.reset();
    deadRefs_.insert(ref);
    if (lastUserRef_ == ref) lastUserRef_ = 0;
    const auto last = liveRefs_.begin() + static_cast<std::ptrdiff_t>(liveObjects_);
    const auto found = std::find_if(liveRefs_.begin(), last,
                                    [ref](const LiveRef& live) { return live.address == ref; });
    if (found != last) {
        *found = *(last - 1);
        --liveObjects_;
    }
}

void FuzzHost::CheckText(const char* service, const char* text, std::size_t longest) const {
    if (text == nullptr) Fail(service, "null text");
    const std::size_t length = std::strlen(text);
    if (length > longest) Fail(service, "text of %zu characters, longer than its buffer allows (%zu)", length, longest);
}

void FuzzHost::CheckAfterHook(const char* hook) const {
    if (LiveObjectCount() > kMostGliders) Fail(hook, "%zu host objects alive", LiveObjectCount());
}

bool FuzzHost::IsPluginObject(const PluginObject* object) const {
    return std::any_of(pluginObjects_.begin(), pluginObjects_.end(),
                       [object](const std::unique_ptr<PluginObject>& own) { return own.get() == object; });
}

void FuzzHost::ForgetUnloadedPlugin() {
    for (SimObject& sim : simObjects_) {
        if (sim.live) KillSimObject(sim);
    }
    pluginObjects_.clear();
    ++milestones_.reloads;
}

void FuzzHost::DestroyPluginObject(PluginObject* object) {
    std::erase_if(pluginObjects_, [object](const std::unique_ptr<PluginObject>& own) { return own.get() == object; });
}

void FuzzHost::WriteText(const TextAnswer& answer, char* buffer, std::size_t size) {
    if (answer.leave) return;
    kit::WriteBoundedText(answer.bytes, buffer, size,
                          answer.terminated ? kit::TextEnd::kIfRoomLeft : kit::TextEnd::kNone);
}

std::int64_t FuzzHost::CalendarTime() {
    const std::int64_t now = calendarTime_;
    calendarTime_ = static_cast<std::int64_t>(static_cast<std::uint64_t>(calendarTime_) +
                                              static_cast<std::uint64_t>(static_cast<std::int64_t>(calendarStep_)));
    return now;
}

// --- Objects -----------------------------------------------------------------

PluginObject* FuzzHost::NewPluginObject(std::int32_t) {
    if (pluginObjectsFail_) {
        ++nullPluginObjects_;
        return nullptr;
    }
    auto object = std::make_unique<PluginObject>();
    std::memset(object.get(), kFreshByte, sizeof(PluginObject));
    pluginObjects_.push_back(std::move(object));
    return pluginObjects_.back().get();
}

void* FuzzHost::CreateSimObject(const char* modelFile, std::int32_t) {
    CheckText("CreateSimObject", modelFile, kLongestText);
    std::size_t bit = kOtherModelBit;
    for (std::size_t i = 0; i < 3; ++i) {
        if (std::strcmp(modelFile, kSimObjectModels[i]) == 0) bit = i;
    }
    if ((creationFailures_ >> bit) & 1u) return nullptr;
    SimObject& sim = simObjects_.emplace_back();
    sim.block = std::make_unique<unsigned char[]>(kSimObjectSize);
    std::memset(sim.block.get(), kFreshByte, kSimObjectSize);
    sim.address = reinterpret_cast<std::uintptr_t>(sim.block.get());
    void* block = sim.block.get();
    if (liveObjects_ == kMostGliders) Fail("CreateSimObject", "%zu host objects alive", liveObjects_ + 1);
    liveRefs_[liveObjects_++] = {sim.address + kHostObjectRefOffset, &sim};
    const std::size_t live = LiveObjectCount();
    milestones_.mostGliders = std::max(milestones_.mostGliders, live);
    return block;
}

void FuzzHost::DestroySimObject(void* hostObject) {
    for (SimObject& sim : simObjects_) {
        if (sim.address != reinterpret_cast<std::uintptr_t>(hostObject)) continue;
        if (!sim.live) continue;
        std::uint32_t firstWord = 0;
        std::memcpy(&firstWord, sim.block.get(), sizeof firstWord);
        if (firstWord != 0) Fail("DestroySimObject", "first word is 0x%08x, not zero", firstWord);
        KillSimObject(sim);
        return;
    }
    Fail("DestroySimObject", "%p is no live host object (never created or destroyed before)", hostObject);
}

void FuzzHost::SendHostMessage(HostMessage* message) {
    if (message == nullptr) Fail("SendHostMessage", "null message");
    HostMessage copy{};
    std::memcpy(&copy, message, sizeof copy);
}

std::int32_t FuzzHost::FindAirportNear(const WorldPosition* near, AirportRecord* out, std::int32_t* extra) {
    WorldPosition position{};
    std::memcpy(&position, near, sizeof position);
    if (!airportFound_) return 0;
    out->firstRunway = runways_.First();
    *extra = airportExtra_;
    return 1;
}

void FuzzHost::GetUserVehicle(HostRef* out) { std::memcpy(out, kUserRecord, sizeof kUserRecord); }

void FuzzHost::GetObjectPosition(HostRef* object, WorldPosition* out) {
    const SimObject* sim = Resolve("GetObjectPosition", object);
    if (sim == nullptr) {
        if (userPosition_.mode == 0) *out = {userPosition_.values[0], userPosition_.values[1], userPosition_.values[2]};
        return;
    }
    if (objectPosition_.mode == 0) *out = sim->position;
    if (objectPosition_.mode == 1)
        *out = {objectPosition_.values[0], objectPosition_.values[1], objectPosition_.values[2]};
}

void FuzzHost::SetObjectPosition(HostRef* object, const WorldPosition* position) {
    SimObject* sim = Resolve("SetObjectPosition", object);
    const WorldPosition value = *position;
    lastWasIdentity_ = false;
    if (sim == nullptr) return;
    sim->position = value;
    if (hookBusy_) ++milestones_.towPushes;
}

void FuzzHost::GetObjectAttitude(HostRef* object, Attitude* out) {
    const SimObject* sim = Resolve("GetObjectAttitude", object);
    if (sim == nullptr) {
        if (userAttitude_.mode == 0) *out = {userAttitude_.values[0], userAttitude_.values[1], userAttitude_.values[2]};
        return;
    }
    if (objectAttitude_.mode == 0) *out = sim->attitude;
    if (objectAttitude_.mode == 1)
        *out = {objectAttitude_.values[0], objectAttitude_.values[1], objectAttitude_.values[2]};
}

void FuzzHost::SetObjectAttitude(HostRef* object, const Attitude* attitude) {
    SimObject* sim = Resolve("SetObjectAttitude", object);
    const Attitude value = *attitude;
    if (sim != nullptr) {
        sim->attitude = value;
        if (lastWasIdentity_ && milestones_.released > 0) ++milestones_.flyingPushes;
    }
    lastWasIdentity_ = false;
}

void FuzzHost::SetObjectSpeed(HostRef* object, const float* speed) {
    Resolve("SetObjectSpeed", object);
    const float value = *speed;
    static_cast<void>(value);
}

void FuzzHost::GetObjectTypeName(HostRef* object, char* buffer, std::int32_t size) {
    Resolve("GetObjectTypeName", object);
    if (size <= 0) Fail("GetObjectTypeName", "buffer size %d", size);
    WriteText(userTypeName_, buffer, static_cast<std::size_t>(size));
}

void FuzzHost::SetObjectName(HostRef* object, const char* name) {
    SimObject* sim = Resolve("SetObjectName", object);
    CheckText("SetObjectName", name, kLongestName);
    if (sim != nullptr) sim->name = name;
}

void FuzzHost::SetObjectIdentity(HostRef* object, const char* name, const char* label) {
    SimObject* sim = Resolve("SetObjectIdentity", object);
    CheckText("SetObjectIdentity", name, kLongestName);
    CheckText("SetObjectIdentity", label, kLongestName);
    if (sim != nullptr) sim->name = name;
    lastWasIdentity_ = true;
}

void FuzzHost::GetObjectHeightAboveGround(HostRef* object, float* out) {
    const SimObject* sim = Resolve("GetObjectHeightAboveGround", object);
    if (heightMode_ == 1) *out = height_;
    if (heightMode_ != 0) return;
    const double altitude = sim != nullptr ? sim->position.altitude : userPosition_.values[2];
    const double height = altitude - groundElevation_;
    *out = height > 0.0 ? static_cast<float>(std::min(height, 1e30)) : 0.0f;
}

void FuzzHost::GetObjectSizeFactor(HostRef* object, float* out) {
    const SimObject* sim = Resolve("GetObjectSizeFactor", object);
    if (sim != nullptr || writeSizeFactor_) *out = sim != nullptr ? 1.0f : userSizeFactor_;
}

void FuzzHost::GetObjectStatus(HostRef* object, std::int32_t* out) {
    const SimObject* sim = Resolve("GetObjectStatus", object);
    if (sim != nullptr || writeUserStatus_) *out = sim != nullptr ? 0 : userStatus_;
}

void FuzzHost::ActivateSimObject(HostRef* object) { Resolve("ActivateSimObject", object); }

double FuzzHost::GetGroundElevation(const WorldPosition* position) {
    const WorldPosition value = *position;
    static_cast<void>(value);
    return groundElevation_;
}

void FuzzHost::GetUserFlightInfo(FlightInfoRecord* out) {
    if (writeFlightAngle_) out->angleDegrees = flightAngle_;
}

double FuzzHost::WrapHeading(float radians) { return WrapAngle(radians); }

double FuzzHost::WrapAngle(float radians) {
    switch (wrapMode_) {
        case 0: return kit::WrapToFullTurn(static_cast<double>(radians));
        case 1: return static_cast<double>(radians);
        default: return wrapConstant_;
    }
}

double FuzzHost::GetDistanceBetween(const WorldPosition* a, const WorldPosition* b) {
    const double distance = HorizontalDistance(*a, *b);
    return distanceMode_ == 0 ? distance : distance_;
}

Attitude FuzzHost::GetAttitudeToward(const WorldPosition* from, const WorldPosition* to) {
    if (attitudeToward_.mode == 1)
        return {attitudeToward_.values[0], attitudeToward_.values[1], attitudeToward_.values[2]};
    const double heading = kit::WrapToFullTurn(std::atan2(to->second - from->second, to->first - from->first));
    const double pitch = std::atan2(to->altitude - from->altitude, HorizontalDistance(*from, *to));
    return {pitch, heading, 0.0};
}

void FuzzHost::DrawNoticeText(const char* text, std::int32_t) {
    CheckText("DrawNoticeText", text, kLongestText);
    if (StartsWith(text, "GLIDER #") && std::strstr(text, "ATTACHED") != nullptr) {
        ++milestones_.attached;
        hookBusy_ = true;
    } else if (std::strcmp(text, "GLIDER DETACHED") == 0) {
        ++milestones_.released;
        hookBusy_ = false;
    } else if (StartsWith(text, "STOPPED !")) {
        ++milestones_.rollingNotices;
        if (std::strcmp(text, "STOPPED ! 0.00") == 0) ++milestones_.stopped;
    }
}

TimeOfDayRecord FuzzHost::GetSimTimeOfDay() {
    const TimeOfDayRecord now = timeOfDay_;
    timeOfDay_.seconds = WrappingAdd(timeOfDay_.seconds, timeOfDayStep_);
    return now;
}

void* FuzzHost::AllocHostBlock(std::int32_t size) {
    if (size <= 0 || size > kLargestBlock) Fail("AllocHostBlock", "size %d", size);
    if (hostBlocksFail_) return nullptr;
    Block block;
    block.size = size;
    block.storage = std::make_unique<unsigned char[]>(static_cast<std::size_t>(size));
    std::memset(block.storage.get(), kFreshByte, static_cast<std::size_t>(size));
    blocks_.push_back(std::move(block));
    return blocks_.back().storage.get();
}

void FuzzHost::FreeHostBlock(void* blockOrNull) {
    if (blockOrNull == nullptr) return;
    const auto found = std::find_if(blocks_.begin(), blocks_.end(),
                                    [blockOrNull](const Block& block) { return block.storage.get() == blockOrNull; });
    if (found == blocks_.end()) Fail("FreeHostBlock", "%p is no live host block", blockOrNull);
    blocks_.erase(found);
}

// --- Keys, windows, menus ----------------------------------------------------

void FuzzHost::GetKeyBinding(Tag command, std::int32_t* first, std::int32_t* second) {
    if (command != tags::kAttachCommand && command != tags::kDetachCommand) {
        Fail("GetKeyBinding", "unknown command 0x%08x", command);
    }
    const std::size_t index = command == tags::kAttachCommand ? 0 : 1;
    if (!writeBinding_[index]) return;
    *first = bindings_[index][0];
    *second = bindings_[index][1];
}

void FuzzHost::BindKeyCommand(Tag command, const char* label, std::int32_t first, std::int32_t second) {
    CheckText("BindKeyCommand", label, kLongestText);
    if (command != tags::kAttachCommand && command != tags::kDetachCommand) {
        Fail("BindKeyCommand", "unknown command 0x%08x", command);
    }
    const std::size_t index = command == tags::kAttachCommand ? 0 : 1;
    bindings_[index][0] = first;
    bindings_[index][1] = second;
}

void FuzzHost::CreateWindowFromFile(Tag, const char* file, PluginObject* owner) {
    CheckText("CreateWindowFromFile", file, kLongestText);
    if (!IsPluginObject(owner))
        Fail("CreateWindowFromFile", "owner %p is no plug-in object", static_cast<void*>(owner));
    windowExists_ = true;
}

std::int32_t FuzzHost::IsWindowOpen(Tag) {
    switch (windowMode_) {
        case 0: return windowExists_ ? 1 : 0;
        case 1: return 0;
        default: return 1;
    }
}

void FuzzHost::AddMenu(std::int32_t, Tag, Tag, const char* title) { CheckText("AddMenu", title, kLongestText); }

void FuzzHost::AddMenuItem(std::int32_t, Tag, Tag, Tag, const char* title) {
    CheckText("AddMenuItem", title, kLongestText);
}

void FuzzHost::AddPopupItem(Tag, Tag, Tag, const char* text) { CheckText("AddPopupItem", text, kHostTextSize - 1); }

void FuzzHost::GetPopupSelectionText(Tag, Tag, char* buffer) { WriteText(popupSelection_, buffer, kHostTextSize); }

void FuzzHost::GetDistanceToNamedObject(const char* name, const WorldPosition* from, float* out) {
    CheckText("GetDistanceToNamedObject", name, kLongestName);
    const WorldPosition position = *from;
    if (namedDistanceMode_ == 1) *out = namedDistance_;
    if (namedDistanceMode_ != 0) return;
    const auto last = liveRefs_.begin() + static_cast<std::ptrdiff_t>(liveObjects_);
    const auto named = std::find_if(liveRefs_.begin(), last,
                                    [name](const LiveRef& live) { return live.sim->name == name; });
    if (named == last) return;
    *out = static_cast<float>(std::min(HorizontalDistance(position, named->sim->position), 1e30));
}

void FuzzHost::UnknownService(std::size_t slot) { Fail("UnknownService", "slot %zu is outside the contract", slot); }

}  // namespace thermix::fuzz
