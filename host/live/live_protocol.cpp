#include "live/live_protocol.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "common/visible_text.h"
#include "ui/key_names.h"

namespace simhost {
namespace {

using nlohmann::json;

// A field that is missing or has the wrong type or range.
struct FieldProblem {
    std::string detail;
};

const json& Field(const json& message, const char* name) {
    const auto found = message.find(name);
    if (found == message.end()) throw FieldProblem{fmt::format("\"{}\" is missing", name)};
    return *found;
}

std::string Text(const json& message, const char* name, std::size_t maxLength = 64) {
    const json& value = Field(message, name);
    if (!value.is_string()) throw FieldProblem{fmt::format("\"{}\" must be a string", name)};
    auto text = value.get<std::string>();
    if (text.empty() || text.size() > maxLength) {
        throw FieldProblem{fmt::format("\"{}\" must have 1 to {} characters", name, maxLength)};
    }
    return text;
}

double Number(const json& message, const char* name, double low, double high) {
    const json& value = Field(message, name);
    if (!value.is_number()) throw FieldProblem{fmt::format("\"{}\" must be a number", name)};
    const auto number = value.get<double>();
    if (!std::isfinite(number) || number < low || number > high) {
        throw FieldProblem{fmt::format("\"{}\" must lie in [{}, {}]", name, low, high)};
    }
    return number;
}

bool Flag(const json& message, const char* name) {
    const json& value = Field(message, name);
    if (!value.is_boolean()) throw FieldProblem{fmt::format("\"{}\" must be true or false", name)};
    return value.get<bool>();
}

ClientRequest ParseControls(const json& message) {
    FlightControls controls;
    controls.pitch = Number(message, "pitch", -1.0, 1.0);
    controls.roll = Number(message, "roll", -1.0, 1.0);
    controls.throttle = Number(message, "throttle", 0.0, 1.0);
    controls.wheelBrakes = Flag(message, "wheel_brakes");
    return ControlsRequest{controls};
}

std::string KeyText(const json& message, const char* name) {
    std::string key = Text(message, name);
    if (!ParseKeyChord(key)) throw FieldProblem{fmt::format(R"("{}": "{}" names no key)", name, Echoed(key))};
    return key;
}

ClientRequest ParseSim(const json& message) {
    static const std::pair<const char*, SimCommand> kCommands[] = {
        {"pause", SimCommand::kPause}, {"resume", SimCommand::kResume},          {"speed", SimCommand::kSpeed},
        {"reset", SimCommand::kReset}, {"fleet_reset", SimCommand::kFleetReset}, {"autopilot", SimCommand::kAutopilot},
        {"stop", SimCommand::kStop}};
    const std::string name = Text(message, "command");
    for (const auto& [text, command] : kCommands) {
        if (name != text) continue;
        SimRequest request{command, 1};
        if (command == SimCommand::kSpeed) {
            const double speed = Number(message, "speed", 1.0, 4.0);
            if (speed != 1.0 && speed != 2.0 && speed != 4.0) throw FieldProblem{R"("speed" must be 1, 2 or 4)"};
            request.speed = static_cast<int>(speed);
        }
        return request;
    }
    throw FieldProblem{fmt::format(R"("command": "{}" is no command)", Echoed(name))};
}

std::optional<ClientRequest> ParseByType(const std::string& type, const json& message) {
    if (type == "controls") return ParseControls(message);
    if (type == "menu") return UiRequest{MenuAction{Text(message, "menu"), Text(message, "item")}};
    if (type == "choose") {
        return UiRequest{
            PopupChoiceAction{Text(message, "window", 4), Text(message, "popup", 4), Text(message, "line")}};
    }
    if (type == "press") return UiRequest{ButtonAction{Text(message, "window", 4), Text(message, "button")}};
    if (type == "key") return UiRequest{KeyAction{KeyText(message, "key")}};
    if (type == "bind") return BindRequest{Text(message, "command"), KeyText(message, "key")};
    if (type == "close") return CloseWindowRequest{Text(message, "window", 4)};
    if (type == "sim") return ParseSim(message);
    return std::nullopt;
}

// Parses a message, noting the first key that an object gives twice: the
// parser keeps only the last of them, so such a message says two things at
// once and is refused.
json ParseNotingRepeatedKeys(std::string_view text, std::optional<std::string>& repeated) {
    std::vector<std::set<std::string>> openObjects;  // the keys of each object being read
    const json::parser_callback_t note = [&openObjects, &repeated](int /*depth*/, json::parse_event_t event,
                                                                   json& parsed) {
        if (event == json::parse_event_t::object_start) openObjects.emplace_back();
        if (event == json::parse_event_t::object_end && !openObjects.empty()) openObjects.pop_back();
        if (event == json::parse_event_t::key && !openObjects.empty() && !repeated &&
            !openObjects.back().insert(parsed.get<std::string>()).second) {
            repeated = parsed.get<std::string>();
        }
        return true;
    };
    return json::parse(text, note, false);
}

}  // namespace

std::variant<ClientRequest, ProtocolError> ParseClientMessage(std::string_view text) {
    std::optional<std::string> repeated;
    const json message = ParseNotingRepeatedKeys(text, repeated);
    if (message.is_discarded() || !message.is_object()) {
        return ProtocolError{"malformed", "a message is one JSON object"};
    }
    if (repeated) return ProtocolError{"malformed", fmt::format("\"{}\" is given twice", Echoed(*repeated))};
    const auto version = message.find("version");
    if (version == message.end() || !version->is_number_integer() || *version != kLiveProtocolVersion) {
        return ProtocolError{"version", fmt::format("\"version\" must be {}", kLiveProtocolVersion)};
    }
    const auto type = message.find("type");
    if (type == message.end() || !type->is_string()) return ProtocolError{"malformed", "\"type\" must be a string"};
    try {
        if (auto request = ParseByType(type->get<std::string>(), message)) return *std::move(request);
    } catch (const FieldProblem& problem) {
        return ProtocolError{"bad_field", problem.detail};
    }
    return ProtocolError{"unknown_type",
                         fmt::format("no message has the type \"{}\"", Echoed(type->get<std::string>()))};
}

std::string Echoed(std::string_view text) {
    const bool cut = text.size() > kEchoedBytes;
    std::size_t end = std::min(text.size(), kEchoedBytes);
    // Back to the first byte of a character (UTF-8 continuation bytes are 10xxxxxx).
    while (cut && end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0U) == 0x80U) --end;
    const std::string echoed = VisibleText(text.substr(0, end));
    return cut ? echoed + "…" : echoed;
}

std::string ErrorMessage(const ProtocolError& error) {
    return json{{"type", "error"}, {"version", kLiveProtocolVersion}, {"code", error.code}, {"detail", error.detail}}
        .dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace simhost
