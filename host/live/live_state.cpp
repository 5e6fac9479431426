#include "live/live_state.h"

#include <nlohmann/json.hpp>

#include "common/timeline.h"
#include "live/live_protocol.h"
#include "ui/key_names.h"
#include "ui/tag_text.h"
#include "world/geometry.h"

namespace simhost {
namespace {

using nlohmann::json;

constexpr double kKnotsPerFootPerSecond = 0.592484;
constexpr double kRadiansToDegrees = 180.0 / kPi;
// Below this height above the field a descending free glider is on its
// final approach.
constexpr double kFinalHeightFeet = 500.0;

// A heading for the page, in [0, 360): the world keeps turning past a full
// turn.
double HeadingDegrees(double radians) { return WrapTwoPi(radians) * kRadiansToDegrees; }

std::string Dump(const json& message) { return message.dump(-1, ' ', false, json::error_handler_t::replace); }

json Message(const char* type) { return json{{"type", type}, {"version", kLiveProtocolVersion}}; }

// East and north in feet from the airfield's reference point.
json PlacePoint(const World& world, const WorldPosition& position) {
    const WorldPosition& reference = world.Home().reference;
    return json::array({(position.second - reference.second) * kFeetPerArcSecond,
                        (position.first - reference.first) * kFeetPerArcSecond});
}

json RunwayEndJson(const World& world, const RunwayEnd& end) {
    return {{"name", end.name}, {"heading", end.headingDegrees}, {"threshold", PlacePoint(world, end.threshold)}};
}

const char* PhaseName(const GliderHistory& history, const SimObject& object, double heightAboveField) {
    switch (history.phase) {
        case GliderPhase::kParked: return "parked";
        case GliderPhase::kTowed: return "on tow";
        case GliderPhase::kFree:
            // Low and descending (pitch positive nose-down): on the way in.
            return history.airborne && heightAboveField < kFinalHeightFeet && object.attitude.pitch > 0.0 ? "on final"
                                                                                                          : "flying";
        case GliderPhase::kLanded: return "rolling";
        case GliderPhase::kStopped: return "stopped";
    }
    return "parked";
}

json PoseJson(const World& world, const SimObject& object) {
    return {{"id", object.id},
            {"at", PlacePoint(world, object.position)},
            {"altitude", object.position.altitude - world.Ground().FieldElevation()},
            {"height", object.heightAboveGround},
            {"heading", HeadingDegrees(object.attitude.heading)},
            {"pitch", object.attitude.pitch * kRadiansToDegrees},
            {"bank", object.attitude.bank * kRadiansToDegrees},
            {"speed", object.speed},
            {"on_ground", object.onGround}};
}

json TowJson(World& world, const LiveStatus& status) {
    TowAircraft& tow = world.Tow();
    json pose = PoseJson(world, tow.Object());
    pose["airspeed_kt"] = tow.Object().speed * kKnotsPerFootPerSecond;
    pose["vertical_speed_fpm"] = tow.VerticalSpeed() * 60.0;
    pose["throttle"] = status.controls.throttle;
    pose["wheel_brakes"] = status.controls.wheelBrakes;
    pose["brake"] = tow.Brake();
    pose["stalled"] = status.stalled;
    pose["type"] = tow.Object().typeName;
    return pose;
}

const GliderHistory* HistoryOf(const GliderTracker& tracker, std::uint32_t id) {
    for (const GliderHistory& history : tracker.Histories()) {
        if (history.objectId == id && !history.destroyed) return &history;
    }
    return nullptr;
}

json GlidersJson(World& world, const GliderTracker& tracker) {
    json gliders = json::array();
    world.Objects().ForEachModelObject([&](const SimObject& object) {
        const GliderHistory* history = HistoryOf(tracker, object.id);
        if (history == nullptr) return;
        json glider = PoseJson(world, object);
        glider["name"] = object.name;
        glider["model"] = object.modelFile;
        glider["colour"] = object.colour;
        glider["state"] = PhaseName(*history, object, object.position.altitude - world.Ground().FieldElevation());
        gliders.push_back(std::move(glider));
    });
    return gliders;
}

json MenusJson(const MenuBar& menus) {
    json list = json::array();
    for (const Menu& menu : menus.Menus()) {
        json items = json::array();
        for (const MenuItem& item : menu.items) {
            items.push_back({{"tag", TagText(item.tag)}, {"title", item.title}, {"checked", item.checked}});
        }
        list.push_back({{"tag", TagText(menu.tag)}, {"title", menu.title}, {"items", std::move(items)}});
    }
    return list;
}

json WindowsJson(const WindowManager& windows) {
    json list = json::array();
    for (const Window& window : windows.Windows()) {
        if (!window.onScreen) continue;
        json popups = json::array();
        for (const Popup& popup : window.popups) {
            json lines = json::array();
            for (const PopupLine& line : popup.lines) lines.push_back(line.text);
            json selected = popup.selected ? json(*popup.selected) : json(0);
            popups.push_back({{"tag", TagText(popup.tag)},
                              {"label", popup.label},
                              {"lines", std::move(lines)},
                              {"selected", std::move(selected)}});
        }
        json buttons = json::array();
        for (const ButtonTemplate& button : window.buttons) {
            buttons.push_back({{"tag", TagText(button.tag)}, {"label", button.label}});
        }
        list.push_back({{"tag", TagText(window.tag)},
                        {"title", window.title},
                        {"popups", std::move(popups)},
                        {"buttons", std::move(buttons)}});
    }
    return list;
}

json KeysJson(const KeyBindings& keys) {
    json list = json::array();
    for (const KeyCommand& command : keys.Commands()) {
        list.push_back({{"command", TagText(command.command)},
                        {"label", command.label},
                        {"key", command.binding == KeyChord{} ? "" : KeyChordName(command.binding)}});
    }
    return list;
}

json CircuitJson(const World& world, const std::optional<StartThreshold>& threshold) {
    if (!threshold) return nullptr;
    const CircuitPoints points = CircuitPointsOf(*threshold, {});
    return {{"threshold", PlacePoint(world, threshold->position)},
            {"heading", HeadingDegrees(threshold->heading)},
            {"aim", PlacePoint(world, points.aimPoint)},
            {"pattern_left", PlacePoint(world, points.leftPatternPoint)},
            {"pattern_right", PlacePoint(world, points.rightPatternPoint)}};
}

}  // namespace

std::string WorldDescription(const World& world, const std::string& scenarioName) {
    const Airfield& home = world.Home();
    json runways = json::array();
    for (const Runway& runway : home.runways) {
        runways.push_back(
            {{"name", runway.name},
             {"kind", runway.kindCode},
             {"ends", json::array({RunwayEndJson(world, runway.first), RunwayEndJson(world, runway.second)})}});
    }
    json hills = json::array();
    for (const Hill& hill : world.Ground().Hills()) {
        hills.push_back({{"at", PlacePoint(world, {hill.north, hill.east, 0.0})},
                         {"radius", hill.radiusFeet},
                         {"height", hill.heightFeet}});
    }
    return Dump({{"scenario", scenarioName},
                 {"airfield", {{"ident", home.ident}, {"name", home.name}, {"elevation", home.Elevation()}}},
                 {"runways", std::move(runways)},
                 {"hills", std::move(hills)},
                 {"frame_rate", world.Clock().FramesPerSecond()},
                 {"feet_per_arc_second", kFeetPerArcSecond}});
}

std::string HelloMessage(const std::string& worldDescription, bool control) {
    json message = Message("hello");
    message["control"] = control;
    message["world"] = json::parse(worldDescription);
    return Dump(message);
}

std::string ControlMessage(bool control) {
    json message = Message("control");
    message["control"] = control;
    return Dump(message);
}

std::string StateMessage(World& world, const GliderTracker& tracker, const UiState& ui, const LiveStatus& status) {
    const SimClock& clock = world.Clock();
    json message = Message("state");
    message["frame"] = clock.Frame();
    message["elapsed"] = clock.Elapsed();
    message["time_of_day"] = TimeOfDayText(clock.TimeOfDay());
    message["paused"] = status.paused;
    message["speed"] = status.speed;
    message["late_frames"] = status.lateFrames;
    message["dropped_frames"] = status.droppedFrames;
    message["hand_flying"] = status.handFlying;
    message["autopilot_idle"] = world.Pilot().Idle();
    message["brake_messages"] = status.brakeMessages;
    message["tow"] = TowJson(world, status);
    message["gliders"] = GlidersJson(world, tracker);
    message["circuit"] = CircuitJson(world, status.threshold);
    message["ui"] = {{"menus", MenusJson(ui.menus)},
                     {"windows", WindowsJson(ui.windows)},
                     {"notice", std::string(ui.notices.Current(clock.Elapsed()))},
                     {"keys", KeysJson(ui.keys)}};
    return Dump(message);
}

std::string StoppedMessage(const std::string& reason, const std::vector<std::string>& outputs) {
    json message = Message("stopped");
    message["reason"] = reason;
    message["outputs"] = outputs;
    return Dump(message);
}

}  // namespace simhost
