#include "frame_states.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "kit/bounded_text.h"
#include "kit/plugin_exports.h"
#include "kit/quiet_host.h"
#include "thermix/service_table.h"

#ifndef THERMIX_PLUGIN_PATH
#error "THERMIX_PLUGIN_PATH is set by the build"
#endif

namespace thermix::bench {
namespace {

constexpr double kUnreachableBearing = 10.0;  // beyond 2 pi: the glider never settles on it
constexpr double kReachableBearing = 1.0;
constexpr float kFlyingHeight = 500.0f;
constexpr WorldPosition kEveryonesPosition{3000.0, 500.0, 500.0};  // below the circuit height
constexpr double kFarAway = 1000.0;                                // beyond the final-approach and separation distances
constexpr std::int32_t kClockJump = 100;                           // seconds: longer than any hold
constexpr std::int32_t kKey = 14;
constexpr std::int32_t kAttach = 0;
constexpr std::int32_t kDetach = 1;
constexpr std::int32_t kGliders = 3;
constexpr std::size_t kRollingFrames = 400;  // a roll from cruise speed lasts over 500 frames
constexpr int kMostSettlingFrames = 5000;

[[noreturn]] void Fail(const char* what, const char* detail) {
    std::fprintf(stderr, "frame states: %s: %s\n", what, detail);
    std::abort();
}

// The quiet host with the few answers that hold the fleet in a state: the
// position, height, bearing and distances every glider sees, the keys, the
// popup line and three host objects; the calls that tell the states apart
// are counted.
struct SteadyStateHost : kit::QuietHost {
    double bearing = kReachableBearing;
    float height = kFlyingHeight;
    std::int32_t seconds = 0;
    int positionSets = 0;
    int attitudeSets = 0;
    int notices = 0;

    static constexpr std::size_t kObjectSize = 64;
    alignas(8) unsigned char objects[kGliders][kObjectSize] = {};
    bool objectInUse[kGliders] = {};
    PluginObject pluginObject{};
    alignas(8) unsigned char block[72] = {};

