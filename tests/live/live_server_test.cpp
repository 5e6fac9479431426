#include "live/live_server.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace simhost {
namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;
using nlohmann::json;

// What the server's handlers were given, as the world's thread would see it.
struct Received {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::pair<ClientId, ClientRequest>> requests;
    std::vector<ClientId> controllersLeft;

    template <class Test>
    bool WaitFor(Test test) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(5), [&] { return test(); });
    }
};

// The server on a free loopback port, serving on a thread of its own.
class LiveServerTest : public testing::Test {
protected:
    static constexpr std::size_t kQueuedBytes = std::size_t{1} << 20;
    static constexpr std::chrono::milliseconds kIdleTimeout{600};
    static constexpr std::size_t kMostClients = 3;

    LiveServerTest() {
        ServerSettings settings;
        settings.port = 0;
        settings.messagesPerSecond = 50.0;
        settings.messageBurst = 20.0;
        settings.maxQueuedBytes = kQueuedBytes;
        settings.idleTimeout = kIdleTimeout;
        settings.maxClients = kMostClients;
        server_ = std::make_unique<LiveServer>(
            settings, std::vector<PageAsset>{{"/", "text/html; charset=utf-8", "<!DOCTYPE html><title>page</title>"}},
            LiveServer::Handlers{[](bool control) {
                                     return json{{"type", "hello"}, {"control", control}}.dump();
                                 },
                                 [this](ClientId client, ClientRequest request) {
                                     const std::lock_guard lock(received_.mutex);
                                     received_.requests.emplace_back(client, std::move(request));
                                     received_.changed.notify_all();
                                 },
                                 [this](ClientId client) {
                                     const std::lock_guard lock(received_.mutex);
                                     received_.controllersLeft.push_back(client);
                                     received_.changed.notify_all();
                                 },
                                 {}});
        thread_ = std::thread([this] { server_->Run(); });
    }

    ~LiveServerTest() override {
        server_->Shutdown(json{{"type", "stopped"}}.dump());
        thread_.join();
    }

    std::string Host() const { return "127.0.0.1:" + std::to_string(server_->Port()); }

    // A WebSocket client of the page's own origin (or another).
    std::unique_ptr<websocket::stream<tcp::socket>> Connect(const std::string& origin = "") {
        auto ws = std::make_unique<websocket::stream<tcp::socket>>(io_);
        tcp::resolver resolver(io_);
        net::connect(ws->next_layer(), resolver.resolve("127.0.0.1", std::to_string(server_->Port())));
        const std::string from = origin.empty() ? "http://" + Host() : origin;
        ws->set_option(websocket::stream_base::decorator(
            [from](websocket::request_type& request) { request.set(http::field::origin, from); }));
        ws->handshake(Host(), "/ws");
        return ws;
    }

    static json Read(websocket::stream<tcp::socket>& ws) {
        beast::flat_buffer buffer;
        ws.read(buffer);
        return json::parse(beast::buffers_to_string(buffer.data()));
    }

    // The next message of a type, skipping others.
    static json ReadType(websocket::stream<tcp::socket>& ws, const std::string& type) {
        for (;;) {
            json message = Read(ws);
            if (message["type"] == type) return message;
        }
    }

    http::response<http::string_body> Get(const std::string& target, const std::string& host,
                                          http::verb verb = http::verb::get) {
        tcp::socket socket(io_);
        tcp::resolver resolver(io_);
        net::connect(socket, resolver.resolve("127.0.0.1", std::to_string(server_->Port())));
        http::request<http::string_body> request{verb, target, 11};
        request.set(http::field::host, host);
        http::write(socket, request);
        beast::flat_buffer buffer;
        http::response<http::string_body> response;
        http::read(socket, buffer, response);
        return response;
    }

    static std::string Controls(double throttle) {
        return json{{"type", "controls"}, {"version", 1},         {"pitch", 0.0},
                    {"roll", 0.0},        {"throttle", throttle}, {"wheel_brakes", false}}
            .dump();
    }

    net::io_context io_;
    Received received_;
    std::unique_ptr<LiveServer> server_;
    std::thread thread_;
};

TEST_F(LiveServerTest, ServesOnlyItsAssetsToItsOwnHost) {
    struct Case {
        std::string target;
        std::string host;
        http::verb verb;
        http::status status;
    };
    const std::string host = Host();
    const Case cases[] = {
        {"/", host, http::verb::get, http::status::ok},
        {"/", "localhost:" + std::to_string(server_->Port()), http::verb::get, http::status::ok},
        {"/index.html", host, http::verb::get, http::status::not_found},
        {"/../../etc/passwd", host, http::verb::get, http::status::not_found},
        {"/", "attacker.example:80", http::verb::get, http::status::forbidden},
        {"/", host, http::verb::post, http::status::method_not_allowed},
        {"/ws", host, http::verb::get, http::status::forbidden},
    };
    for (const Case& c : cases) {
        const auto response = Get(c.target, c.host, c.verb);
        EXPECT_EQ(response.result(), c.status) << c.target << " for " << c.host;
        if (c.status == http::status::ok) {
            EXPECT_EQ(response.body(), "<!DOCTYPE html><title>page</title>");
            EXPECT_EQ(response[http::field::content_type], "text/html; charset=utf-8");
        }
    }
}

