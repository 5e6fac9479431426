#include "live/live_server.h"

#include <chrono>
#include <csignal>
#include <deque>
#include <map>
#include <optional>
#include <set>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <fmt/format.h>

namespace simhost {
namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;
using SteadyClock = std::chrono::steady_clock;

// A message larger than this closes the connection (the protocol's own
// limit, answered with an error, is far below it).
constexpr std::size_t kHardMessageLimit = std::size_t{1024} * 1024;
constexpr std::size_t kRequestHeaderLimit = std::size_t{8} * 1024;
constexpr std::size_t kRequestBodyLimit = 1024;
constexpr auto kHttpTimeout = std::chrono::seconds(30);
constexpr auto kShutdownGrace = std::chrono::milliseconds(300);
constexpr auto kRateNoticeInterval = std::chrono::seconds(1);

// Sustained rate with a burst: one token per message.
class TokenBucket {
public:
    TokenBucket(double perSecond, double burst) : perSecond_(perSecond), burst_(burst), tokens_(burst) {}
    bool Take() {
        const SteadyClock::time_point now = SteadyClock::now();
        tokens_ = std::min(burst_, tokens_ + std::chrono::duration<double>(now - last_).count() * perSecond_);
        last_ = now;
        if (tokens_ < 1.0) return false;
        tokens_ -= 1.0;
        return true;
    }

private:
    double perSecond_;
    double burst_;
    double tokens_;
    SteadyClock::time_point last_ = SteadyClock::now();
};

bool IsLoopback(const net::ip::address& address) { return address.is_loopback(); }

std::string HostText(const net::ip::address& address, std::uint16_t port) {
    return address.is_v6() ? fmt::format("[{}]:{}", address.to_string(), port)
                           : fmt::format("{}:{}", address.to_string(), port);
}

}  // namespace

class WebSocketClient;

struct LiveServer::Impl {
    Impl(ServerSettings settingsIn, std::vector<PageAsset> assetList, Handlers handlersIn);

    void Accept();
    bool HostAllowed(std::string_view host) const;
    bool OriginAllowed(std::string_view origin, std::string_view host) const;
    http::response<http::string_body> Respond(const http::request<http::string_body>& request) const;
    ClientId Register(const std::shared_ptr<WebSocketClient>& client);
    void Unregister(ClientId id);
    void OnMessage(WebSocketClient& client, const std::string& text);
    void Refuse(WebSocketClient& client, const ProtocolError& error);
    bool MayControl(ClientId id) const { return settings.allowControl || id == controller; }

    // Declared first, destroyed last: every object below belongs to it.
    net::io_context io{1};
    ServerSettings settings;
    std::map<std::string, PageAsset, std::less<>> assets;
    Handlers handlers;
    net::ip::address address;
    tcp::acceptor acceptor{io};
    net::signal_set signals{io, SIGINT, SIGTERM, SIGHUP};
    net::steady_timer shutdownTimer{io};
    std::vector<std::string> allowedHosts;
    bool anyHost = false;
    std::uint16_t port = 0;
    // In the order they connected (ids only grow).
    std::map<ClientId, std::weak_ptr<WebSocketClient>> clients;
    ClientId nextId = 1;
    ClientId controller = 0;
    std::set<std::string> logged;  // refusals already logged, by code
    bool shuttingDown = false;
};

class WebSocketClient : public std::enable_shared_from_this<WebSocketClient> {
public:
    WebSocketClient(beast::tcp_stream stream, LiveServer::Impl& server)
        : ws_(std::move(stream)),
          server_(server),
          bucket_(server.settings.messagesPerSecond, server.settings.messageBurst) {}

    // The handshake's answer is made from the request at once.
    void Accept(const http::request<http::string_body>& request) {
        beast::get_lowest_layer(ws_).expires_never();
        websocket::stream_base::timeout timeout = websocket::stream_base::timeout::suggested(beast::role_type::server);
        timeout.idle_timeout = server_.settings.idleTimeout;
        timeout.keep_alive_pings = true;
        ws_.set_option(timeout);
        ws_.read_message_max(kHardMessageLimit);
        ws_.async_accept(request, [self = shared_from_this()](beast::error_code error) { self->OnAccept(error); });
    }

    // `droppable` messages (states) are skipped while the queue holds half
    // of a cap; any other message that would pass a cap closes the client.
    void Queue(std::shared_ptr<const std::string> message, bool droppable) {
        if (closing_) return;
        const ServerSettings& settings = server_.settings;
        if (droppable && (queue_.size() >= settings.maxQueuedMessages / 2 ||
                          queuedBytes_ + message->size() > settings.maxQueuedBytes / 2)) {
            return;
        }
        if (queue_.size() >= settings.maxQueuedMessages || queuedBytes_ + message->size() > settings.maxQueuedBytes) {
            FellBehind();
            return;
        }
        queuedBytes_ += message->size();
        queue_.push_back(std::move(message));
        if (!writing_) Write();
    }

