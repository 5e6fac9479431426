// One plug-in's life in the host: start (service table, hooks, menus, keys),
// the hooks the runner calls, and stop.
#pragma once

#include <cstdint>

#include "services/plugin_library.h"
#include "services/protocol_monitor.h"
#include "services/world_host.h"
#include "thermix/plugin_abi.h"

namespace simhost {

class PluginSession {
public:
    PluginSession(const PluginLibrary& library, WorldHost& services, Timeline& timeline, ProtocolMonitor& monitor,
                  std::int32_t referenceNumber, std::uint32_t registrationValue);
    ~PluginSession();
    PluginSession(const PluginSession&) = delete;
    PluginSession& operator=(const PluginSession&) = delete;

    // DLLInitPrivate, DLLInit, the subsystem object, OnCreateMenus and
    // OnRegisterKeys.
    void Start();
    void Frame(float frameStep);
    void EventNotice(thermix::Tag owner, thermix::Tag control, thermix::Tag kind, thermix::Tag item);
    std::uint8_t KeyPress(std::int32_t first, std::int32_t second);
    void FleetReset();
    void ResetMessages();
    // Destroys the plug-in objects the host holds and calls DLLKill.
    void Stop();

    const thermix::PluginInfo& Info() const { return description_.info; }

private:
    // The host's description record, larger than the plug-in's part.
    struct Description {
        thermix::PluginInfo info;
        char hostPart[380];
    };

    void CheckHooks();
    void CreateSubsystemObjects();

    const PluginLibrary& library_;
    WorldHost& services_;
    Timeline& timeline_;
    ProtocolMonitor& monitor_;
    std::int32_t referenceNumber_;
    std::uint32_t registrationValue_;
    thermix::HostServices table_;
    thermix::PluginHooks hooks_;
    Description description_{};
    bool started_ = false;
    bool stopped_ = false;
};

}  // namespace simhost
