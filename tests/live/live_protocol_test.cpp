#include "live/live_protocol.h"

#include "live/live_state.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace simhost {
namespace {

ClientRequest Accepted(const std::string& text) {
    auto parsed = ParseClientMessage(text);
    if (const auto* error = std::get_if<ProtocolError>(&parsed)) {
        ADD_FAILURE() << text << " refused: " << error->code << ": " << error->detail;
        return SimRequest{};
    }
    return std::get<ClientRequest>(parsed);
}

TEST(LiveProtocol, ReadsEveryRequestWithItsFields) {
    const auto controls = std::get<ControlsRequest>(
        Accepted(R"({"type":"controls","version":1,"pitch":-0.25,"roll":1,"throttle":0.7,"wheel_brakes":true})"));
    EXPECT_EQ(controls.controls.pitch, -0.25);
    EXPECT_EQ(controls.controls.roll, 1.0);
    EXPECT_EQ(controls.controls.throttle, 0.7);
    EXPECT_TRUE(controls.controls.wheelBrakes);

    const auto menu = std::get<MenuAction>(
        std::get<UiRequest>(Accepted(R"({"type":"menu","version":1,"menu":"plug","item":"gldw"})")).action);
    EXPECT_EQ(menu.menu, "plug");
    EXPECT_EQ(menu.item, "gldw");
    const auto choice = std::get<PopupChoiceAction>(
        std::get<UiRequest>(
            Accepted(R"({"type":"choose","version":1,"window":"gldw","popup":"npop","line":"- 3 gliders"})"))
            .action);
    EXPECT_EQ(choice.line, "- 3 gliders");
    EXPECT_EQ(choice.popup, "npop");
    const auto press = std::get<ButtonAction>(
        std::get<UiRequest>(Accepted(R"({"type":"press","version":1,"window":"gldw","button":"okbt"})")).action);
    EXPECT_EQ(press.button, "okbt");
    const auto key = std::get<KeyAction>(
        std::get<UiRequest>(Accepted(R"({"type":"key","version":1,"key":"Shift+G"})")).action);
    EXPECT_EQ(key.command, "Shift+G");
    const auto bind = std::get<BindRequest>(
        Accepted(R"({"type":"bind","version":1,"command":"atch","key":"Ctrl+F2"})"));
    EXPECT_EQ(bind.command, "atch");
    EXPECT_EQ(bind.key, "Ctrl+F2");
    EXPECT_EQ(std::get<CloseWindowRequest>(Accepted(R"({"type":"close","version":1,"window":"gldw"})")).window, "gldw");

    struct SimCase {
        const char* text;
        SimCommand command;
        int speed;
    };
    for (const SimCase c :
         {SimCase{R"({"type":"sim","version":1,"command":"pause"})", SimCommand::kPause, 1},
          SimCase{R"({"type":"sim","version":1,"command":"speed","speed":4})", SimCommand::kSpeed, 4},
          SimCase{R"({"type":"sim","version":1,"command":"fleet_reset"})", SimCommand::kFleetReset, 1},
          SimCase{R"({"type":"sim","version":1,"command":"stop"})", SimCommand::kStop, 1}}) {
        const auto sim = std::get<SimRequest>(Accepted(c.text));
        EXPECT_EQ(sim.command, c.command) << c.text;
        EXPECT_EQ(sim.speed, c.speed) << c.text;
    }
}

TEST(LiveProtocol, RefusesEveryMalformedClassWithItsCode) {
    struct Case {
        std::string text;
        const char* code;
    };
    const Case cases[] = {
        {"not json", "malformed"},
        {"[1,2]", "malformed"},
        {R"({"type":"controls","version":1)", "malformed"},
        {R"({"type":"sim","command":"pause"})", "version"},
        {R"({"type":"sim","version":2,"command":"pause"})", "version"},
        {R"({"type":"sim","version":"1","command":"pause"})", "version"},
        {R"({"version":1})", "malformed"},
        {R"({"type":7,"version":1})", "malformed"},
        {R"({"type":"teleport","version":1})", "unknown_type"},
        {R"({"type":"controls","version":1,"pitch":1.5,"roll":0,"throttle":0,"wheel_brakes":false})", "bad_field"},
        {R"({"type":"controls","version":1,"pitch":0,"roll":0,"throttle":-0.1,"wheel_brakes":false})", "bad_field"},
        {R"({"type":"controls","version":1,"pitch":"up","roll":0,"throttle":0,"wheel_brakes":false})", "bad_field"},
        {R"({"type":"controls","version":1,"pitch":0,"roll":0,"throttle":1e400,"wheel_brakes":false})", "malformed"},
        {R"({"type":"controls","version":1,"pitch":0,"roll":0,"throttle":0})", "bad_field"},
        {R"({"type":"controls","version":1,"pitch":0,"roll":0,"throttle":0,"wheel_brakes":1})", "bad_field"},
        {R"({"type":"menu","version":1,"menu":"","item":"gldw"})", "bad_field"},
        {R"({"type":"menu","version":1,"menu":")" + std::string(65, 'x') + R"(","item":"gldw"})", "bad_field"},
        {R"({"type":"choose","version":1,"window":"toolong","popup":"npop","line":"x"})", "bad_field"},
        {R"({"type":"key","version":1,"key":"Hyper+Q"})", "bad_field"},
        {R"({"type":"bind","version":1,"command":"atch"})", "bad_field"},
        {R"({"type":"sim","version":1,"command":"explode"})", "bad_field"},
        {R"({"type":"sim","version":1,"command":"speed","speed":3})", "bad_field"},
        {R"({"type":"sim","version":1,"command":"speed"})", "bad_field"},
        // A key given twice: the parser would keep the last, silently.
        {R"({"type":"sim","version":1,"command":"pause","command":"stop"})", "malformed"},
        {R"({"type":"sim","type":"controls","version":1,"command":"pause"})", "malformed"},
        {R"({"type":"sim","version":1,"version":1,"command":"pause"})", "malformed"},
        {R"({"type":"sim","version":1,"command":"pause","x":{"a":1,"a":2}})", "malformed"},
    };
    for (const Case& c : cases) {
        const auto parsed = ParseClientMessage(c.text);
        const auto* error = std::get_if<ProtocolError>(&parsed);
        ASSERT_NE(error, nullptr) << c.text;
        EXPECT_EQ(error->code, c.code) << c.text << ": " << error->detail;
        EXPECT_FALSE(error->detail.empty());
    }
}

// What a refusal quotes of the client's text is short and shows control
// characters, however long the text sent: the replies and the log line do
// not grow with it, and a terminal gets no escape sequence.
TEST(LiveProtocol, AnErrorQuotesAtMostAFewBytesOfTheClientsTextAndNoControlCharacter) {
    const struct {
        std::string text;
        std::string quoted;
    } cases[] = {
        {R"({"type":")" + std::string(16000, 'x') + R"(","version":1})", "\"" + std::string(32, 'x') + "…\""},
        {R"({"type":"\u001b[2Jwarp","version":1})", "\"\\u001b[2Jwarp\""},
        {R"({"type":"sim","version":1,"command":"\nforged line"})", "\"\\u000aforged line\""},
        {R"({"type":"key","version":1,"key":")" + std::string(31, 'k') + R"(é"})", "\"" + std::string(31, 'k') + "…\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quoted);
        const auto parsed = ParseClientMessage(c.text);
        const auto* error = std::get_if<ProtocolError>(&parsed);
        ASSERT_NE(error, nullptr);
        EXPECT_NE(error->detail.find(c.quoted), std::string::npos) << error->detail;
        EXPECT_LT(error->detail.size(), 80u) << error->detail;
        for (const char ch : error->detail) EXPECT_GE(static_cast<unsigned char>(ch), 0x20) << error->detail;
    }
}

TEST(LiveProtocol, ARepeatedKeyIsNamedAndOnlyARepeatIsRefused) {
    const auto detail = [](const std::string& text) {
        const auto parsed = ParseClientMessage(text);
        const auto* error = std::get_if<ProtocolError>(&parsed);
        return error != nullptr ? error->detail : std::string("accepted");
    };
    EXPECT_EQ(detail(R"({"type":"sim","version":1,"command":"pause","command":"stop"})"), "\"command\" is given twice");
    EXPECT_EQ(detail(R"({"type":"sim","version":1,")" + std::string(100, 'k') + R"(":1,")" + std::string(100, 'k') +
                     R"(":2,"command":"pause"})"),
              "\"" + std::string(32, 'k') + "…\" is given twice");
    // The same key in two objects, or nested, is no repeat.
    EXPECT_EQ(detail(R"({"type":"sim","version":1,"command":"pause","x":{"command":1,"y":{"command":2}}})"),
              "accepted");
}

TEST(LiveProtocol, AnErrorMessageCarriesItsCodeAndDetail) {
    const auto message = nlohmann::json::parse(ErrorMessage({"bad_field", "\"pitch\" must lie in [-1, 1] \xff"}));
    EXPECT_EQ(message["type"], "error");
    EXPECT_EQ(message["version"], kLiveProtocolVersion);
    EXPECT_EQ(message["code"], "bad_field");
    // A byte that is no UTF-8 is replaced, so the message stays valid JSON text.
    EXPECT_EQ(message["detail"], "\"pitch\" must lie in [-1, 1] \xEF\xBF\xBD");
}

TEST(LiveProtocol, TheStoppedMessageNamesWhereTheOutputsGo) {
    const auto none = nlohmann::json::parse(StoppedMessage("interrupted", {}));
    EXPECT_EQ(none["type"], "stopped");
    EXPECT_EQ(none["reason"], "interrupted");
    EXPECT_EQ(none["outputs"], nlohmann::json::array());
    const auto some = nlohmann::json::parse(
        StoppedMessage("stopped from the page", {"/runs/replay.html", "/runs/igc"}));
    EXPECT_EQ(some["outputs"], (nlohmann::json{"/runs/replay.html", "/runs/igc"}));
}

}  // namespace
}  // namespace simhost
