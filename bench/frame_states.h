// Three gliders brought into one state and held there, for measuring what a
// frame costs the plug-in in that state.
//
// FrameStates loads libthermix.so as a host does and answers it with
// SteadyStateHost (frame_states.cpp): the kit's quiet host, whose services do
// no work, with a few constant answers of its own. The constants are
// chosen so that every state lasts: the gliders fly the circuit toward a
// bearing that is either out of reach (they steer in every frame) or
// reachable (they reach it and hold, the clock standing still), and a
// height of 0 rolls them out once they decide again.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "kit/shared_library.h"
#include "thermix/plugin_abi.h"

namespace thermix::bench {

enum class FleetState {
    kParked,    // three gliders beside the threshold
    kTowed,     // one on the hook, followed every frame; two parked
    kSteering,  // three released, turning toward their bearing every frame
    kHolding,   // three released, holding their heading
    kRolling,   // three landed, rolling out
    kStopped,   // three landed and stopped
};

inline constexpr std::array<FleetState, 6> kAllStates = {FleetState::kParked,   FleetState::kTowed,
                                                         FleetState::kSteering, FleetState::kHolding,
                                                         FleetState::kRolling,  FleetState::kStopped};

const char* StateName(FleetState state);
std::optional<FleetState> StateNamed(std::string_view name);

class FrameStates {
public:
    // Loads the plug-in the build made (libthermix.so), initialises it and
    // sets up its menu and keys. Aborts with a message when it cannot.
    FrameStates();
    FrameStates(const FrameStates&) = delete;
    FrameStates& operator=(const FrameStates&) = delete;
    ~FrameStates();

    // Rebuilds the fleet and takes its three gliders into `state`; aborts
    // when the frames do not show that state.
    void Enter(FleetState state);

    // One OnFrame of 1/60 s.
    void Frame();

    // How many frames a state lasts after Enter: a rolling glider stops
    // after some hundred frames, every other state lasts for good.
    static std::size_t FramesItLasts(FleetState state);

    // Functions called just before and just after every hook call (null:
    // none), for counting what happens inside the plug-in.
    static void SetHookBracket(void (*enter)(), void (*leave)());

private:
    struct Calls;

    void KeyPress(std::int32_t modifier);
    void ReleaseNextGlider();
    Calls FrameCounting();
    void Require(bool reached, FleetState state, const char* what) const;

    std::unique_ptr<kit::SharedLibrary> library_;
    PluginHooks hooks_{};
    PluginInfo info_{};
};

}  // namespace thermix::bench