    void CloseAfterWrites() {
        closeAfterWrites_ = true;
        if (!writing_) Close();
    }

    ClientId Id() const { return id_; }
    TokenBucket& Bucket() { return bucket_; }
    // True when a rate refusal may be answered now (one a second at most).
    bool MayNoteRate() {
        const SteadyClock::time_point now = SteadyClock::now();
        if (now - lastRateNotice_ < kRateNoticeInterval) return false;
        lastRateNotice_ = now;
        return true;
    }

private:
    void OnAccept(beast::error_code error) {
        if (error || server_.shuttingDown) return;
        id_ = server_.Register(shared_from_this());
        Read();
    }

    void Read() {
        ws_.async_read(buffer_,
                       [self = shared_from_this()](beast::error_code error, std::size_t) { self->OnRead(error); });
    }

    void OnRead(beast::error_code error) {
        if (error) {
            server_.Unregister(id_);
            return;
        }
        const std::string text = beast::buffers_to_string(buffer_.data());
        buffer_.consume(buffer_.size());
        server_.OnMessage(*this, text);
        Read();
    }

    void Write() {
        writing_ = true;
        ws_.text(true);
        ws_.async_write(net::buffer(*queue_.front()),
                        [self = shared_from_this()](beast::error_code error, std::size_t) { self->OnWrite(error); });
    }

    void OnWrite(beast::error_code error) {
        queuedBytes_ -= queue_.front()->size();
        queue_.pop_front();
        writing_ = false;
        if (error) {
            DropQueue();
            return;
        }
        if (!queue_.empty()) {
            Write();
        } else if (closeAfterWrites_) {
            Close();
        }
    }

    // Drops what waits, but not the message being written: its bytes are in
    // use until its write ends.
    void DropQueue() {
        const std::size_t inFlight = writing_ ? 1 : 0;
        while (queue_.size() > inFlight) {
            queuedBytes_ -= queue_.back()->size();
            queue_.pop_back();
        }
    }

    // A client that reads nothing while messages pile up: its socket is
    // closed at once (a closing handshake would wait behind the writes it
    // does not read), which ends its read and unregisters it.
    void FellBehind() {
        fmt::print(stderr, "simhost: live client {}: closed: it fell behind ({} messages, {} bytes not read)\n", id_,
                   queue_.size(), queuedBytes_);
        closing_ = true;
        DropQueue();
        beast::get_lowest_layer(ws_).close();
    }

    void Close() {
        if (closing_) return;
        closing_ = true;
        ws_.async_close(websocket::close_code::going_away, [self = shared_from_this()](beast::error_code) {});
    }

    websocket::stream<beast::tcp_stream> ws_;
    LiveServer::Impl& server_;
    beast::flat_buffer buffer_;
    std::deque<std::shared_ptr<const std::string>> queue_;
    std::size_t queuedBytes_ = 0;
    TokenBucket bucket_;
    SteadyClock::time_point lastRateNotice_{};
    ClientId id_ = 0;
    bool writing_ = false;
    bool closeAfterWrites_ = false;
    bool closing_ = false;
};

namespace {

class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
public:
    HttpConnection(tcp::socket socket, LiveServer::Impl& server) : stream_(std::move(socket)), server_(server) {}

    void Read() {
        parser_.emplace();
        parser_->header_limit(kRequestHeaderLimit);
        parser_->body_limit(kRequestBodyLimit);
        stream_.expires_after(kHttpTimeout);
        http::async_read(stream_, buffer_, *parser_,
                         [self = shared_from_this()](beast::error_code error, std::size_t) { self->OnRead(error); });
    }

private:
    void OnRead(beast::error_code error) {
        if (error) {
            if (const auto status = RefusalOf(error)) {
                AnswerAndClose(*status);
            } else {
                beast::error_code ignored;
                stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
            }
            return;
        }
        http::request<http::string_body> request = parser_->release();
        if (websocket::is_upgrade(request) && request.target() == "/ws" &&
            server_.HostAllowed(request[http::field::host]) &&
            server_.OriginAllowed(request[http::field::origin], request[http::field::host]) && !server_.shuttingDown &&
            server_.clients.size() < server_.settings.maxClients) {
            const auto client = std::make_shared<WebSocketClient>(std::move(stream_), server_);
            client->Accept(request);
        } else {
            Answer(request);
        }
    }

