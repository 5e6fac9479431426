// The live page's server: HTTP for the page's fixed list of assets and one
// WebSocket at /ws, on one port. It runs its own thread (Run); the world's
// thread hands it messages to send with Broadcast and Send.
//
// Only a handshake whose Host names the address served (or, on a loopback
// address, localhost) and whose Origin is that same page is taken, so that
// a page from elsewhere cannot drive the run. The first client controls the
// run; later ones watch (their requests are refused) unless allowControl is
// set; when the controlling client leaves, the longest-connected watcher
// takes over. Messages over maxMessageBytes and messages beyond the rate
// limit are answered with an error and dropped; the connection goes on.
//
// What waits to be sent to a client is capped in count and bytes: states
// are skipped once the queue holds half of either cap (a newer state
// follows), and a client whose queue would pass a cap with any other
// message has fallen behind and is closed. Keep-alive pings go to a client
// that sends nothing, so a page that only watches stays connected while it
// answers them. At most maxClients are connected at once. A request that
// is not HTTP is answered 400 (431 and 413
// for a header or body over its limit) and closed.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "live/live_protocol.h"
#include "live/live_session.h"

namespace simhost {

struct ServerSettings {
    std::string address = "127.0.0.1";
    std::uint16_t port = 8417;  // 0: any free port
    bool allowControl = false;
    std::size_t maxMessageBytes = std::size_t{16} * 1024;
    double messagesPerSecond = 120.0;  // sustained, per client
    double messageBurst = 240.0;
    std::size_t maxClients = 32;                                // further handshakes are answered 503
    std::size_t maxQueuedMessages = 128;                        // per client
    std::size_t maxQueuedBytes = std::size_t{8} * 1024 * 1024;  // per client
    // With no frame from a client for half of this, a ping goes to it; with
    // none for all of it, it is closed.
    std::chrono::milliseconds idleTimeout{30000};
};

struct PageAsset {
    std::string path;  // "/live.js"
    std::string contentType;
    std::string body;
};

// The server cannot start (the address is bad, the port in use).
class ServerError : public std::runtime_error {
public:
    explicit ServerError(const std::string& message) : std::runtime_error(message) {}
};

class LiveServer {
public:
    struct Handlers {
        std::function<std::string(bool control)> hello;
        std::function<void(ClientId, ClientRequest)> request;
        std::function<void(ClientId)> controllerLeft;
        std::function<void()> interrupted;  // SIGINT, SIGTERM or SIGHUP
    };

    // Binds and listens at once; throws ServerError.
    LiveServer(ServerSettings settings, std::vector<PageAsset> assets, Handlers handlers);
    ~LiveServer();
    LiveServer(const LiveServer&) = delete;
    LiveServer& operator=(const LiveServer&) = delete;

    std::uint16_t Port() const;
    // "http://127.0.0.1:8417/"
    std::string Address() const;

    // Serves until Shutdown.
    void Run();
    // Safe from any thread.
    void Broadcast(std::string message);
    void Send(ClientId client, std::string message);
    // Sends the last message to every client, closes every connection and
    // ends Run. Safe from any thread.
    void Shutdown(std::string lastMessage);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace simhost
