// The plug-in's side of the contract: its exported entry points and the
// record of hooks through which the host calls it.
//
// All functions are plain C functions in the platform's default C calling
// convention. Every hook runs on the host's thread, one call at a time.
//
// What a host must keep (the plug-in does not check it):
//   - DLLInitPrivate, with a full table of services, runs before DLLInit, and
//     DLLInit, with non-null hook and description records, before any hook;
//   - no hook is called after DLLKill, nor once the library is unloaded;
//   - an object handed to OnDestroyObject is one the plug-in handed back
//     from OnCreateObject (or null), and stays the host's to free.
// Within that, the plug-in survives a host that runs out of memory
// (NewPluginObject, CreateSimObject or AllocHostBlock answering null),
// destroys one object twice, hands it a runway list that cycles or writes
// no distance to an object it does not know.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "thermix/records.h"
#include "thermix/tags.h"

namespace thermix {

struct HostServices;
struct PluginHooks;

extern "C" {
// The hooks, one slot each of PluginHooks. The host calls each on its own
// thread, never two at a time; none may throw.

// The plug-in binds its key commands (GetKeyBinding, BindKeyCommand); called
// once, after OnCreateMenus.
using RegisterKeysHook = void (*)();
// The host's fleet is reset: the plug-in drops its gliders (and destroys
// their host objects) as for a count of zero.
using FleetResetHook = void (*)();
// The host is about to free a plug-in object it created through
// OnCreateObject; the plug-in frees what it stored in userData. Null is
// possible and ignored.
using DestroyObjectHook = void (*)(PluginObject* object);
// The host asks for an object of a registered (category, type): the plug-in
// writes a new plug-in object to *out, or leaves *out as it is for a pair
// it does not know. The host owns the object; the plug-in owns its userData.
using CreateObjectHook = void (*)(Tag category, Tag type, PluginObject** out);
// The host drops its queued messages; the plug-in clears its message record.
using ResetMessagesHook = void (*)();
// Once per simulation frame; frameStep in seconds (0 while paused). The
// plug-in's per-frame work: it must not allocate.
using FrameHook = void (*)(float frameStep);
// A menu, window or control event: `kind` says what happened ('slct' for a
// menu selection) to `item` of `control` in `owner`; the first value is the
// host's and unused.
using EventNoticeHook = void (*)(std::uint32_t unused, Tag owner, Tag control, Tag kind, Tag item);
// A key press as the host's (key, modifier) pair; non-zero when the plug-in
// handled it, so the host passes it on no further.
using KeyPressHook = std::uint8_t (*)(std::int32_t first, std::int32_t second);
// The plug-in adds its menus and items (AddMenu, AddMenuItem); called once,
// after DLLInit.
using CreateMenusHook = void (*)();
// A slot of the record that the plug-in leaves as the host passed it.
using UnusedHookSlot = void (*)();
}

// The plug-in's exported entry points, resolved by these plain names, in the
// order the host calls them on load (DLLKill last, before unloading):
//   X(name, short name, C signature); the entry's pointer type is <short name>Entry.
// DLLGetSDKVersion: the contract's version, kSdkVersion; a host refuses any
//   other.
// DLLInitPrivate: the plug-in copies the 547-slot table (the host's table may
//   change or go afterwards) and keeps the reference number; answers it.
// DLLGetReferenceNumber: the number DLLInitPrivate kept; 0 before.
// DLLInit: the plug-in fills its part of the description (the host's record
//   may be larger), writes its hooks, registers its object types with
//   registrationValue; answers 1.
// DLLKill: the last call before the host unloads the library.
#define THERMIX_PLUGIN_EXPORTS(X)                                                                            \
    X(DLLGetSDKVersion, GetSdkVersion, std::int32_t())                                                       \
    X(DLLInitPrivate, InitPrivate, std::int32_t(const HostServices* services, std::int32_t referenceNumber)) \
    X(DLLGetReferenceNumber, GetReferenceNumber, std::int32_t())                                             \
    X(DLLInit, Init, std::int32_t(PluginHooks* hooks, PluginInfo* info, std::uint32_t registrationValue))    \
    X(DLLKill, Kill, void())

extern "C" {
#define THERMIX_EXPORT_ENTRY_TYPE(name, shortName, signature) using shortName##Entry = std::add_pointer_t<signature>;
THERMIX_PLUGIN_EXPORTS(THERMIX_EXPORT_ENTRY_TYPE)
#undef THERMIX_EXPORT_ENTRY_TYPE
}

inline constexpr std::int32_t kSdkVersion = 200;

// A host's pointers to the five entry points, named as exported; null until
// resolved.
struct PluginExports {
#define THERMIX_EXPORT_MEMBER(name, shortName, signature) shortName##Entry name = nullptr;
    THERMIX_PLUGIN_EXPORTS(THERMIX_EXPORT_MEMBER)
#undef THERMIX_EXPORT_MEMBER
};

// Calls resolve(name, entry) once per export, in the list's order: `name` is
// the exported name, `entry` the member of `exports` to store the address in
// (the resolver casts to the entry's type, decltype(entry)).
template <class Resolver>
void ForEachExport(PluginExports& exports, Resolver&& resolve) {
#define THERMIX_RESOLVE_EXPORT(name, shortName, signature) resolve(#name, exports.name);
    THERMIX_PLUGIN_EXPORTS(THERMIX_RESOLVE_EXPORT)
#undef THERMIX_RESOLVE_EXPORT
}

// The host's record of hooks: pointer-sized slots. The plug-in writes the
// nine named slots and leaves every other slot as the host passed it.
struct PluginHooks {
    static constexpr std::size_t kSlotCount = 52;

