#include "flightgear/mp_link.h"

#include <array>

#include <fcntl.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>
#include <fmt/format.h>

#include "flightgear/mp_message.h"

namespace simhost::flightgear {

namespace asio = boost::asio;
using asio::ip::udp;

struct MpLink::Sockets {
    asio::io_context context;
    udp::socket socket{context};
    udp::endpoint peer;
    std::array<std::uint8_t, kMaxMessageBytes + 1> buffer{};  // one byte more shows a message too long
};

MpLink::MpLink(const std::string& listenAddress, std::uint16_t listenPort, const std::string& peerAddress,
               std::uint16_t peerPort)
    : sockets_(std::make_unique<Sockets>()) {
    boost::system::error_code error;
    const auto listen = asio::ip::make_address(listenAddress, error);
    if (error) throw LinkError(fmt::format("bad listening address '{}'", listenAddress));
    const auto peer = asio::ip::make_address(peerAddress, error);
    if (error) throw LinkError(fmt::format("bad FlightGear address '{}'", peerAddress));
    sockets_->peer = udp::endpoint(peer, peerPort);
    sockets_->socket.open(listen.is_v4() ? udp::v4() : udp::v6(), error);
    if (!error) sockets_->socket.bind(udp::endpoint(listen, listenPort), error);
    if (error) {
        throw LinkError(fmt::format("cannot listen for FlightGear's multiplayer output on {}:{}: {}", listenAddress,
                                    listenPort, error.message()));
    }
    sockets_->socket.non_blocking(true);
    // Child processes (fgelev) must not hold the socket.
    fcntl(sockets_->socket.native_handle(), F_SETFD, FD_CLOEXEC);
}

MpLink::~MpLink() = default;

bool MpLink::Send(std::span<const std::uint8_t> datagram) {
    boost::system::error_code error;
    sockets_->socket.send_to(asio::buffer(datagram.data(), datagram.size()), sockets_->peer, 0, error);
    return !error;
}

std::size_t MpLink::Receive(const Take& take, std::size_t most) {
    // Beyond `most`, up to three times as many more are read and dropped, so
    // that a flood neither stalls the frame nor piles up; the rest stays
    // with the system, which drops what its buffer cannot hold.
    std::size_t read = 0;
    for (; read < 4 * most; ++read) {
        boost::system::error_code error;
        udp::endpoint from;
        const std::size_t got = sockets_->socket.receive_from(asio::buffer(sockets_->buffer), from, 0, error);
        if (error == asio::error::would_block) break;
        // Anything but a datagram (an ICMP refusal reported as an error) is skipped.
        if (!error && read < most) take(std::span<const std::uint8_t>(sockets_->buffer.data(), got));
    }
    return read > most ? read - most : 0;
}

}  // namespace simhost::flightgear