    // The answer to a request the parser refused; none when the client only
    // went away or timed out.
    static std::optional<http::status> RefusalOf(const beast::error_code& error) {
        if (error == http::error::end_of_stream || error == http::error::partial_message ||
            error.category() != http::make_error_code(http::error::bad_method).category()) {
            return std::nullopt;
        }
        if (error == http::error::header_limit) return http::status::request_header_fields_too_large;
        if (error == http::error::body_limit) return http::status::payload_too_large;
        return http::status::bad_request;
    }

    void AnswerAndClose(http::status status) {
        auto response = std::make_shared<http::response<http::string_body>>(status, 11);
        response->set(http::field::content_type, "text/plain; charset=utf-8");
        response->keep_alive(false);
        response->body() = std::string(http::obsolete_reason(status)) + "\n";
        response->prepare_payload();
        http::async_write(stream_, *response, [self = shared_from_this(), response](beast::error_code, std::size_t) {
            beast::error_code ignored;
            self->stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        });
    }

    void Answer(const http::request<http::string_body>& request) {
        auto response = std::make_shared<http::response<http::string_body>>(server_.Respond(request));
        http::async_write(stream_, *response,
                          [self = shared_from_this(), response](beast::error_code writeError, std::size_t) {
                              if (writeError || !response->keep_alive()) {
                                  beast::error_code ignored;
                                  self->stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
                                  return;
                              }
                              self->Read();
                          });
    }

    beast::tcp_stream stream_;
    LiveServer::Impl& server_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
};

http::response<http::string_body> TextResponse(http::status status, const http::request<http::string_body>& request,
                                               std::string text) {
    http::response<http::string_body> response{status, request.version()};
    response.set(http::field::content_type, "text/plain; charset=utf-8");
    response.keep_alive(request.keep_alive());
    response.body() = std::move(text);
    response.prepare_payload();
    return response;
}

}  // namespace

LiveServer::Impl::Impl(ServerSettings settingsIn, std::vector<PageAsset> assetList, Handlers handlersIn)
    : settings(std::move(settingsIn)), handlers(std::move(handlersIn)) {
    for (PageAsset& asset : assetList) assets.emplace(asset.path, std::move(asset));
    beast::error_code error;
    address = net::ip::make_address(settings.address, error);
    if (error) throw ServerError(fmt::format("\"{}\" is not an IP address to listen on", settings.address));
    const tcp::endpoint endpoint(address, settings.port);
    acceptor.open(endpoint.protocol(), error);
    if (!error) acceptor.set_option(net::socket_base::reuse_address(true), error);
    if (!error) acceptor.bind(endpoint, error);
    if (!error) acceptor.listen(net::socket_base::max_listen_connections, error);
    if (error) {
        throw ServerError(fmt::format("cannot listen on {}: {}", HostText(address, settings.port), error.message()));
    }
    port = acceptor.local_endpoint().port();
    anyHost = address.is_unspecified();
    allowedHosts.push_back(HostText(address, port));
    if (IsLoopback(address)) allowedHosts.push_back(fmt::format("localhost:{}", port));
}

void LiveServer::Impl::Accept() {
    acceptor.async_accept([this](beast::error_code error, tcp::socket socket) {
        if (error) return;  // closed at shutdown
        std::make_shared<HttpConnection>(std::move(socket), *this)->Read();
        Accept();
    });
}

bool LiveServer::Impl::HostAllowed(std::string_view host) const {
    if (anyHost) return !host.empty();
    return std::find(allowedHosts.begin(), allowedHosts.end(), host) != allowedHosts.end();
}

bool LiveServer::Impl::OriginAllowed(std::string_view origin, std::string_view host) const {
    return origin == fmt::format("http://{}", host);
}

http::response<http::string_body> LiveServer::Impl::Respond(const http::request<http::string_body>& request) const {
    if (request.method() != http::verb::get && request.method() != http::verb::head) {
        auto response = TextResponse(http::status::method_not_allowed, request, "only GET\n");
        response.set(http::field::allow, "GET, HEAD");
        return response;
    }
    if (!HostAllowed(request[http::field::host]))
        return TextResponse(http::status::forbidden, request, "unknown host\n");
    if (request.target() == "/ws" && websocket::is_upgrade(request) && clients.size() >= settings.maxClients) {
        return TextResponse(http::status::service_unavailable, request,
                            fmt::format("this run has {} pages connected, as many as it serves\n", clients.size()));
    }
    if (request.target() == "/ws")
        return TextResponse(http::status::forbidden, request, "not a WebSocket handshake this page made\n");
    const auto found = assets.find(std::string_view(request.target().data(), request.target().size()));
    if (found == assets.end()) return TextResponse(http::status::not_found, request, "not found\n");
    const PageAsset& asset = found->second;
    http::response<http::string_body> response{http::status::ok, request.version()};
    response.set(http::field::content_type, asset.contentType);
    response.set(http::field::cache_control, "no-store");
    response.set("X-Content-Type-Options", "nosniff");
    response.set("Content-Security-Policy",
                 "default-src 'self'; img-src 'self' data: blob:; style-src 'self' 'unsafe-inline'");
    response.keep_alive(request.keep_alive());
    if (request.method() == http::verb::get) response.body() = asset.body;
    response.prepare_payload();
    if (request.method() == http::verb::head) response.content_length(asset.body.size());
    return response;
}