    RegisterKeysHook onRegisterKeys;    // slot 0
    FleetResetHook onFleetReset;        // slot 1
    DestroyObjectHook onDestroyObject;  // slot 2
    UnusedHookSlot unused3;             // slot 3
    CreateObjectHook onCreateObject;    // slot 4
    ResetMessagesHook onResetMessages;  // slot 5
    FrameHook onFrame;                  // slot 6
    UnusedHookSlot unused7To45[39];     // slots 7 to 45
    EventNoticeHook onEventNotice;      // slot 46
    UnusedHookSlot unused47To49[3];     // slots 47 to 49
    KeyPressHook onKeyPress;            // slot 50
    CreateMenusHook onCreateMenus;      // slot 51
};

inline constexpr std::size_t kHookSlotSize = sizeof(void*);
static_assert(sizeof(PluginHooks) == PluginHooks::kSlotCount * kHookSlotSize);
static_assert(offsetof(PluginHooks, onFleetReset) == 1 * kHookSlotSize);
static_assert(offsetof(PluginHooks, onDestroyObject) == 2 * kHookSlotSize);
static_assert(offsetof(PluginHooks, onCreateObject) == 4 * kHookSlotSize);
static_assert(offsetof(PluginHooks, onResetMessages) == 5 * kHookSlotSize);
static_assert(offsetof(PluginHooks, onFrame) == 6 * kHookSlotSize);
static_assert(offsetof(PluginHooks, onEventNotice) == 46 * kHookSlotSize);
static_assert(offsetof(PluginHooks, onKeyPress) == 50 * kHookSlotSize);
static_assert(offsetof(PluginHooks, onCreateMenus) == 51 * kHookSlotSize);
static_assert(!kPointersAre32Bit || offsetof(PluginHooks, onEventNotice) == 0xB8);
static_assert(!kPointersAre32Bit || offsetof(PluginHooks, onKeyPress) == 0xC8);
static_assert(!kPointersAre32Bit || offsetof(PluginHooks, onCreateMenus) == 0xCC);

}  // namespace thermix
