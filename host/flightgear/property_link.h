// FlightGear's property server (fgfs --telnet=PORT) in its data mode: one
// connection for the host's sets and gets, one that only receives the
// changes of the properties it subscribed to ("path=value" lines).
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "flightgear/mp_link.h"

namespace simhost::flightgear {

struct PropertyChange {
    std::string path;
    std::string value;
};

class PropertyLink {
public:
    // Connects both; throws LinkError when FlightGear does not answer in time.
    PropertyLink(const std::string& address, std::uint16_t port, std::chrono::milliseconds timeout);
    ~PropertyLink();
    PropertyLink(const PropertyLink&) = delete;
    PropertyLink& operator=(const PropertyLink&) = delete;

    // A line break in a value is sent as a space. Throws LinkError once the
    // connection has gone.
    void Set(std::string_view path, std::string_view value);
    // The value, or throws LinkError after the timeout.
    std::string Get(std::string_view path);
    // Sets the property (a subscription takes only on a property that
    // exists) and subscribes to its changes, both on the changes' connection
    // so that the server sees them in that order.
    void Subscribe(std::string_view path, std::string_view initialValue);
    // Subscribes to a property FlightGear has already.
    void Subscribe(std::string_view path);
    // The changes pushed since the last call, oldest first; never waits.
    // Throws LinkError once FlightGear has closed the connection.
    std::vector<PropertyChange> TakeChanges();

private:
    struct Connections;
    std::unique_ptr<Connections> connections_;
};

// A property's value as one line: line breaks become spaces.
std::string OneLine(std::string_view value);

}  // namespace simhost::flightgear
