// One call of a host service as the recording host saw it: the service's
// name and its arguments, each as readable text and as a typed value.
//
// Texts are what a test compares most easily:
//     RegisterPluginType(3235774530, 'view', 'gldw')
//     SetObjectPosition(sim1, (0, 0, 100))
//     AllocHostBlock(72)
// Integers print in decimal, tags as 'abcd' (0x... when not printable),
// floats and doubles in their shortest exact form, texts quoted, records
// pointed to by input arguments by their content, output pointers as `out`,
// and pointers the host handed out by name: `user` (the user's vehicle
// reference), `simN` (the N-th host object, its start or its reference),
// `pobjN` (the N-th plug-in object), `blockN` (the N-th host block), `null`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "thermix/records.h"
#include "thermix/tags.h"

namespace thermix::test {

struct TagValue {
    Tag tag;
};

struct RecordedArg {
    using Value = std::variant<std::monostate, std::int64_t, TagValue, double, std::string, const void*, WorldPosition,
                               Attitude, HostMessage>;

    std::string text;  // as in the call's text
    Value value;       // monostate for output pointers

    static RecordedArg Int(std::int64_t value);
    static RecordedArg TagArg(Tag tag);
    static RecordedArg Real(double value);
    static RecordedArg Float(float value);  // printed as the float it is
    static RecordedArg Text(const char* text);
    static RecordedArg Pointer(const void* pointer, std::string name);
    static RecordedArg Out();
    static RecordedArg Position(const WorldPosition* position);
    static RecordedArg AttitudeArg(const Attitude* attitude);
    static RecordedArg Message(const HostMessage* message);
};

struct RecordedCall {
    std::string service;
    std::vector<RecordedArg> args;

    // "Service(arg, arg, ...)".
    std::string ToString() const;

    // Typed access to argument `index` (0 is the first). A missing argument
    // or one of another kind fails the test and yields a zero value.
    std::int64_t IntAt(std::size_t index) const;
    Tag TagAt(std::size_t index) const;
    double RealAt(std::size_t index) const;
    std::string TextAt(std::size_t index) const;
    WorldPosition PositionAt(std::size_t index) const;
    Attitude AttitudeAt(std::size_t index) const;
    HostMessage MessageAt(std::size_t index) const;
};

std::ostream& operator<<(std::ostream& out, const RecordedCall& call);

// Views of a recorded sequence, in call order: the service names, the call
// texts, the DrawNoticeText texts, the SendHostMessage records, the calls
// named `service`, and the calls on `object` (their first argument, a
// pointer named as in the texts: user, simN, ...).
std::vector<std::string> NamesOf(const std::vector<RecordedCall>& calls);
std::vector<std::string> TextsOf(const std::vector<RecordedCall>& calls);
std::vector<std::string> NoticesIn(const std::vector<RecordedCall>& calls);
std::vector<HostMessage> MessagesIn(const std::vector<RecordedCall>& calls);
std::vector<RecordedCall> Only(const std::vector<RecordedCall>& calls, std::string_view service);
std::vector<RecordedCall> OnObject(const std::vector<RecordedCall>& calls, std::string_view object);

// Readable forms shared by the recording and the tests' messages.
std::string FormatTag(Tag tag);
std::string FormatReal(double value);
std::string FormatFloat(float value);
std::string FormatPosition(const WorldPosition& position);
std::string FormatAttitude(const Attitude& attitude);

}  // namespace thermix::test
