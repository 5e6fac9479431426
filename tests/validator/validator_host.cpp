#include "validator_host.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "kit/angle_wrap.h"

namespace thermix::validator {
namespace {

constexpr std::uint32_t kUserRecord[3] = {0x55534552u, 0x76656869u, 0x636C6531u};
constexpr WorldPosition kUserPosition{0.0, 0.0, 1200.0};
constexpr std::size_t kSimObjectWords = 8;

double Horizontal(const WorldPosition& a, const WorldPosition& b) {
    return std::hypot(b.first - a.first, b.second - a.second);
}

}  // namespace

const HostServices& ValidatorHost::Table() {
    static const HostServices table = ServiceTable<ValidatorHost>::Build();
    return table;
}

int ValidatorHost::Calls(ServiceSlot service) const {
    const auto found = calls_.find(service);
    return found == calls_.end() ? 0 : found->second;
}

ValidatorHost::SimObject* ValidatorHost::Resolve(const char* service, const HostRef* object) {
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
    if (pluginObjectsFail) return nullptr;
    pluginObjects_.push_back(std::make_unique<PluginObject>());
    return pluginObjects_.back().get();
}

void* ValidatorHost::CreateSimObject(const char*, std::int32_t) {
    if (Calls(ServiceSlot::CreateSimObject) == failingCreation) return nullptr;
    auto sim = std::make_unique<SimObject>();
    sim->storage = std::make_unique<std::uint64_t[]>(kSimObjectWords);
    simObjects_.push_back(std::move(sim));
    return simObjects_.back()->storage.get();
}

void ValidatorHost::DestroySimObject(void* hostObject) {
    for (const auto& sim : simObjects_) {
        if (sim->storage.get() == hostObject && sim->live) {
            sim->live = false;
            return;
        }
    }
    Violation("DestroySimObject: no live host object");
}

void* ValidatorHost::AllocHostBlock(std::int32_t size) {
    blocks_.push_back(std::make_unique<unsigned char[]>(static_cast<std::size_t>(size)));
    liveBlocks_.insert(blocks_.back().get());
    return blocks_.back().get();
}

void ValidatorHost::FreeHostBlock(void* blockOrNull) {
    if (blockOrNull == nullptr) return;
    if (liveBlocks_.erase(blockOrNull) == 0) Violation("FreeHostBlock: a block that is not live (freed twice?)");
}

// --- The world -----------------------------------------------------------------

std::int32_t ValidatorHost::FindAirportNear(const WorldPosition*, AirportRecord* out, std::int32_t*) {
    if (runways == nullptr) return 0;
    out->firstRunway = const_cast<RunwayRecord*>(runways);  // NOLINT(cppcoreguidelines-pro-type-const-cast)
    return 1;
}

void ValidatorHost::GetUserVehicle(HostRef* out) { std::memcpy(out, kUserRecord, sizeof kUserRecord); }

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

double ValidatorHost::GetDistanceBetween(const WorldPosition* a, const WorldPosition* b) { return Horizontal(*a, *b); }

Attitude ValidatorHost::GetAttitudeToward(const WorldPosition* from, const WorldPosition* to) {
    bearings_.emplace_back(*from, *to);
    return {0.0, kit::WrapToFullTurn(std::atan2(to->second - from->second, to->first - from->first)), 0.0};
}

void ValidatorHost::GetDistanceToNamedObject(const char* name, const WorldPosition* from, float* out) {
    // A name the host does not know gets no answer at all.
    for (const auto& sim : simObjects_) {
        if (sim->live && sim->name == name) {
            *out = static_cast<float>(Horizontal(*from, sim->position));
            return;
        }
    }
}

TimeOfDayRecord ValidatorHost::GetSimTimeOfDay() {
    const TimeOfDayRecord now = timeOfDay_;
    timeOfDay_.seconds = (timeOfDay_.seconds + 1) % 60;
    return now;
}

// --- Keys, windows, menus ------------------------------------------------------

void ValidatorHost::GetKeyBinding(Tag command, std::int32_t* first, std::int32_t* second) {
    const auto binding = keyBindings_.find(command);
    *first = binding == keyBindings_.end() ? 0 : binding->second.first;
    *second = binding == keyBindings_.end() ? 0 : binding->second.second;
}

void ValidatorHost::BindKeyCommand(Tag command, const char*, std::int32_t first, std::int32_t second) {
    keyBindings_[command] = {first, second};
}

void ValidatorHost::CreateWindowFromFile(Tag window, const char*, PluginObject* owner) {
    if (owner == nullptr) Violation("CreateWindowFromFile: null owner");
    windows_.insert(window);
}

std::int32_t ValidatorHost::IsWindowOpen(Tag window) { return windows_.count(window) != 0 ? 1 : 0; }

void ValidatorHost::GetPopupSelectionText(Tag, Tag, char* buffer) {
    std::snprintf(buffer, kPopupTextSize, "%s", popupSelection.c_str());
}

}  // namespace thermix::validator
