// simhost's host: the answer to every service of the contract, from the
// simulated world and the user interface, with every misuse reported to the
// protocol monitor. ServiceTable<WorldHost> turns it into the table of 547
// slots the plug-in receives.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "services/protocol_monitor.h"
#include "thermix/service_table.h"
#include "ui/ui_state.h"
#include "world/world.h"

namespace simhost {

using thermix::AirportRecord;
using thermix::FlightInfoRecord;
using thermix::HostMessage;
using thermix::HostRef;
using thermix::PluginObject;
using thermix::Tag;
using thermix::TimeOfDayRecord;

struct RegisteredType {
    Tag category;
    Tag type;
};

class WorldHost {
public:
    WorldHost(World& world, UiState& ui, Timeline& timeline, ProtocolMonitor& monitor, std::int32_t referenceNumber,
              std::uint32_t registrationValue);
    ~WorldHost();
    WorldHost(const WorldHost&) = delete;
    WorldHost& operator=(const WorldHost&) = delete;

    // Every service of the contract (service_table.h).
    THERMIX_HOST_SERVICE_MEMBERS

    // Any slot outside the contract.
    void UnknownService(std::size_t slot);

    // The plug-in objects the host owns, for destruction at the end.
    std::vector<PluginObject*> PluginObjects() const;
    // Forgets (and frees) a plug-in object after its destruction hook ran.
    void ReleasePluginObject(PluginObject* object);
    const std::vector<RegisteredType>& RegisteredTypes() const { return types_; }
    std::size_t BrakeMessageCount() const { return brakeMessages_; }
    // The flight starts again: no brake message yet.
    void RestartBrakeMessages() {
        brakeMessages_ = 0;
        lastBrake_ = kNoBrakeYet;
    }
    std::size_t LiveHostBlocks() const { return blocks_.size(); }

private:
    // The object a reference names, or null (reported) when it names none.
    SimObject* Resolve(const HostRef* reference, const char* service) {
        SimObject* object = world_.Objects().Resolve(reference);
        if (object == nullptr) ReportUnresolved(reference, service);
        return object;
    }
    // The text, or null (reported) for a null or unterminated text.
    const char* Text(const char* text, const char* service);
    // False (reported) for a null output or input pointer.
    bool Present(const void* pointer, const char* service, const char* what) {
        if (pointer == nullptr) ReportAbsent(service, what);
        return pointer != nullptr;
    }
    void NoteZeroArgument(std::int32_t zero, const char* service);
    // The reports of the checks above, out of their way: the services run
    // every frame, a report hardly ever.
    void ReportUnresolved(const HostRef* reference, const char* service);
    void ReportAbsent(const char* service, const char* what);

    World& world_;
    UiState& ui_;
    Timeline& timeline_;
    ProtocolMonitor& monitor_;
    std::int32_t referenceNumber_;
    std::uint32_t registrationValue_;
    std::vector<std::unique_ptr<PluginObject>> pluginObjects_;
    std::set<void*> blocks_;  // from AllocHostBlock, not yet freed
    std::vector<RegisteredType> types_;
    static constexpr double kNoBrakeYet = -1.0;
    std::size_t brakeMessages_ = 0;
    double lastBrake_ = kNoBrakeYet;
};

}  // namespace simhost
