// The live message fuzzer: any text, as a client of the live page's
// WebSocket may send it, through the decoder of the live protocol.
//
// The decoder must either refuse the text with a code of its fixed list and
// a detail (and the error reply built from them must be one JSON object
// with that code), or give a request whose every field lies within what the
// protocol allows. Anything else (a crash, a sanitizer report, an exception,
// a field out of its range) is a finding.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

#include "live/live_protocol.h"

namespace {

using namespace simhost;

void Check(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "thermix fuzz: live message check failed: %s\n", what);
    std::abort();
}

bool Within(double value, double low, double high) { return std::isfinite(value) && value >= low && value <= high; }

bool ShortText(const std::string& text, std::size_t most = 64) { return !text.empty() && text.size() <= most; }

void CheckAction(const Action& action) {
    if (const auto* menu = std::get_if<MenuAction>(&action)) {
        Check(ShortText(menu->menu) && ShortText(menu->item), "a menu request's texts");
    } else if (const auto* choice = std::get_if<PopupChoiceAction>(&action)) {
        Check(ShortText(choice->window, 4) && ShortText(choice->popup, 4) && ShortText(choice->line),
              "a choice's texts");
    } else if (const auto* button = std::get_if<ButtonAction>(&action)) {
        Check(ShortText(button->window, 4) && ShortText(button->button), "a button's texts");
    } else if (const auto* key = std::get_if<KeyAction>(&action)) {
        Check(ShortText(key->command), "a key's text");
    } else {
        Check(false, "a UI request of a kind the page cannot send");
    }
}

void CheckRequest(const ClientRequest& request) {
    if (const auto* controls = std::get_if<ControlsRequest>(&request)) {
        Check(Within(controls->controls.pitch, -1.0, 1.0) && Within(controls->controls.roll, -1.0, 1.0), "the stick");
        Check(Within(controls->controls.throttle, 0.0, 1.0), "the throttle");
    } else if (const auto* ui = std::get_if<UiRequest>(&request)) {
        CheckAction(ui->action);
    } else if (const auto* bind = std::get_if<BindRequest>(&request)) {
        Check(ShortText(bind->command) && ShortText(bind->key), "a binding's texts");
    } else if (const auto* sim = std::get_if<SimRequest>(&request)) {
        Check(sim->speed == 1 || sim->speed == 2 || sim->speed == 4, "a speed of 1, 2 or 4");
    }
}

void CheckError(const ProtocolError& error) {
    static const std::string_view kCodes[] = {"malformed", "version", "unknown_type", "bad_field"};
    bool known = false;
    for (const std::string_view code : kCodes) known = known || error.code == code;
    Check(known, "a refusal's code from the list");
    Check(!error.detail.empty(), "a refusal's detail");
    const auto reply = nlohmann::json::parse(ErrorMessage(error), nullptr, false);
    Check(reply.is_object() && reply.value("code", "") == error.code, "the error reply is JSON with its code");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto parsed = ParseClientMessage(text);
    if (const auto* request = std::get_if<ClientRequest>(&parsed)) CheckRequest(*request);
    if (const auto* error = std::get_if<ProtocolError>(&parsed)) CheckError(*error);
    return 0;
}