TEST_F(LiveServerTest, RefusesAHandshakeFromAnotherOrigin) {
    for (const std::string origin : {"http://attacker.example", "http://127.0.0.1:1", "null"}) {
        try {
            Connect(origin);
            ADD_FAILURE() << origin << " was let in";
        } catch (const beast::system_error& error) {
            EXPECT_EQ(error.code(), websocket::error::upgrade_declined) << origin;
        }
    }
}

TEST_F(LiveServerTest, TheFirstClientControlsAndItsRequestsReachTheHandler) {
    auto ws = Connect();
    const json hello = Read(*ws);
    EXPECT_EQ(hello["type"], "hello");
    EXPECT_EQ(hello["control"], true);
    ws->write(net::buffer(Controls(0.75)));
    ASSERT_TRUE(received_.WaitFor([&] { return received_.requests.size() == 1; }));
    const auto& controls = std::get<ControlsRequest>(received_.requests[0].second);
    EXPECT_EQ(controls.controls.throttle, 0.75);

    server_->Broadcast(json{{"type", "state"}, {"frame", 7}}.dump());
    EXPECT_EQ(ReadType(*ws, "state")["frame"], 7);
    server_->Send(received_.requests[0].first, json{{"type", "error"}, {"code", "refused"}}.dump());
    EXPECT_EQ(ReadType(*ws, "error")["code"], "refused");
}

TEST_F(LiveServerTest, BadMessagesAreAnsweredAndTheConnectionGoesOn) {
    auto ws = Connect();
    Read(*ws);
    struct Case {
        std::string text;
        const char* code;
    };
    for (const Case& c : {Case{"{not json", "malformed"}, Case{R"({"type":"warp","version":1})", "unknown_type"},
                          Case{std::string(20000, ' '), "too_large"}}) {
        ws->write(net::buffer(c.text));
        const json error = ReadType(*ws, "error");
        EXPECT_EQ(error["code"], c.code);
    }
    ws->write(net::buffer(Controls(0.5)));
    ASSERT_TRUE(received_.WaitFor([&] { return received_.requests.size() == 1; }));
}

