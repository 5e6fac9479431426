#include "validator_cases.h"

#include <array>
#include <cstddef>
#include <string>

#include "heap_watch.h"
#include "plugin_session.h"
#include "validator_host.h"

namespace thermix::validator {
namespace {

constexpr int kCycles = 200;
constexpr int kRunwayBound = 4096;

std::string Violations(const ValidatorHost& host) {
    std::string text;
    for (const std::string& violation : host.Violations()) text += (text.empty() ? "" : "; ") + violation;
    return text;
}

std::string NotLoaded(const PluginSession& session) { return "cannot load the library: " + session.Error(); }

// NewPluginObject answers null: no object is created, the hooks hand the
// null back, allocate nothing for it and make no window with it; once the
// host has memory again, the window opens.
std::string NullPluginObject(const std::string& library) {
    PluginSession session(library);
    if (!session.Loaded()) return NotLoaded(session);
    ValidatorHost host;
    session.Start(host);
    host.pluginObjectsFail = true;
    const std::array<std::pair<Tag, Tag>, 2> kinds = {std::pair{tags::kWindowCategory, tags::kGliderWindow},
                                                      std::pair{tags::kSubsystem, tags::kSubsystemType}};
    for (const auto& [category, type] : kinds) {
        PluginObject sentinel{};
        PluginObject* object = &sentinel;
        session.Hooks().onCreateObject(category, type, &object);
        if (object != nullptr) return "OnCreateObject did not hand back the null NewPluginObject answered";
    }
    if (host.Calls(ServiceSlot::AllocHostBlock) != 0) return "a block was allocated for an object that does not exist";
    session.Hooks().onEventNotice(0, 0, tags::kPluginsMenu, tags::kSelectEvent, tags::kGliderWindow);
    if (host.Calls(ServiceSlot::CreateWindowFromFile) != 0) return "a window was made without an owner object";
    host.pluginObjectsFail = false;
    session.Hooks().onEventNotice(0, 0, tags::kPluginsMenu, tags::kSelectEvent, tags::kGliderWindow);
    if (host.Calls(ServiceSlot::CreateWindowFromFile) != 1)
        return "the window did not open once NewPluginObject worked again";
    return Violations(host);
}

// OnDestroyObject twice for the same object frees its block once.
std::string ObjectDestroyedTwice(const std::string& library) {
    PluginSession session(library);
    if (!session.Loaded()) return NotLoaded(session);
    ValidatorHost host;
    session.Start(host);
    PluginObject* object = nullptr;
    session.Hooks().onCreateObject(tags::kSubsystem, tags::kSubsystemType, &object);
    if (object == nullptr || host.LiveBlocks() != 1) return "OnCreateObject made no object with a block";
    session.Hooks().onDestroyObject(object);
    session.Hooks().onDestroyObject(object);
    if (host.LiveBlocks() != 0) return "the block was not freed";
    return Violations(host);
}

// A runway list that never ends: the walk stops after a bound, visiting
// (and asking the flight angle for) exactly that many records.
std::string EndlessRunwayList(const std::string& library) {
    PluginSession session(library);
    if (!session.Loaded()) return NotLoaded(session);
    std::array<RunwayRecord, 2> cycle{};
    for (RunwayRecord& runway : cycle) runway.kindCode = 1;
    cycle[0].next = &cycle[1];
    cycle[1].next = &cycle[0];
    ValidatorHost host;
    host.runways = cycle.data();
    session.Start(host);
    session.SelectGliders(1);
    session.Frames(1);
    if (host.Calls(ServiceSlot::GetUserFlightInfo) != kRunwayBound) {
        return "visited " + std::to_string(host.Calls(ServiceSlot::GetUserFlightInfo)) + " runways, not " +
               std::to_string(kRunwayBound);
    }
    return Violations(host);
}

// The follower's glider ahead has no host object, so the host writes no
// distance to it: the follower does not steer away from a position of
// zeros (where nobody is).
std::string FollowerWithoutGliderAhead(const std::string& library) {
    PluginSession session(library);
    if (!session.Loaded()) return NotLoaded(session);
    ValidatorHost host;
    host.failingCreation = 1;  // the first glider, "GLD1"
    session.Start(host);
    session.SelectGliders(2);
    session.Frames(1);
    session.LaunchNextGlider();  // the second glider: the first has no object
    session.Frames(60);
    if (host.Bearings().empty()) return "the released follower made no decision";
    for (const auto& [from, to] : host.Bearings()) {
        if (from.first == 0.0 && from.second == 0.0 && from.altitude == 0.0) {
            return "the follower steers away from a glider that does not exist";
        }
    }
    return Violations(host);
}

// Many whole lives of the library, each with three gliders: after each
// unload the library is gone from the process and, once the host has gone
// too, no block allocated while the plug-in ran is left.
std::string LoadAndUnloadCycles(const std::string& library) {
    for (int cycle = 1; cycle <= kCycles; ++cycle) {
        {
            PluginSession session(library);
            if (!session.Loaded()) return NotLoaded(session);
            ValidatorHost host;
            session.Start(host);
            session.SelectGliders(3);
            session.Frames(1);
            session.LaunchNextGlider();
            session.Frames(10);
            if (host.Calls(ServiceSlot::CreateSimObject) != 3) return "the session did not make three gliders";
            if (!session.KillAndUnload()) return "the library is still loaded after dlclose";
            const std::string violations = Violations(host);
            if (!violations.empty()) return violations;
        }
        if (WatchedBlocks() != 0) {
            return "after unload " + std::to_string(cycle) + " the library left " + std::to_string(WatchedBlocks()) +
                   " heap blocks behind";
        }
    }
    return {};
}

constexpr ValidatorCase kCases[] = {
    {"null-plugin-object", "NewPluginObject answers null", &NullPluginObject},
    {"object-destroyed-twice", "OnDestroyObject twice for one object", &ObjectDestroyedTwice},
    {"endless-runway-list", "a runway list that cycles", &EndlessRunwayList},
    {"follower-without-glider-ahead", "the glider ahead has no host object", &FollowerWithoutGliderAhead},
    {"load-and-unload-cycles", "200 loads, sessions with three gliders and unloads", &LoadAndUnloadCycles},
};

}  // namespace

std::span<const ValidatorCase> Cases() { return kCases; }

}  // namespace thermix::validator
