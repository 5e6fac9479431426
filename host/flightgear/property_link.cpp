#include "flightgear/property_link.h"

#include <algorithm>
#include <thread>

#include <fcntl.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <fmt/format.h>

namespace simhost::flightgear {

namespace asio = boost::asio;
using asio::ip::tcp;

namespace {

class LineSocket {
public:
    explicit LineSocket(asio::io_context& context) : socket_(context) {}

    void Connect(const std::string& address, std::uint16_t port, std::chrono::milliseconds timeout) {
        boost::system::error_code error;
        const auto ip = asio::ip::make_address(address, error);
        if (error) throw LinkError(fmt::format("bad FlightGear address '{}'", address));
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            socket_.connect(tcp::endpoint(ip, port), error);
            if (!error) break;
            socket_.close();
            if (std::chrono::steady_clock::now() >= deadline) {
                throw LinkError(fmt::format("FlightGear's property server does not answer on {}:{} ({})", address, port,
                                            error.message()));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        socket_.set_option(tcp::no_delay(true));
        // Child processes (fgelev) must not hold the connection open.
        fcntl(socket_.native_handle(), F_SETFD, FD_CLOEXEC);
        socket_.non_blocking(true);
        Write("data\r\n");
    }

    void Write(std::string_view text) {
        boost::system::error_code error;
        socket_.non_blocking(false);
        asio::write(socket_, asio::buffer(text.data(), text.size()), error);
        socket_.non_blocking(true);
        if (error) throw LinkError(fmt::format("FlightGear's property server went away ({})", error.message()));
    }

    // Reads what is there now; false once the peer has closed.
    bool Pump() {
        char buffer[4096];
        for (;;) {
            boost::system::error_code error;
            const std::size_t got = socket_.read_some(asio::buffer(buffer), error);
            if (error == asio::error::would_block) return true;
            if (error) return false;
            received_.append(buffer, got);
        }
    }

    bool TakeLine(std::string& line) {
        const std::size_t end = received_.find('\n');
        if (end == std::string::npos) return false;
        line = received_.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        received_.erase(0, end + 1);
        return true;
    }

private:
    tcp::socket socket_;
    std::string received_;
};

}  // namespace

struct PropertyLink::Connections {
    asio::io_context context;
    LineSocket commands{context};
    LineSocket changes{context};
    std::chrono::milliseconds timeout{};
};

std::string OneLine(std::string_view value) {
    std::string line(value);
    std::replace_if(
        line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return line;
}

PropertyLink::PropertyLink(const std::string& address, std::uint16_t port, std::chrono::milliseconds timeout)
    : connections_(std::make_unique<Connections>()) {
    connections_->timeout = timeout;
    connections_->commands.Connect(address, port, timeout);
    connections_->changes.Connect(address, port, timeout);
}

PropertyLink::~PropertyLink() = default;

void PropertyLink::Set(std::string_view path, std::string_view value) {
    connections_->commands.Write(fmt::format("set {} {}\r\n", OneLine(path), OneLine(value)));
}

std::string PropertyLink::Get(std::string_view path) {
    LineSocket& commands = connections_->commands;
    commands.Write(fmt::format("get {}\r\n", OneLine(path)));
    const auto deadline = std::chrono::steady_clock::now() + connections_->timeout;
    std::string line;
    while (!commands.TakeLine(line)) {
        if (!commands.Pump()) throw LinkError("FlightGear's property server closed the connection");
        if (std::chrono::steady_clock::now() >= deadline) {
            throw LinkError(fmt::format("FlightGear's property server did not answer 'get {}'", path));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return line;
}

void PropertyLink::Subscribe(std::string_view path, std::string_view initialValue) {
    connections_->changes.Write(fmt::format("set {0} {1}\r\nsubscribe {0}\r\n", OneLine(path), OneLine(initialValue)));
}

void PropertyLink::Subscribe(std::string_view path) {
    connections_->changes.Write(fmt::format("subscribe {}\r\n", OneLine(path)));
}

std::vector<PropertyChange> PropertyLink::TakeChanges() {
    LineSocket& changes = connections_->changes;
    const bool open = changes.Pump();
    std::vector<PropertyChange> taken;
    for (std::string line; changes.TakeLine(line);) {
        const std::size_t equals = line.find('=');
        // The server echoes a subscription to a property that does not exist
        // yet; only "path=value" lines are changes.
        if (equals == std::string::npos || line.empty() || line.front() != '/') continue;
        taken.push_back({line.substr(0, equals), line.substr(equals + 1)});
    }
    if (!open && taken.empty()) throw LinkError("FlightGear's property server closed the connection");
    return taken;
}

}  // namespace simhost::flightgear