TEST_F(LiveServerTest, AFloodIsCutToTheRateLimit) {
    auto ws = Connect();
    Read(*ws);
    for (int i = 0; i < 60; ++i) ws->write(net::buffer(Controls(0.5)));
    EXPECT_EQ(ReadType(*ws, "error")["code"], "rate_limited");
    ASSERT_TRUE(received_.WaitFor([&] { return received_.requests.size() >= 20; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::lock_guard lock(received_.mutex);
    // The burst, and what the rate refilled while the flood was read.
    EXPECT_LT(received_.requests.size(), 40u);
}

TEST_F(LiveServerTest, ASecondClientWatchesUntilTheFirstLeaves) {
    auto first = Connect();
    EXPECT_EQ(Read(*first)["control"], true);
    auto second = Connect();
    EXPECT_EQ(Read(*second)["control"], false);
    second->write(net::buffer(Controls(1.0)));
    EXPECT_EQ(ReadType(*second, "error")["code"], "read_only");

    server_->Broadcast(json{{"type", "state"}, {"frame", 3}}.dump());
    EXPECT_EQ(ReadType(*first, "state")["frame"], 3);
    EXPECT_EQ(ReadType(*second, "state")["frame"], 3);

    first->close(websocket::close_code::normal);
    const json control = ReadType(*second, "control");
    EXPECT_EQ(control["control"], true);
    ASSERT_TRUE(received_.WaitFor([&] { return received_.controllersLeft.size() == 1; }));
    second->write(net::buffer(Controls(1.0)));
    ASSERT_TRUE(received_.WaitFor([&] { return received_.requests.size() == 1; }));
    EXPECT_EQ(received_.requests[0].first, 2u);
}

TEST_F(LiveServerTest, ShutdownSendsTheLastMessageAndCloses) {
    auto ws = Connect();
    Read(*ws);
    server_->Shutdown(json{{"type", "stopped"}, {"reason", "test"}}.dump());
    EXPECT_EQ(ReadType(*ws, "stopped")["reason"], "test");
    beast::flat_buffer buffer;
    beast::error_code error;
    ws->read(buffer, error);
    EXPECT_EQ(error, websocket::error::closed);
}

// A client that reads nothing while replies pile up is closed once its
// queue would pass the cap, instead of the server keeping every message.
TEST_F(LiveServerTest, AClientThatFallsBehindIsClosed) {
    auto ws = Connect();
    Read(*ws);
    ws->write(net::buffer(Controls(0.5)));
    ASSERT_TRUE(received_.WaitFor([&] { return received_.requests.size() == 1; }));
    const ClientId client = received_.requests[0].first;
    // 48 MB in 64 replies: more than the socket buffers and the queue's cap.
    const std::string big = json{{"type", "error"}, {"detail", std::string(768 * 1024, 'x')}}.dump();
    for (int i = 0; i < 64; ++i) server_->Send(client, big);
    server_->Send(client, json{{"type", "last"}}.dump());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    int read = 0;
    beast::error_code error;
    for (beast::flat_buffer buffer; !error; buffer.clear()) {
        ws->read(buffer, error);
        if (error) break;
        ASSERT_NE(json::parse(beast::buffers_to_string(buffer.data()))["type"], "last");
        ++read;
    }
    EXPECT_LT(read, 64);
    ASSERT_TRUE(received_.WaitFor([&] { return !received_.controllersLeft.empty(); }));
}

// Pings keep a client that only watches (sends nothing) connected past the
// idle timeout; it gets what is broadcast later.
TEST_F(LiveServerTest, AClientThatSendsNothingIsPingedAndStays) {
    auto ws = Connect();
    Read(*ws);
    std::thread later([this] {
        std::this_thread::sleep_for(3 * kIdleTimeout);
        server_->Broadcast(json{{"type", "state"}, {"frame", 9}}.dump());
    });
    beast::flat_buffer buffer;
    beast::error_code error;
    ws->read(buffer, error);  // answers the pings while it waits
    later.join();
    ASSERT_FALSE(error) << error.message();
    EXPECT_EQ(json::parse(beast::buffers_to_string(buffer.data()))["frame"], 9);
}

// Connections beyond the limit are refused, and taken again once one leaves.
TEST_F(LiveServerTest, ClientsBeyondTheLimitAreRefusedUntilOneLeaves) {
    std::vector<std::unique_ptr<websocket::stream<tcp::socket>>> clients;
    for (std::size_t i = 0; i < kMostClients; ++i) {
        clients.push_back(Connect());
        Read(*clients.back());
    }
    try {
        Connect();
        ADD_FAILURE() << "one client too many was let in";
    } catch (const beast::system_error& error) {
        EXPECT_EQ(error.code(), websocket::error::upgrade_declined);
    }
    clients.front()->close(websocket::close_code::normal);
    ASSERT_TRUE(received_.WaitFor([&] { return received_.controllersLeft.size() == 1; }));
    auto again = Connect();
    EXPECT_EQ(Read(*again)["type"], "hello");
}

// Whatever is not an HTTP request gets an answer that says so, then the
// connection closes.
TEST_F(LiveServerTest, AMalformedRequestIsAnsweredWithItsStatus) {
    const std::pair<std::string, std::string> cases[] = {
        {"NOT HTTP AT ALL\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"GET / HTTP/1.1\r\nHost " + Host() + "\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"GET / HTTP/1.1\r\nHost: " + Host() + "\r\nX: " + std::string(9000, 'x') + "\r\n\r\n",
         "HTTP/1.1 431 Request Header Fields Too Large"},
        {"GET / HTTP/1.1\r\nHost: " + Host() + "\r\nContent-Length: 5000\r\n\r\n" + std::string(5000, 'b'),
         "HTTP/1.1 413 Payload Too Large"},
    };
    for (const auto& [request, status] : cases) {
        SCOPED_TRACE(status);
        tcp::socket socket(io_);
        tcp::resolver resolver(io_);
        net::connect(socket, resolver.resolve("127.0.0.1", std::to_string(server_->Port())));
        net::write(socket, net::buffer(request));
        std::string answer;
        beast::error_code error;
        net::read(socket, net::dynamic_buffer(answer), error);  // to the end: the server closes
        EXPECT_EQ(error, net::error::eof);
        EXPECT_EQ(answer.rfind(status + "\r\n", 0), 0u) << answer.substr(0, 80);
    }
}

TEST(LiveServerStart, APortInUseIsAClearError) {
    LiveServer first(ServerSettings{"127.0.0.1", 0}, {}, {});
    try {
        LiveServer second(ServerSettings{"127.0.0.1", first.Port()}, {}, {});
        FAIL() << "two servers on one port";
    } catch (const ServerError& error) {
        EXPECT_NE(std::string(error.what()).find(std::to_string(first.Port())), std::string::npos) << error.what();
    }
    EXPECT_THROW(LiveServer(ServerSettings{"not-an-address", 0}, {}, {}), ServerError);
}

}  // namespace
}  // namespace simhost
