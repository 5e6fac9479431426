/*
 * Holds each argument of a recorded service call twice, as text for comparison and as a typed
 * value for checks. The RecordedArg factories build both from the same input, and the typed
 * readers fetch the value back through ValueAt, which fails the test instead of throwing when the
 * argument is missing or of another kind. The free functions at the end reduce a list of calls to
 * names, texts, records or matching calls and keep the call order.
 */
#include "recorded_call.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <ostream>

namespace thermix::test {
namespace {

// Without a precision argument, to_chars yields the shortest digits that read back to the same
// value, whatever the locale. It writes no terminating zero, so result.ptr marks the end.
template <class Number>
std::string Shortest(Number value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// The stored alternative must match exactly, with no conversion: reading an integer argument
// through RealAt fails the test. The same holds for a null text, which is stored as a pointer and
// so is not a text to TextAt.
template <class Wanted>
Wanted ValueAt(const RecordedCall& call, std::size_t index, const char* kind) {
    if (index >= call.args.size()) {
        ADD_FAILURE() << call << " has no argument " << index;
        return Wanted{};
    }
    const Wanted* value = std::get_if<Wanted>(&call.args[index].value);
    if (value == nullptr) {
        ADD_FAILURE() << "argument " << index << " of " << call << " is not " << kind;
        return Wanted{};
    }
    return *value;
}

}  // namespace

// Takes the bytes from the highest down, so 0x76696577 reads as 'view'. A single unprintable byte
// turns the whole tag into hex, and tag 0 becomes 0x0.
std::string FormatTag(Tag tag) {
    std::string text = "'";
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = static_cast<char>((tag >> shift) & 0xFFu);
        // Bytes from 0x80 up fail this test whether char is signed (negative, below 0x20) or
        // unsigned (above 0x7E).
        if (c < 0x20 || c > 0x7E) {
            char hex[16];
            const auto result = std::to_chars(hex, hex + sizeof hex, tag, 16);
            return "0x" + std::string(hex, result.ptr);
        }
        text += c;
    }
    return text + "'";
}

std::string FormatReal(double value) { return Shortest(value); }
std::string FormatFloat(float value) { return Shortest(value); }

std::string FormatPosition(const WorldPosition& position) {
    return "(" + FormatReal(position.first) + ", " + FormatReal(position.second) + ", " +
           FormatReal(position.altitude) + ")";
}

std::string FormatAttitude(const Attitude& attitude) {
    return "(pitch " + FormatReal(attitude.pitch) + ", heading " + FormatReal(attitude.heading) + ", bank " +
           FormatReal(attitude.bank) + ")";
}

RecordedArg RecordedArg::Int(std::int64_t value) { return {Shortest(value), value}; }
// The TagValue wrapper gives tags an alternative of their own, so IntAt rejects a tag and TagAt
// rejects a plain integer.
RecordedArg RecordedArg::TagArg(Tag tag) { return {FormatTag(tag), TagValue{tag}}; }
RecordedArg RecordedArg::Real(double value) { return {FormatReal(value), value}; }
// The text is made before widening: 0.1f prints as 0.1, while the stored double is about
// 0.100000001. Compare RealAt with a float literal for such arguments.
RecordedArg RecordedArg::Float(float value) { return {FormatFloat(value), static_cast<double>(value)}; }

// A null pointer prints as null without quotes, so it differs from a text that reads "null".
RecordedArg RecordedArg::Text(const char* text) {
    if (text == nullptr) return {"null", static_cast<const void*>(nullptr)};
    return {"\"" + std::string(text) + "\"", std::string(text)};
}

RecordedArg RecordedArg::Pointer(const void* pointer, std::string name) { return {std::move(name), pointer}; }
RecordedArg RecordedArg::Out() { return {"out", std::monostate{}}; }

// The record is copied, so the call keeps the content it had even if the caller reuses the
// variable.
RecordedArg RecordedArg::Position(const WorldPosition* position) {
    if (position == nullptr) return {"null", static_cast<const void*>(nullptr)};
    return {FormatPosition(*position), *position};
}

RecordedArg RecordedArg::AttitudeArg(const Attitude* attitude) {
    if (attitude == nullptr) return {"null", static_cast<const void*>(nullptr)};
    return {FormatAttitude(*attitude), *attitude};
}

RecordedArg RecordedArg::Message(const HostMessage* message) {
    if (message == nullptr) return {"null", static_cast<const void*>(nullptr)};
    return {"{" + FormatTag(message->messageCode) + ", " + FormatTag(message->itemCode) + ", " +
                FormatReal(message->value) + ", " + FormatTag(message->qualifierCode) + "}",
            *message};
}

// A call without arguments prints as an empty pair of parentheses, as in GetSimTimeOfDay().
std::string RecordedCall::ToString() const {
    std::string text = service + "(";
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i != 0) text += ", ";
        text += args[i].text;
    }
    return text + ")";
}

