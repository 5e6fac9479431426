// A scenario: the world to fly in, the user's aircraft, the autopilot
// programs, and a timeline of steps, each an action with its trigger.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "world/aircraft_performance.h"
#include "world/autopilot_legs.h"
#include "world/terrain.h"
#include "world/wind.h"

namespace simhost {

// Conditions a step can wait for.
struct TowHeightCondition {
    double feetAboveField = 0.0;  // reached when the tow aircraft is at least this high
};
struct AutopilotIdleCondition {};
struct GlidersReleasedCondition {
    int count = 0;
};
struct GlidersStoppedCondition {
    int count = 0;
};
using Condition =
    std::variant<TowHeightCondition, AutopilotIdleCondition, GlidersReleasedCondition, GlidersStoppedCondition>;

// Actions a step carries out.
struct MenuAction {
    std::string menu;  // title or tag
    std::string item;
};
struct PopupChoiceAction {
    std::string window;  // tag
    std::string popup;   // tag
    std::string line;    // text of the line, or the tag of the item
};
struct ButtonAction {
    std::string window;
    std::string button;  // tag or label
};
struct KeyAction {
    std::string command;  // a command label or tag, or a key such as "Shift+G"
};
struct FleetResetAction {};
struct MessageResetAction {};
struct AutopilotAction {
    std::string program;
};
using Action = std::variant<MenuAction, PopupChoiceAction, ButtonAction, KeyAction, FleetResetAction,
                            MessageResetAction, AutopilotAction>;

// A step waits until its trigger holds (checked from the moment the step
// before it ran), then runs its action.
struct Step {
    std::optional<double> at;  // seconds since the start
    double after = 0.0;        // seconds after the step before (or after the condition)
    std::optional<Condition> when;
    Action action;
    std::uint32_t line = 0;  // in the scenario file
};

// What a flight shows in its timeline, counted per event: the outcome a
// scenario is built for, as its [expect] table states it for the tests'
// pinned calendar time.
struct FlightOutcome {
    int attached = 0;             // "GLIDER #n ATTACHED" notices
    int released = 0;             // gliders released from the tow
    int touchedDown = 0;          // touchdowns after free flight
    int stoppedOnField = 0;       // gliders that stopped on the airfield
    int stoppedOffField = 0;      // ... and off it
    int modelsWithoutObject = 0;  // model files that gave the plug-in no object
    bool operator==(const FlightOutcome&) const = default;
};

struct Scenario {
    std::string file;
    std::string name;
    std::string description;

    // World.
    double startTimeOfDay = 14.0 * 3600.0;
    int framesPerSecond = 60;
    double timeLimitSeconds = 3600.0;
    std::string airfield;  // the home airfield's ident, known to the airfields the file was read against
    double airportSearchNauticalMiles = 10.0;
    std::vector<Hill> hills;
    WindSetup wind;  // calm unless [world] wind says otherwise
    bool endWhenGlidersStopped = true;
    std::set<std::string> withheldFiles;

    // The user's aircraft.
    std::string aircraftType = "ZI-19-REV";
    float sizeFactor = 0.1f;
    std::string startRunwayEnd;
    double startAlongFeet = 0.0;
    AircraftPerformance performance;

    std::map<std::string, std::vector<AutopilotLeg>> programs;
    std::vector<Step> steps;
    std::optional<FlightOutcome> expected;  // none: the file has no [expect]
};

// "when the tow aircraft is 2,000 ft above the field" and the like.
std::string DescribeCondition(const Condition& condition);
std::string DescribeAction(const Action& action);

}  // namespace simhost
