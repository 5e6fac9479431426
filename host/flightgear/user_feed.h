// The user's aircraft as FlightGear's multiplayer output reports it: every
// datagram is checked, those of any other callsign, replayed (not newer than
// the last) or beyond a frame's share are set aside, and each kind of bad
// input is counted and reported once.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "flightgear/mp_message.h"

namespace simhost::flightgear {

enum class InputKind {
    kMalformed,      // a decode problem (counted per problem as well)
    kOtherCallsign,  // a well-formed message from someone else
    kReplayed,       // not newer than the last message taken
    kFlooding,       // beyond the datagrams one frame reads
};

class UserFeed {
public:
    using Report = std::function<void(const std::string& text)>;
    UserFeed(std::string callsign, Report report);

    void Take(std::span<const std::uint8_t> datagram);
    void Flooded(std::size_t datagrams);

    // The newest message taken, once there is one; taking it clears the flag.
    bool HasNew() const { return fresh_; }
    const PositionMessage& Latest() {
        fresh_ = false;
        return latest_;
    }
    bool SeenAny() const { return taken_ > 0; }

    std::uint64_t Taken() const { return taken_; }
    std::uint64_t Count(InputKind kind) const { return kinds_[static_cast<std::size_t>(kind)]; }
    std::uint64_t Count(DecodeProblem problem) const { return problems_[static_cast<std::size_t>(problem)]; }

private:
    void Note(InputKind kind, const std::string& text);

    std::string callsign_;
    Report report_;
    PositionMessage latest_;
    bool fresh_ = false;
    std::uint64_t taken_ = 0;
    std::array<std::uint64_t, 4> kinds_{};
    std::array<std::uint64_t, kDecodeProblemKinds> problems_{};
};

}  // namespace simhost::flightgear