std::int64_t RecordedCall::IntAt(std::size_t index) const { return ValueAt<std::int64_t>(*this, index, "an integer"); }
Tag RecordedCall::TagAt(std::size_t index) const { return ValueAt<TagValue>(*this, index, "a tag").tag; }
double RecordedCall::RealAt(std::size_t index) const { return ValueAt<double>(*this, index, "a floating value"); }
std::string RecordedCall::TextAt(std::size_t index) const { return ValueAt<std::string>(*this, index, "a text"); }
WorldPosition RecordedCall::PositionAt(std::size_t index) const {
    return ValueAt<WorldPosition>(*this, index, "a position");
}
Attitude RecordedCall::AttitudeAt(std::size_t index) const { return ValueAt<Attitude>(*this, index, "an attitude"); }
HostMessage RecordedCall::MessageAt(std::size_t index) const {
    return ValueAt<HostMessage>(*this, index, "a host message");
}

std::ostream& operator<<(std::ostream& out, const RecordedCall& call) { return out << call.ToString(); }

std::vector<std::string> NamesOf(const std::vector<RecordedCall>& calls) {
    std::vector<std::string> names;
    for (const RecordedCall& call : calls) names.push_back(call.service);
    return names;
}

std::vector<std::string> TextsOf(const std::vector<RecordedCall>& calls) {
    std::vector<std::string> texts;
    for (const RecordedCall& call : calls) texts.push_back(call.ToString());
    return texts;
}

// A notice with a null text fails the test in TextAt and adds an empty entry, so the list still
// has one entry per call.
std::vector<std::string> NoticesIn(const std::vector<RecordedCall>& calls) {
    std::vector<std::string> texts;
    for (const RecordedCall& call : calls) {
        if (call.service == "DrawNoticeText") texts.push_back(call.TextAt(0));
    }
    return texts;
}

std::vector<HostMessage> MessagesIn(const std::vector<RecordedCall>& calls) {
    std::vector<HostMessage> messages;
    for (const RecordedCall& call : calls) {
        if (call.service == "SendHostMessage") messages.push_back(call.MessageAt(0));
    }
    return messages;
}

std::vector<RecordedCall> Only(const std::vector<RecordedCall>& calls, std::string_view service) {
    std::vector<RecordedCall> selected;
    for (const RecordedCall& call : calls) {
        if (call.service == service) selected.push_back(call);
    }
    return selected;
}

// Compares the printed name, not the address, so "sim1" finds calls made with the object's start
// as well as those made with its reference. Texts and printable tags carry quotes and cannot match
// such a name by accident.
std::vector<RecordedCall> OnObject(const std::vector<RecordedCall>& calls, std::string_view object) {
    std::vector<RecordedCall> selected;
    for (const RecordedCall& call : calls) {
        if (!call.args.empty() && call.args[0].text == object) selected.push_back(call);
    }
    return selected;
}

}  // namespace thermix::test