ClientId LiveServer::Impl::Register(const std::shared_ptr<WebSocketClient>& client) {
    const ClientId id = nextId++;
    clients.emplace(id, client);
    if (controller == 0) controller = id;
    client->Queue(std::make_shared<const std::string>(handlers.hello(MayControl(id))), false);
    return id;
}

void LiveServer::Impl::Unregister(ClientId id) {
    clients.erase(id);
    if (id != controller) return;
    controller = 0;
    for (auto& [other, weak] : clients) {
        if (const auto client = weak.lock()) {
            controller = other;
            client->Queue(std::make_shared<const std::string>(ControlMessage(true)), false);
            break;
        }
    }
    if (handlers.controllerLeft) handlers.controllerLeft(id);
}

void LiveServer::Impl::Refuse(WebSocketClient& client, const ProtocolError& error) {
    if (logged.insert(error.code).second) {
        fmt::print(
            stderr,
            "simhost: live client {}: refused a message ({}: {}); further refusals of this kind are not logged\n",
            client.Id(), error.code, error.detail);
    }
    client.Queue(std::make_shared<const std::string>(ErrorMessage(error)), false);
}

void LiveServer::Impl::OnMessage(WebSocketClient& client, const std::string& text) {
    if (!client.Bucket().Take()) {
        if (client.MayNoteRate()) {
            Refuse(client, {"rate_limited", fmt::format("more than {:.0f} messages a second; messages are dropped",
                                                        settings.messagesPerSecond)});
        }
        return;
    }
    if (text.size() > settings.maxMessageBytes) {
        Refuse(client, {"too_large", fmt::format("a message has at most {} bytes", settings.maxMessageBytes)});
        return;
    }
    auto parsed = ParseClientMessage(text);
    if (const auto* error = std::get_if<ProtocolError>(&parsed)) {
        Refuse(client, *error);
        return;
    }
    if (!MayControl(client.Id())) {
        Refuse(client, {"read_only", "another client controls this run; this one watches"});
        return;
    }
    handlers.request(client.Id(), std::get<ClientRequest>(std::move(parsed)));
}

LiveServer::LiveServer(ServerSettings settings, std::vector<PageAsset> assets, Handlers handlers)
    : impl_(std::make_unique<Impl>(std::move(settings), std::move(assets), std::move(handlers))) {}

LiveServer::~LiveServer() = default;

std::uint16_t LiveServer::Port() const { return impl_->port; }

std::string LiveServer::Address() const { return fmt::format("http://{}/", HostText(impl_->address, impl_->port)); }

void LiveServer::Run() {
    Impl& impl = *impl_;
    impl.signals.async_wait([&impl](beast::error_code error, int) {
        if (!error && impl.handlers.interrupted) impl.handlers.interrupted();
    });
    impl.Accept();
    impl.io.run();
}

void LiveServer::Broadcast(std::string message) {
    net::post(impl_->io, [impl = impl_.get(), shared = std::make_shared<const std::string>(std::move(message))] {
        for (auto& [id, weak] : impl->clients) {
            if (const auto client = weak.lock()) client->Queue(shared, true);
        }
    });
}

void LiveServer::Send(ClientId client, std::string message) {
    net::post(impl_->io,
              [impl = impl_.get(), client, shared = std::make_shared<const std::string>(std::move(message))] {
                  const auto found = impl->clients.find(client);
                  if (found == impl->clients.end()) return;
                  if (const auto target = found->second.lock()) target->Queue(shared, false);
              });
}

void LiveServer::Shutdown(std::string lastMessage) {
    net::post(impl_->io, [impl = impl_.get(), shared = std::make_shared<const std::string>(std::move(lastMessage))] {
        impl->shuttingDown = true;
        beast::error_code ignored;
        impl->acceptor.close(ignored);
        impl->signals.cancel(ignored);
        for (auto& [id, weak] : impl->clients) {
            if (const auto client = weak.lock()) {
                client->Queue(shared, false);
                client->CloseAfterWrites();
            }
        }
        impl->shutdownTimer.expires_after(kShutdownGrace);
        impl->shutdownTimer.async_wait([impl](beast::error_code) { impl->io.stop(); });
    });
}

}  // namespace simhost
