#include "flightgear/user_feed.h"

#include <fmt/format.h>

namespace simhost::flightgear {

UserFeed::UserFeed(std::string callsign, Report report) : callsign_(std::move(callsign)), report_(std::move(report)) {}

void UserFeed::Note(InputKind kind, const std::string& text) {
    if (kinds_[static_cast<std::size_t>(kind)]++ == 0 && report_) report_(text);
}

void UserFeed::Take(std::span<const std::uint8_t> datagram) {
    DecodeResult decoded = DecodePosition(datagram);
    if (decoded.problem != DecodeProblem::kNone) {
        if (problems_[static_cast<std::size_t>(decoded.problem)]++ == 0 && report_) {
            // A datagram too long is read only as far as the limit.
            const std::string size = decoded.problem == DecodeProblem::kTooLong
                                         ? std::string()
                                         : fmt::format(" of {} bytes", datagram.size());
            report_(fmt::format("FlightGear input ignored: a datagram{} {} (reported once, counted)", size,
                                DecodeProblemText(decoded.problem)));
        }
        ++kinds_[static_cast<std::size_t>(InputKind::kMalformed)];
        return;
    }
    if (decoded.message.callsign != callsign_) {
        Note(InputKind::kOtherCallsign,
             fmt::format("FlightGear input ignored: messages of callsign '{}' (the user's is '{}'; reported once)",
                         decoded.message.callsign, callsign_));
        return;
    }
    if (taken_ > 0 && decoded.message.time <= latest_.time) {
        Note(InputKind::kReplayed, "FlightGear input ignored: a message not newer than the last (reported once)");
        return;
    }
    latest_ = std::move(decoded.message);
    fresh_ = true;
    ++taken_;
}

void UserFeed::Flooded(std::size_t datagrams) {
    if (datagrams == 0) return;
    if (kinds_[static_cast<std::size_t>(InputKind::kFlooding)] == 0 && report_) {
        report_(fmt::format(
            "FlightGear input: {} datagrams beyond a frame's share dropped (flooding; reported once, counted)",
            datagrams));
    }
    kinds_[static_cast<std::size_t>(InputKind::kFlooding)] += datagrams;
}

}  // namespace simhost::flightgear
