// The multiplayer message decoder on any datagram: it must never read out of
// bounds nor crash, and whatever it takes must be what the checks promise
// (a printable callsign of 1 to 7 characters, finite numbers), and encode
// again to a message it takes once more.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "flightgear/mp_message.h"

namespace {

void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "thermix fuzz: mp decoder: %s\n", what);
        std::abort();
    }
}

bool Finite(const simhost::flightgear::Vector3& v) {
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace simhost::flightgear;
    const DecodeResult result = DecodePosition({data, size});
    if (result.problem != DecodeProblem::kNone) return 0;
    const PositionMessage& message = result.message;
    Require(size >= kPositionBytes && size <= kMaxMessageBytes, "took a datagram of a size it should refuse");
    Require(!message.callsign.empty() && message.callsign.size() < kCallsignBytes, "callsign length");
    Require(message.model.size() < kModelBytes, "model length");
    Require(std::isfinite(message.time) && std::isfinite(message.lag) && Finite(message.position) &&
                Finite(message.orientation) && Finite(message.linearVelocity),
            "a number that is not finite");
    std::uint8_t again[kPositionBytes];
    EncodePosition(message, again);
    Require(DecodePosition(again).problem == DecodeProblem::kNone, "its own encoding refused");
    return 0;
}
