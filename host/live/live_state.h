// What the live page is shown: the world's description once (the hello
// message) and its state after a frame (the state message). Positions are
// in feet east and north of the home airfield's reference point, altitudes
// in feet above the field, angles in degrees.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "observe/glider_tracker.h"
#include "record/flight_record.h"
#include "ui/ui_state.h"
#include "world/world.h"

namespace simhost {

// How the live run is going, besides the world.
struct LiveStatus {
    bool paused = false;
    int speed = 1;
    std::uint64_t lateFrames = 0;
    std::uint64_t droppedFrames = 0;
    bool handFlying = true;
    bool stalled = false;
    FlightControls controls;
    std::size_t brakeMessages = 0;
    std::optional<StartThreshold> threshold;  // once the first glider is parked
};

// The "world" member of the hello message: the airfield with its runways,
// the hills, the frame rate, the scenario's name.
std::string WorldDescription(const World& world, const std::string& scenarioName);

// {"type":"hello","version":1,"control":…,"world":…}
std::string HelloMessage(const std::string& worldDescription, bool control);

// {"type":"control","version":1,"control":…}: the client's part changed.
std::string ControlMessage(bool control);

// {"type":"state","version":1,…}
std::string StateMessage(World& world, const GliderTracker& tracker, const UiState& ui, const LiveStatus& status);

// {"type":"stopped","version":1,"reason":…,"outputs":[…]}: the run ended;
// `outputs` are the files and folders it writes as it ends.
std::string StoppedMessage(const std::string& reason, const std::vector<std::string>& outputs);

}  // namespace simhost
