// The validator's host: a plain, quiet host (the user's aircraft 1200 above
// flat ground at elevation 0, no airport unless one is set, every key bound
// as the plug-in binds it) that a case makes careless in one way at a time:
// plug-in objects it cannot create, a model that fails, a runway list that
// goes on for ever. It counts the calls it gets and writes down every call
// that breaks what it may expect (a block freed twice, a null owner, an
// unknown reference) as a violation, so a case can fail on it. Every service
// it does not answer itself answers as the kit's quiet host does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "kit/quiet_host.h"
#include "thermix/service_table.h"

namespace thermix::validator {

class ValidatorHost : public kit::QuietHost {
public:
    ValidatorHost() = default;
    ValidatorHost(const ValidatorHost&) = delete;
    ValidatorHost& operator=(const ValidatorHost&) = delete;
    ~ValidatorHost() = default;

    static const HostServices& Table();

    // --- How careless the host is -------------------------------------------
    bool pluginObjectsFail = false;         // NewPluginObject answers null
    int failingCreation = 0;                // this CreateSimObject call (1 = first) answers null
    const RunwayRecord* runways = nullptr;  // non-null: FindAirportNear finds an airport with these
    std::string popupSelection;             // what GetPopupSelectionText writes

    // --- What happened -------------------------------------------------------
    int Calls(ServiceSlot service) const;
    const std::vector<std::string>& Violations() const { return violations_; }
    std::size_t LiveBlocks() const { return liveBlocks_.size(); }
    // (from, to) of every GetAttitudeToward, in order.
    const std::vector<std::pair<WorldPosition, WorldPosition>>& Bearings() const { return bearings_; }

    // Counts every service call, whoever answers it.
    class CallScope {
    public:
        CallScope(ValidatorHost& host, ServiceSlot service) { ++host.calls_[service]; }
    };

    PluginObject* NewPluginObject(std::int32_t referenceNumber);
    void* CreateSimObject(const char* modelFile, std::int32_t referenceNumber);
    void DestroySimObject(void* hostObject);
    void* AllocHostBlock(std::int32_t size);
    void FreeHostBlock(void* blockOrNull);
    std::int32_t FindAirportNear(const WorldPosition* near, AirportRecord* out, std::int32_t* extra);
    void GetUserVehicle(HostRef* out);
    void GetObjectPosition(HostRef* object, WorldPosition* out);
    void SetObjectPosition(HostRef* object, const WorldPosition* position);
    void GetObjectAttitude(HostRef* object, Attitude* out);
    void SetObjectAttitude(HostRef* object, const Attitude* attitude);
    void SetObjectSpeed(HostRef* object, const float* speed);
    void GetObjectTypeName(HostRef* object, char* buffer, std::int32_t size);
    void SetObjectName(HostRef* object, const char* name);
    void SetObjectIdentity(HostRef* object, const char* name, const char* label);
    void GetObjectHeightAboveGround(HostRef* object, float* out);
    void GetObjectSizeFactor(HostRef* object, float* out);
    void GetObjectStatus(HostRef* object, std::int32_t* out);
    void ActivateSimObject(HostRef* object);
    double GetDistanceBetween(const WorldPosition* a, const WorldPosition* b);
    Attitude GetAttitudeToward(const WorldPosition* from, const WorldPosition* to);
    void GetDistanceToNamedObject(const char* name, const WorldPosition* from, float* out);
    TimeOfDayRecord GetSimTimeOfDay();
    void GetKeyBinding(Tag command, std::int32_t* first, std::int32_t* second);
    void BindKeyCommand(Tag command, const char* label, std::int32_t first, std::int32_t second);
    void CreateWindowFromFile(Tag window, const char* file, PluginObject* owner);
    std::int32_t IsWindowOpen(Tag window);
    void GetPopupSelectionText(Tag window, Tag popup, char* buffer);
    void UnknownService(std::size_t slot);

private:
    struct SimObject {
        std::unique_ptr<std::uint64_t[]> storage;
        std::string name;
        WorldPosition position{};
        Attitude attitude{};
        bool live = true;
    };

    void Violation(const std::string& text) { violations_.push_back(text); }
    // The object a reference names, or null for the user's aircraft; an
    // unknown reference is a violation.
    SimObject* Resolve(const char* service, const HostRef* object);

    std::map<ServiceSlot, int> calls_;
    std::vector<std::string> violations_;
    std::vector<std::unique_ptr<SimObject>> simObjects_;
    std::vector<std::unique_ptr<PluginObject>> pluginObjects_;
    std::set<const void*> liveBlocks_;
    std::vector<std::unique_ptr<unsigned char[]>> blocks_;
    std::map<Tag, std::pair<std::int32_t, std::int32_t>> keyBindings_;
    std::set<Tag> windows_;
    std::vector<std::pair<WorldPosition, WorldPosition>> bearings_;
    TimeOfDayRecord timeOfDay_{12, 0, 0, 0};
};

}  // namespace thermix::validator
