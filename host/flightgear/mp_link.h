// The multiplayer messages' UDP socket: FlightGear's output arrives on it,
// and the host's aircraft go out from it to FlightGear's input port.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>

namespace simhost::flightgear {

class LinkError : public std::runtime_error {
public:
    explicit LinkError(const std::string& message) : std::runtime_error(message) {}
};

class MpLink {
public:
    // Listens on listenAddress:listenPort (0: any free port) and sends to
    // peerAddress:peerPort; throws LinkError for a bad address or a port in use.
    MpLink(const std::string& listenAddress, std::uint16_t listenPort, const std::string& peerAddress,
           std::uint16_t peerPort);
    ~MpLink();
    MpLink(const MpLink&) = delete;
    MpLink& operator=(const MpLink&) = delete;

    // Sends one datagram; false when the system refused it (counted by the caller).
    bool Send(std::span<const std::uint8_t> datagram);
    // Hands the datagrams waiting now to `take`, at most `most` of them;
    // answers how many more were read and dropped (a flood).
    using Take = std::function<void(std::span<const std::uint8_t>)>;
    std::size_t Receive(const Take& take, std::size_t most);

private:
    struct Sockets;
    std::unique_ptr<Sockets> sockets_;
};

}  // namespace simhost::flightgear