    PluginObject* NewPluginObject(std::int32_t) { return &pluginObject; }
    void* CreateSimObject(const char*, std::int32_t) {
        for (int i = 0; i < kGliders; ++i) {
            if (objectInUse[i]) continue;
            objectInUse[i] = true;
            return objects[i];
        }
        Fail("CreateSimObject", "more than three host objects");
    }
    // The contract's signature: a host member takes exactly it.
    // cppcheck-suppress constParameter
    void DestroySimObject(void* hostObject) {
        for (int i = 0; i < kGliders; ++i) {
            if (objects[i] == hostObject) objectInUse[i] = false;
        }
    }
    void GetObjectPosition(HostRef*, WorldPosition* out) { *out = kEveryonesPosition; }
    void SetObjectPosition(HostRef*, const WorldPosition*) { ++positionSets; }
    void SetObjectAttitude(HostRef*, const Attitude*) { ++attitudeSets; }
    void GetObjectTypeName(HostRef*, char* buffer, std::int32_t size) {
        kit::WriteBoundedText("ZI-19-REV", buffer, static_cast<std::size_t>(size), kit::TextEnd::kCutToFit);
    }
    void GetObjectHeightAboveGround(HostRef*, float* out) { *out = height; }
    void GetObjectSizeFactor(HostRef*, float* out) { *out = 1.0f; }
    void GetObjectStatus(HostRef*, std::int32_t* out) { *out = 0; }
    // Angles as they come: no work for the host.
    double WrapHeading(float radians) { return static_cast<double>(radians); }
    double WrapAngle(float radians) { return static_cast<double>(radians); }
    double GetDistanceBetween(const WorldPosition*, const WorldPosition*) { return kFarAway; }
    Attitude GetAttitudeToward(const WorldPosition*, const WorldPosition*) { return {0.0, bearing, 0.0}; }
    void DrawNoticeText(const char*, std::int32_t) { ++notices; }
    TimeOfDayRecord GetSimTimeOfDay() { return {12, 0, seconds, 0}; }
    void* AllocHostBlock(std::int32_t) { return block; }
    void GetKeyBinding(Tag command, std::int32_t* first, std::int32_t* second) {
        *first = kKey;
        *second = command == tags::kAttachCommand ? kAttach : kDetach;
    }
    void GetPopupSelectionText(Tag, Tag, char* buffer) {
        kit::WriteBoundedText("- 3 gliders", buffer, kPopupTextSize, kit::TextEnd::kCutToFit);
    }
    void GetDistanceToNamedObject(const char*, const WorldPosition*, float* out) {
        *out = static_cast<float>(kFarAway);
    }
    void UnknownService(std::size_t) { Fail("UnknownService", "a slot outside the contract"); }
};

SteadyStateHost steadyHost;
void (*bracketEnter)() = nullptr;
void (*bracketLeave)() = nullptr;

template <class Call>
void Hook(Call call) {
    if (bracketEnter != nullptr) bracketEnter();
    call();
    if (bracketLeave != nullptr) bracketLeave();
}

PluginExports ResolveExports(const kit::SharedLibrary& library) {
    PluginExports exports;
    const std::vector<std::string> missing = kit::ResolveExports(library, exports);
    if (!missing.empty()) Fail(missing.front().c_str(), "not exported");
    return exports;
}

std::unique_ptr<kit::SharedLibrary> OpenPlugin() {
    std::string error;
    std::unique_ptr<kit::SharedLibrary> library = kit::SharedLibrary::Open(THERMIX_PLUGIN_PATH, error);
    if (library == nullptr) Fail(THERMIX_PLUGIN_PATH, error.c_str());
    return library;
}

}  // namespace

struct FrameStates::Calls {
    int positions = 0;
    int attitudes = 0;
    int notices = 0;
};

const char* StateName(FleetState state) {
    switch (state) {
        case FleetState::kParked: return "parked";
        case FleetState::kTowed: return "towed";
        case FleetState::kSteering: return "steering";
        case FleetState::kHolding: return "holding";
        case FleetState::kRolling: return "rolling";
        case FleetState::kStopped: return "stopped";
    }
    return "?";
}

std::optional<FleetState> StateNamed(std::string_view name) {
    const auto named = std::find_if(kAllStates.begin(), kAllStates.end(),
                                    [name](FleetState state) { return name == StateName(state); });
    if (named == kAllStates.end()) return std::nullopt;
    return *named;
}

FrameStates::FrameStates() : library_(OpenPlugin()) {
    static const HostServices table = ServiceTable<SteadyStateHost>::Build();
    ServiceTable<SteadyStateHost>::Bind(steadyHost);
    const PluginExports exports = ResolveExports(*library_);
    exports.DLLInitPrivate(&table, 1);
    exports.DLLInit(&hooks_, &info_, 0);
    Hook([this] { hooks_.onCreateMenus(); });
    Hook([this] { hooks_.onRegisterKeys(); });
    // "- 3 gliders" confirmed in the options window.
    Hook([this] { hooks_.onEventNotice(0, tags::kGliderWindow, tags::kOkButton, MakeTag("clik"), 0); });
}

FrameStates::~FrameStates() {
    library_.reset();
    ServiceTable<SteadyStateHost>::Unbind();
}

void FrameStates::SetHookBracket(void (*enter)(), void (*leave)()) {
    bracketEnter = enter;
    bracketLeave = leave;
}

std::size_t FrameStates::FramesItLasts(FleetState state) {
    return state == FleetState::kRolling ? kRollingFrames : static_cast<std::size_t>(-1);
}

void FrameStates::Frame() {
    Hook([this] { hooks_.onFrame(1.0f / 60.0f); });
}

void FrameStates::KeyPress(std::int32_t modifier) {
    Hook([this, modifier] { hooks_.onKeyPress(kKey, modifier); });
}

FrameStates::Calls FrameStates::FrameCounting() {
    steadyHost.positionSets = 0;
    steadyHost.attitudeSets = 0;
    steadyHost.notices = 0;
    Frame();
    return {steadyHost.positionSets, steadyHost.attitudeSets, steadyHost.notices};
}

void FrameStates::Require(bool reached, FleetState state, const char* what) const {
    if (!reached) Fail(StateName(state), what);
}

// Attach, one frame on the tow, release.
void FrameStates::ReleaseNextGlider() {
    KeyPress(kAttach);
    FrameCounting();
    FrameCounting();
    KeyPress(kDetach);
    const Calls release = FrameCounting();
    Require(release.notices == 1, FleetState::kSteering, "a towed glider was not released");
}

void FrameStates::Enter(FleetState state) {
    steadyHost.bearing = state == FleetState::kSteering ? kUnreachableBearing : kReachableBearing;
    steadyHost.height = kFlyingHeight;
    steadyHost.seconds = 0;
    // No attach request left from an earlier state, or the new fleet's
    // first glider would be hooked in its first frame.
    KeyPress(kDetach);
    Hook([this] { hooks_.onFleetReset(); });
    Require(FrameCounting().positions == kGliders, state, "three gliders were not spawned");
    if (state == FleetState::kParked) {
        const Calls parked = FrameCounting();
        Require(parked.positions == 0 && parked.attitudes == 0 && parked.notices == 0, state, "a glider moved");
        return;
    }
    if (state == FleetState::kTowed) {
        KeyPress(kAttach);
        Require(FrameCounting().notices == 1, state, "no glider was attached");
        const Calls towed = FrameCounting();
        Require(towed.positions == 1 && towed.notices == 0, state, "the towed glider was not followed");
        return;
    }
    for (int glider = 0; glider < kGliders; ++glider) ReleaseNextGlider();
    Calls frame = FrameCounting();
    if (state == FleetState::kSteering) {
        Require(frame.attitudes == kGliders && frame.positions == 0, state, "not every glider steers");
        return;
    }
    for (int i = 0; i < kMostSettlingFrames && frame.attitudes != 0; ++i) frame = FrameCounting();
    Require(frame.attitudes == 0, state, "the gliders did not settle on their heading");
    if (state == FleetState::kHolding) return;
    steadyHost.height = 0.0f;
    steadyHost.seconds += kClockJump;
    for (int i = 0; i < kMostSettlingFrames && frame.notices != kGliders; ++i) frame = FrameCounting();
    Require(frame.notices == kGliders && frame.attitudes == kGliders, state, "the gliders did not roll out");
    if (state == FleetState::kRolling) return;
    for (int i = 0; i < kMostSettlingFrames && frame.notices != 0; ++i) frame = FrameCounting();
    const Calls stopped = FrameCounting();
    Require(frame.notices == 0 && stopped.notices == 0 && stopped.attitudes == 0, state, "the gliders did not stop");
}

}  // namespace thermix::bench
