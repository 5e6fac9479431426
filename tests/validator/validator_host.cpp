#include "validator_host.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

namespace thermix::validator {
namespace {

constexpr std::uint32_t kUserRecord[3] = {0x55534552u, 0x76656869u, 0x636C6531u};
constexpr WorldPosition kUserPosition{0.0, 0.0, 1200.0};
constexpr std::size_t kSimObjectWords = 8;

double FullTurn(double radians) {
    const double turn = 2.0 * std::numbers::pi;
    const double wrapped = std::fmod(radians, turn);
    return wrapped < 0.0 ? wrapped + turn : wrapped;
}

double Horizontal(const WorldPosition& a, const WorldPosition& b) {
    return std::hypot(b.first - a.first, b.second - a.second);
}

}  // namespace

const HostServices& ValidatorHost::Table() {
    static const HostServices table = ServiceTable<ValidatorHost>::Build();
    return table;
}

int ValidatorHost::Calls(const std::string& service) const {
    const auto found = calls_.find(service);
    return found == calls_.end() ? 0 : found->second;
}

ValidatorHost::SimObject* ValidatorHost::Resolve(const char* service, const HostRef* object) {
    Count(service);
    for (const auto& sim : simObjects_) {
        if (reinterpret_cast<const unsigned char*>(sim->storage.get()) + kHostObjectRefOffset ==
            reinterpret_cast<const unsigned char*>(object)) {
            if (!sim->live) Violation(std::string(service) + ": reference of a destroyed object");
            return sim.get();
        }
    }
    if (object == nullptr || std::memcmp(object, kUserRecord, sizeof kUserRecord) != 0) {
        Violation(std::string(service) + ": unknown object reference");
    }
    return nullptr;
}

void ValidatorHost::UnknownService(std::size_t slot) {
    Violation("service slot " + std::to_string(slot) + " is outside the contract");
}

// --- Objects and blocks --------------------------------------------------------

PluginObject* ValidatorHost::NewPluginObject(std::int32_t) {
    Count("NewPluginObject");
    if (pluginObjectsFail) return nullptr;
    pluginObjects_.push_back(std::make_unique<PluginObject>());
    return pluginObjects_.back().get();
}

void* ValidatorHost::CreateSimObject(const char*, std::int32_t) {
    Count("CreateSimObject");
    if (Calls("CreateSimObject") == failingCreation) return nullptr;
    auto sim = std::make_unique<SimObject>();
    sim->storage = std::make_unique<std::uint64_t[]>(kSimObjectWords);
    simObjects_.push_back(std::move(sim));
    return simObjects_.back()->storage.get();
}

void ValidatorHost::DestroySimObject(void* hostObject) {
    Count("DestroySimObject");
    for (const auto& sim : simObjects_) {
        if (sim->storage.get() == hostObject && sim->live) {
            sim->live = false;
            return;
        }
    }
    Violation("DestroySimObject: no live host object");
}

void* ValidatorHost::AllocHostBlock(std::int32_t size) {
    Count("AllocHostBlock");
    blocks_.push_back(std::make_unique<unsigned char[]>(static_cast<std::size_t>(size)));
    liveBlocks_.insert(blocks_.back().get());
    return blocks_.back().get();
}

void ValidatorHost::FreeHostBlock(void* blockOrNull) {
    Count("FreeHostBlock");
    if (blockOrNull == nullptr) return;
    if (liveBlocks_.erase(blockOrNull) == 0) Violation("FreeHostBlock: a block that is not live (freed twice?)");
}

void ValidatorHost::RegisterPluginType(std::uint32_t, Tag, Tag) { Count("RegisterPluginType"); }

void ValidatorHost::SendHostMessage(HostMessage*) { Count("SendHostMessage"); }

// --- The world -----------------------------------------------------------------

std::int32_t ValidatorHost::FindAirportNear(const WorldPosition*, AirportRecord* out, std::int32_t*) {
    Count("FindAirportNear");
    if (runways == nullptr) return 0;
    out->firstRunway = const_cast<RunwayRecord*>(runways);  // NOLINT(cppcoreguidelines-pro-type-const-cast)
    return 1;
}

void ValidatorHost::GetUserVehicle(HostRef* out) {
    Count("GetUserVehicle");
    std::memcpy(out, kUserRecord, sizeof kUserRecord);
}

void ValidatorHost::GetObjectPosition(HostRef* object, WorldPosition* out) {
    const SimObject* sim = Resolve("GetObjectPosition", object);
    *out = sim != nullptr ? sim->position : kUserPosition;
}

void ValidatorHost::SetObjectPosition(HostRef* object, const WorldPosition* position) {
    if (SimObject* sim = Resolve("SetObjectPosition", object)) sim->position = *position;
}

void ValidatorHost::GetObjectAttitude(HostRef* object, Attitude* out) {
    const SimObject* sim = Resolve("GetObjectAttitude", object);
    *out = sim != nullptr ? sim->attitude : Attitude{};
}

void ValidatorHost::SetObjectAttitude(HostRef* object, const Attitude* attitude) {
    if (SimObject* sim = Resolve("SetObjectAttitude", object)) sim->attitude = *attitude;
}

void ValidatorHost::SetObjectSpeed(HostRef* object, const float*) { Resolve("SetObjectSpeed", object); }

void ValidatorHost::GetObjectTypeName(HostRef* object, char* buffer, std::int32_t size) {
    Resolve("GetObjectTypeName", object);
    if (size > 0) std::snprintf(buffer, static_cast<std::size_t>(size), "%s", "ZI-19-REV");
}

void ValidatorHost::SetObjectName(HostRef* object, const char* name) {
    if (SimObject* sim = Resolve("SetObjectName", object)) sim->name = name;
}

void ValidatorHost::SetObjectIdentity(HostRef* object, const char* name, const char*) {
    if (SimObject* sim = Resolve("SetObjectIdentity", object)) sim->name = name;
}

void ValidatorHost::GetObjectHeightAboveGround(HostRef* object, float* out) {
    const SimObject* sim = Resolve("GetObjectHeightAboveGround", object);
    const double altitude = sim != nullptr ? sim->position.altitude : kUserPosition.altitude;
    *out = altitude > 0.0 ? static_cast<float>(altitude) : 0.0f;
}

void ValidatorHost::GetObjectSizeFactor(HostRef* object, float* out) {
    Resolve("GetObjectSizeFactor", object);
    *out = 1.0f;
}

void ValidatorHost::GetObjectStatus(HostRef* object, std::int32_t* out) {
    Resolve("GetObjectStatus", object);
    *out = 0;
}

void ValidatorHost::ActivateSimObject(HostRef* object) { Resolve("ActivateSimObject", object); }

double ValidatorHost::GetGroundElevation(const WorldPosition*) {
    Count("GetGroundElevation");
    return 0.0;
}

void ValidatorHost::GetUserFlightInfo(FlightInfoRecord* out) {
    Count("GetUserFlightInfo");
    out->angleDegrees = 0;
}

double ValidatorHost::WrapHeading(float radians) {
    Count("WrapHeading");
    return FullTurn(static_cast<double>(radians));
}

double ValidatorHost::WrapAngle(float radians) {
    Count("WrapAngle");
    return FullTurn(static_cast<double>(radians));
}

double ValidatorHost::GetDistanceBetween(const WorldPosition* a, const WorldPosition* b) {
    Count("GetDistanceBetween");
    return Horizontal(*a, *b);
}

Attitude ValidatorHost::GetAttitudeToward(const WorldPosition* from, const WorldPosition* to) {
    Count("GetAttitudeToward");
    bearings_.emplace_back(*from, *to);
    return {0.0, FullTurn(std::atan2(to->second - from->second, to->first - from->first)), 0.0};
}

void ValidatorHost::GetDistanceToNamedObject(const char* name, const WorldPosition* from, float* out) {
    Count("GetDistanceToNamedObject");
    // A name the host does not know gets no answer at all.
    for (const auto& sim : simObjects_) {
        if (sim->live && sim->name == name) {
            *out = static_cast<float>(Horizontal(*from, sim->position));
            return;
        }
    }
}

TimeOfDayRecord ValidatorHost::GetSimTimeOfDay() {
    Count("GetSimTimeOfDay");
    const TimeOfDayRecord now = timeOfDay_;
    timeOfDay_.seconds = (timeOfDay_.seconds + 1) % 60;
    return now;
}

void ValidatorHost::DrawNoticeText(const char*, std::int32_t) { Count("DrawNoticeText"); }

// --- Keys, windows, menus ------------------------------------------------------

void ValidatorHost::GetKeyBinding(Tag command, std::int32_t* first, std::int32_t* second) {
    Count("GetKeyBinding");
    const auto binding = keyBindings_.find(command);
    *first = binding == keyBindings_.end() ? 0 : binding->second.first;
    *second = binding == keyBindings_.end() ? 0 : binding->second.second;
}

void ValidatorHost::BindKeyCommand(Tag command, const char*, std::int32_t first, std::int32_t second) {
    Count("BindKeyCommand");
    keyBindings_[command] = {first, second};
}

void ValidatorHost::AcknowledgeKeyCommand(Tag) { Count("AcknowledgeKeyCommand"); }

void ValidatorHost::CreateWindowFromFile(Tag window, const char*, PluginObject* owner) {
    Count("CreateWindowFromFile");
    if (owner == nullptr) Violation("CreateWindowFromFile: null owner");
    windows_.insert(window);
}

std::int32_t ValidatorHost::IsWindowOpen(Tag window) {
    Count("IsWindowOpen");
    return windows_.count(window) != 0 ? 1 : 0;
}

void ValidatorHost::AddMenu(std::int32_t, Tag, Tag, const char*) { Count("AddMenu"); }
void ValidatorHost::AddMenuItem(std::int32_t, Tag, Tag, Tag, const char*) { Count("AddMenuItem"); }
void ValidatorHost::SetMenuItemCheck(std::int32_t, Tag, Tag, Tag, std::int32_t) { Count("SetMenuItemCheck"); }
void ValidatorHost::AddPopupItem(Tag, Tag, Tag, const char*) { Count("AddPopupItem"); }
void ValidatorHost::ClearPopup(Tag, Tag) { Count("ClearPopup"); }

void ValidatorHost::GetPopupSelectionText(Tag, Tag, char* buffer) {
    Count("GetPopupSelectionText");
    std::snprintf(buffer, kPopupTextSize, "%s", popupSelection.c_str());
}

void ValidatorHost::FocusWindow(Tag) { Count("FocusWindow"); }
void ValidatorHost::CloseWindow(Tag) { Count("CloseWindow"); }

}  // namespace thermix::validator
