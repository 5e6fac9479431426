#include "flightgear/mp_message.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "flightgear/xdr.h"

namespace simhost::flightgear {
namespace {

// Where each field of a position message starts.
constexpr std::size_t kMagicAt = 0;
constexpr std::size_t kVersionAt = 4;
constexpr std::size_t kIdAt = 8;
constexpr std::size_t kLengthAt = 12;
constexpr std::size_t kRangeAt = 16;  // the requested range in nautical miles (once the reply address)
constexpr std::size_t kReplyPortAt = 20;
constexpr std::size_t kCallsignAt = 24;
constexpr std::size_t kModelAt = kHeaderBytes;
constexpr std::size_t kTimeAt = kModelAt + kModelBytes;
constexpr std::size_t kLagAt = kTimeAt + kDoubleBytes;
constexpr std::size_t kPositionAt = kLagAt + kDoubleBytes;
constexpr std::size_t kOrientationAt = kPositionAt + 3 * kDoubleBytes;
constexpr std::size_t kLinearVelocityAt = kOrientationAt + kVectorBytes;
constexpr std::size_t kAngularVelocityAt = kLinearVelocityAt + kVectorBytes;
constexpr std::size_t kLinearAccelerationAt = kAngularVelocityAt + kVectorBytes;
constexpr std::size_t kAngularAccelerationAt = kLinearAccelerationAt + kVectorBytes;
constexpr std::size_t kPaddingAt = kAngularAccelerationAt + kVectorBytes;
static_assert(kPaddingAt + kFloatBytes == kPositionBytes);
static_assert(kCallsignAt + kCallsignBytes == kHeaderBytes);

constexpr std::uint32_t kRequestedRangeNm = 100;

bool Printable(char c) { return c >= 0x20 && c < 0x7f; }

// A zero-terminated text in a fixed field: its characters, or false when it
// has no terminator or holds anything but printable ASCII.
bool ReadText(const std::uint8_t* at, std::size_t field, std::string& text) {
    const auto* begin = reinterpret_cast<const char*>(at);
    const auto* end = std::find(begin, begin + field, '\0');
    if (end == begin + field || !std::all_of(begin, end, Printable)) return false;
    text.assign(begin, end);
    return true;
}

bool ReadVector(const std::uint8_t* at, Vector3& vector) {
    for (std::size_t i = 0; i < 3; ++i) vector[i] = xdr::ReadFloat(at + kFloatBytes * i);
    return std::all_of(vector.begin(), vector.end(), [](double v) { return std::isfinite(v); });
}

void WriteText(std::uint8_t* at, std::size_t field, const std::string& text) {
    std::fill(at, at + field, std::uint8_t{0});
    std::copy(text.begin(), text.end(), at);
}

void WriteVector(std::uint8_t* at, const Vector3& vector) {
    for (std::size_t i = 0; i < 3; ++i) xdr::WriteFloat(at + kFloatBytes * i, static_cast<float>(vector[i]));
}

DecodeProblem CheckHeader(std::span<const std::uint8_t> datagram) {
    if (datagram.size() > kMaxMessageBytes) return DecodeProblem::kTooLong;
    if (datagram.size() < kHeaderBytes) return DecodeProblem::kTooShort;
    const std::uint8_t* at = datagram.data();
    if (xdr::ReadU32(at + kMagicAt) != kMagic) return DecodeProblem::kBadMagic;
    if (xdr::ReadU32(at + kVersionAt) != kProtocolVersion) return DecodeProblem::kBadVersion;
    if (xdr::ReadU32(at + kIdAt) != kPositionMessageId) return DecodeProblem::kNotPosition;
    const std::uint32_t length = xdr::ReadU32(at + kLengthAt);
    if (length != datagram.size())
        return length > datagram.size() ? DecodeProblem::kTooShort : DecodeProblem::kBadLength;
    if (length < kPositionBytes) return DecodeProblem::kTooShort;
    return DecodeProblem::kNone;
}

}  // namespace

std::string_view DecodeProblemText(DecodeProblem problem) {
    switch (problem) {
        case DecodeProblem::kNone: return "none";
        case DecodeProblem::kTooShort: return "shorter than a position message";
        case DecodeProblem::kTooLong: return "longer than 1,200 bytes";
        case DecodeProblem::kBadMagic: return "not a FlightGear message (magic)";
        case DecodeProblem::kBadVersion: return "another protocol version";
        case DecodeProblem::kBadLength: return "its length field disagrees with its size";
        case DecodeProblem::kNotPosition: return "not a position message";
        case DecodeProblem::kBadCallsign: return "a callsign that is empty, unterminated or not printable";
        case DecodeProblem::kBadModel: return "a model path that is unterminated or not printable";
        case DecodeProblem::kNotFinite: return "a number that is not finite";
    }
    return "unknown";
}

DecodeResult DecodePosition(std::span<const std::uint8_t> datagram) {
    DecodeResult result;
    result.problem = CheckHeader(datagram);
    if (result.problem != DecodeProblem::kNone) return result;
    const std::uint8_t* at = datagram.data();
    PositionMessage& message = result.message;
    if (!ReadText(at + kCallsignAt, kCallsignBytes, message.callsign) || message.callsign.empty()) {
        result.problem = DecodeProblem::kBadCallsign;
        return result;
    }
    if (!ReadText(at + kModelAt, kModelBytes, message.model)) {
        result.problem = DecodeProblem::kBadModel;
        return result;
    }
    message.time = xdr::ReadDouble(at + kTimeAt);
    message.lag = xdr::ReadDouble(at + kLagAt);
    for (std::size_t i = 0; i < 3; ++i) message.position[i] = xdr::ReadDouble(at + kPositionAt + kDoubleBytes * i);
    const bool finite = std::isfinite(message.time) && std::isfinite(message.lag) &&
                        std::all_of(message.position.begin(), message.position.end(),
                                    [](double v) { return std::isfinite(v); }) &&
                        ReadVector(at + kOrientationAt, message.orientation) &&
                        ReadVector(at + kLinearVelocityAt, message.linearVelocity) &&
                        ReadVector(at + kAngularVelocityAt, message.angularVelocity) &&
                        ReadVector(at + kLinearAccelerationAt, message.linearAcceleration) &&
                        ReadVector(at + kAngularAccelerationAt, message.angularAcceleration);
    if (!finite) {
        result.message = {};
        result.problem = DecodeProblem::kNotFinite;
    }
    return result;
}

std::size_t EncodePosition(const PositionMessage& message, std::span<std::uint8_t, kPositionBytes> out) {
    if (message.callsign.empty() || message.callsign.size() >= kCallsignBytes ||
        !std::all_of(message.callsign.begin(), message.callsign.end(), Printable)) {
        throw std::invalid_argument("a multiplayer callsign has 1 to 7 printable characters: '" + message.callsign +
                                    "'");
    }
    if (message.model.size() >= kModelBytes || !std::all_of(message.model.begin(), message.model.end(), Printable)) {
        throw std::invalid_argument("a multiplayer model path has at most 95 printable characters: '" + message.model +
                                    "'");
    }
    std::uint8_t* at = out.data();
    xdr::WriteU32(at + kMagicAt, kMagic);
    xdr::WriteU32(at + kVersionAt, kProtocolVersion);
    xdr::WriteU32(at + kIdAt, kPositionMessageId);
    xdr::WriteU32(at + kLengthAt, static_cast<std::uint32_t>(kPositionBytes));
    xdr::WriteU32(at + kRangeAt, kRequestedRangeNm);
    xdr::WriteU32(at + kReplyPortAt, 0);
    WriteText(at + kCallsignAt, kCallsignBytes, message.callsign);
    WriteText(at + kModelAt, kModelBytes, message.model);
    xdr::WriteDouble(at + kTimeAt, message.time);
    xdr::WriteDouble(at + kLagAt, message.lag);
    for (std::size_t i = 0; i < 3; ++i) xdr::WriteDouble(at + kPositionAt + kDoubleBytes * i, message.position[i]);
    WriteVector(at + kOrientationAt, message.orientation);
    WriteVector(at + kLinearVelocityAt, message.linearVelocity);
    WriteVector(at + kAngularVelocityAt, message.angularVelocity);
    WriteVector(at + kLinearAccelerationAt, message.linearAcceleration);
    WriteVector(at + kAngularAccelerationAt, message.angularAcceleration);
    xdr::WriteU32(at + kPaddingAt, 0);
    return kPositionBytes;
}

}  // namespace simhost::flightgear
