// The messages between simhost and the live page, JSON over the WebSocket.
// Every message is an object with "type" and "version"; host/README.md
// gives the schema. Parsing checks every field, so that only well-formed
// requests reach the world's thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "scenario/scenario.h"
#include "world/flight_model.h"

namespace simhost {

inline constexpr int kLiveProtocolVersion = 1;

// The stick, throttle and wheel brakes (the page sends them whenever they
// change).
struct ControlsRequest {
    FlightControls controls;
};

// What the user does in the host's own UI: a menu item, a popup line, a
// button, a key, as a scenario step would.
struct UiRequest {
    Action action;
};

// A new binding for a key command, through the host's key model.
struct BindRequest {
    std::string command;  // label or four-character tag
    std::string key;      // "Shift+G"
};

// The host's own Cancel of a window: it leaves the screen and the plug-in
// hears nothing (its OK was not pressed).
struct CloseWindowRequest {
    std::string window;  // the window's tag
};

enum class SimCommand { kPause, kResume, kSpeed, kReset, kFleetReset, kAutopilot, kStop };

struct SimRequest {
    SimCommand command = SimCommand::kPause;
    int speed = 1;  // for kSpeed: 1, 2 or 4
};

using ClientRequest = std::variant<ControlsRequest, UiRequest, BindRequest, CloseWindowRequest, SimRequest>;

// Why a message was refused: a code from a fixed list ("malformed",
// "version", "unknown_type", "bad_field", "too_large", "rate_limited",
// "read_only", "refused") and a readable detail.
struct ProtocolError {
    std::string code;
    std::string detail;
};

std::variant<ClientRequest, ProtocolError> ParseClientMessage(std::string_view text);

// A client's text as an error reply (and the log line) quotes it: at most
// kEchoedBytes of it, cut at a character's start and marked "…" when cut,
// with control characters written \u00XX, so that neither grows with what
// the client sent nor reaches a terminal raw.
inline constexpr std::size_t kEchoedBytes = 32;
std::string Echoed(std::string_view text);

// {"type":"error","version":1,"code":…,"detail":…}
std::string ErrorMessage(const ProtocolError& error);

}  // namespace simhost
