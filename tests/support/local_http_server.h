#pragma once
// A real HTTP server on 127.0.0.1 at a port the system picks, for tests that
// talk to our HTTP client. Register the handlers on server(), then Start().
// Handlers that wait (slow answers) should poll stopping() so that the
// server's end does not wait for them.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <string>
#include <string_view>
#include <thread>

class LocalHttpServer {
public:
    LocalHttpServer() { port_ = server_.bind_to_any_port("127.0.0.1"); }
    ~LocalHttpServer() { Stop(); }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    httplib::Server& server() { return server_; }

    // The socket listens from construction on; this starts answering.
    void Start() {
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    void Stop() {
        stopping_ = true;
        // The listening socket is closed only by stopping a running server.
        if (!thread_.joinable() && bound()) Start();
        if (thread_.joinable()) {
            // listen_after_bind may not have begun yet; stop() before it would be lost.
            for (int i = 0; i < 2000 && !server_.is_running(); ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            server_.stop();
            thread_.join();
        }
    }
    bool stopping() const { return stopping_; }

    // Sleeps in slices until the time has passed or the server stops.
    void SlowDown(std::chrono::milliseconds total) const {
        const auto end = std::chrono::steady_clock::now() + total;
        while (!stopping_ && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    int port() const { return port_; }
    bool bound() const { return port_ > 0; }
    std::string url(std::string_view path = "/") const {
        return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
    }

private:
    httplib::Server server_;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    int port_ = -1;
};
