// The plug-in's side of the contract: its exported entry points and the
// record of hooks through which the host calls it.
//
// All functions are plain C functions in the platform's default C calling
// convention. Every hook runs on the host's thread, one call at a time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "thermix/records.h"
#include "thermix/tags.h"

namespace thermix {

struct HostServices;
struct PluginHooks;

extern "C" {
using RegisterKeysHook = void (*)();
using FleetResetHook = void (*)();
using DestroyObjectHook = void (*)(PluginObject* object);
using CreateObjectHook = void (*)(Tag category, Tag type, PluginObject** out);
using ResetMessagesHook = void (*)();
using FrameHook = void (*)(float frameStep);
using EventNoticeHook = void (*)(std::uint32_t unused, Tag owner, Tag control, Tag kind, Tag item);
using KeyPressHook = std::uint8_t (*)(std::int32_t first, std::int32_t second);
using CreateMenusHook = void (*)();
using UnusedHookSlot = void (*)();

// Exported entry points, resolved by these names.
using GetSdkVersionEntry = std::int32_t (*)();
using InitPrivateEntry = std::int32_t (*)(const HostServices* services, std::int32_t referenceNumber);
using GetReferenceNumberEntry = std::int32_t (*)();
using InitEntry = std::int32_t (*)(PluginHooks* hooks, PluginInfo* info, std::uint32_t registrationValue);
using KillEntry = void (*)();
}

inline constexpr std::int32_t kSdkVersion = 200;

namespace exports {
inline constexpr const char* kGetSdkVersion = "DLLGetSDKVersion";
inline constexpr const char* kInitPrivate = "DLLInitPrivate";
inline constexpr const char* kGetReferenceNumber = "DLLGetReferenceNumber";
inline constexpr const char* kInit = "DLLInit";
inline constexpr const char* kKill = "DLLKill";
}  // namespace exports

// The host's record of hooks: pointer-sized slots. The plug-in writes the
// nine named slots and leaves every other slot as the host passed it.
struct PluginHooks {
    static constexpr std::size_t kSlotCount = 52;

    RegisterKeysHook onRegisterKeys;     // slot 0
    FleetResetHook onFleetReset;         // slot 1
    DestroyObjectHook onDestroyObject;   // slot 2
    UnusedHookSlot unused3;              // slot 3
    CreateObjectHook onCreateObject;     // slot 4
    ResetMessagesHook onResetMessages;   // slot 5
    FrameHook onFrame;                   // slot 6
    UnusedHookSlot unused7To45[39];      // slots 7 to 45
    EventNoticeHook onEventNotice;       // slot 46
    UnusedHookSlot unused47To49[3];      // slots 47 to 49
    KeyPressHook onKeyPress;             // slot 50
    CreateMenusHook onCreateMenus;       // slot 51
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
