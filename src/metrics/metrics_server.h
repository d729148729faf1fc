#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

struct MHD_Daemon;
struct MHD_Connection;

namespace metrics {

// Serves GET /metrics over HTTP on libmicrohttpd's own threads. Bounded against
// hostile clients: a few kilobytes for each request's head, a connection count
// above which the oldest connection makes way for the newest, and a deadline for
// each connection however slowly it trickles in.
class MetricsServer {
public:
    struct Options {
        std::string address = "127.0.0.1";
        int port = 0;  // 0: any free port (tests)
        std::string token;
        bool tokenRequired = false;
        unsigned maxConnections = 64;
        std::chrono::milliseconds connectionDeadline{15000};
        std::size_t connectionMemory = 32 * 1024;
        unsigned threads = 2;
        // A rendering younger than this is served again instead of rendering anew.
        std::chrono::milliseconds renderReuse{1000};
    };
    enum class Started { Serving, PortInUse, Failed };
    // Builds the exposition text; called on the server's threads.
    using Render = std::function<std::string()>;

    MetricsServer(Options options, Render render);
    ~MetricsServer();
    MetricsServer(const MetricsServer&) = delete;
    MetricsServer& operator=(const MetricsServer&) = delete;

    // Failures are logged here.
    Started start();
    void stop();
    // The port listened on, once serving.
    int port() const { return boundPort_; }

private:
    // libmicrohttpd's callbacks.
    struct Callbacks;
    friend struct Callbacks;

    void connectionOpened(MHD_Connection* connection, void** socketState);
    void connectionClosed(void* socketState);
    void requestArrived(void* socketState);
    std::shared_ptr<const std::string> body();
    void watch();
    int openListener();

    Options options_;
    Render render_;
    MHD_Daemon* daemon_ = nullptr;
    int boundPort_ = 0;

    std::mutex renderMutex_;
    std::shared_ptr<const std::string> lastBody_;
    std::chrono::steady_clock::time_point lastRender_;

    // Open connections by the order of their latest request (or their arrival):
    // socket and that time. Each connection's state holds its current key.
    struct Open {
        int socket;
        std::chrono::steady_clock::time_point since;
    };
    std::mutex connectionsMutex_;
    std::map<std::uint64_t, Open> connections_;
    std::uint64_t nextConnection_ = 0;

    std::thread watchdog_;
    std::mutex watchMutex_;
    std::condition_variable watchCondition_;
    bool stopping_ = false;
};

}  // namespace metrics
