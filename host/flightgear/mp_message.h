// FlightGear's multiplayer messages, as they travel over UDP: XDR (every
// field big-endian, 4-byte aligned), a 32-byte header and, for a position
// message, the aircraft's model path, times, earth-centred position,
// orientation and velocities, followed by property values that this host
// neither needs nor sends.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace simhost::flightgear {

inline constexpr std::uint32_t kMagic = 0x46474653;            // "FGFS"
inline constexpr std::uint32_t kProtocolVersion = 0x00010001;  // 1.1
inline constexpr std::uint32_t kPositionMessageId = 7;
inline constexpr std::size_t kHeaderBytes = 32;
inline constexpr std::size_t kCallsignBytes = 8;  // with the terminator: at most 7 characters
inline constexpr std::size_t kModelBytes = 96;
// The header, the model path, two times, the position (3 doubles), five
// vectors of 3 floats (orientation, velocities, accelerations) and padding.
inline constexpr std::size_t kDoubleBytes = 8;
inline constexpr std::size_t kFloatBytes = 4;
inline constexpr std::size_t kVectorBytes = 3 * kFloatBytes;
inline constexpr std::size_t kPositionBytes = kHeaderBytes + kModelBytes + 2 * kDoubleBytes + 3 * kDoubleBytes +
                                              5 * kVectorBytes + kFloatBytes;
inline constexpr std::size_t kMaxMessageBytes = 1200;  // FlightGear's own limit
static_assert(kPositionBytes == 232, "header 32 + position part 200 bytes");

using Vector3 = std::array<double, 3>;

// One aircraft's position message. The orientation is the rotation of the
// body axes from the earth-centred frame, as an angle-axis vector (its
// length is the angle in radians).
struct PositionMessage {
    std::string callsign;  // 1 to 7 characters
    std::string model;     // at most 95 characters ("Aircraft/c172p/Models/c172p.xml")
    double time = 0.0;     // seconds, the sender's clock
    double lag = 0.0;
    Vector3 position{};             // metres, earth-centred earth-fixed
    Vector3 orientation{};          // angle-axis, radians
    Vector3 linearVelocity{};       // metres per second, body axes
    Vector3 angularVelocity{};      // radians per second, body axes
    Vector3 linearAcceleration{};   // metres per second², body axes
    Vector3 angularAcceleration{};  // radians per second², body axes
};

// Why a datagram was not taken as a position message.
enum class DecodeProblem {
    kNone,
    kTooShort,  // shorter than a header, or than its length says
    kTooLong,   // over the protocol's 1,200 bytes
    kBadMagic,
    kBadVersion,
    kBadLength,    // the header's length disagrees with the datagram
    kNotPosition,  // another kind of message (chat, the old ids)
    kBadCallsign,  // empty, unterminated or not printable
    kBadModel,     // unterminated or not printable
    kNotFinite,    // a time, coordinate or vector that is NaN or infinite
};
inline constexpr std::size_t kDecodeProblemKinds = 10;

std::string_view DecodeProblemText(DecodeProblem problem);

struct DecodeResult {
    DecodeProblem problem = DecodeProblem::kNone;
    PositionMessage message;  // filled only without a problem
};

// Checks every field of the datagram before it is believed.
DecodeResult DecodePosition(std::span<const std::uint8_t> datagram);

// The datagram for a message (kPositionBytes long, no properties); throws
// std::invalid_argument for a callsign or model that does not fit.
std::size_t EncodePosition(const PositionMessage& message, std::span<std::uint8_t, kPositionBytes> out);

}  // namespace simhost::flightgear
