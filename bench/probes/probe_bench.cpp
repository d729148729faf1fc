// Probes per second against loopback peers, from as many threads as the
// scheduler's largest worker pool.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "probing/sensor.h"

namespace {

// Two runs go through the same path, first plain TCP and then HTTP. For each, main builds a
// LoopbackServer, passes measure a lambda that probes its port through one shared Sensor, and
// destroys the server before the next run. The server's handler is what differs: the TCP run
// accepts and closes at once, while the HTTP run sends every complete request a fixed 200 answer.
// The accepting pool and the probing pool are both kThreads strong.
constexpr int kThreads = 16;
constexpr int kProbes = 1000;

// A loopback listener served by a pool of threads, each accepting and handling
// one connection at a time.
class LoopbackServer {
public:
    explicit LoopbackServer(std::function<void(int)> handle) : handle_(std::move(handle))
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The port stays zero here, so bind picks a free one, and getsockname below reads back
        // which.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(fd_, 4096);
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        for (int i = 0; i < kThreads; ++i) {
            threads_.emplace_back([this] {
                for (;;) {
                    const int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
                    // Once the destructor shuts the listener down, accept4 fails and the thread
                    // ends here.
                    if (client < 0) return;
                    handle_(client);
                    ::close(client);
                }
            });
        }
    }

    // Shutdown comes first because it wakes threads blocked in accept4, and close comes last so
    // that none of them can still be using the descriptor.
    ~LoopbackServer()
    {
        ::shutdown(fd_, SHUT_RDWR);
        for (std::thread& thread : threads_) thread.join();
        ::close(fd_);
    }

    std::uint16_t port() const { return port_; }

private:
    std::function<void(int)> handle_;
    int fd_ = -1;
    std::uint16_t port_ = 0;
    std::vector<std::thread> threads_;
};

void answerHttp(int fd)
{
    std::string request;
    char buffer[1024];
    // The request may arrive in pieces, so the search covers everything received so far. A peer
    // that closes or fails before the blank line gets no answer.
    while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return;
        request.append(buffer, static_cast<std::size_t>(n));
    }
    static const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    ::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
}

// Runs kProbes calls of `probe` spread over kThreads threads; prints the rate and
// how many did not come back available.
void measure(const char* name, const std::function<ProbeResult()>& probe)
{
    std::atomic<int> next{0};
    std::atomic<int> unavailable{0};
    const auto started = std::chrono::steady_clock::now();
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        workers.emplace_back([&] {
            // fetch_add returns the old value, so tickets 0 to 999 each run one probe. Each of the
            // 16 threads then draws one ticket too many, leaving the counter at 1016.
            while (next.fetch_add(1) < kProbes)
                if (probe().status != ProbeStatus::Available) ++unavailable;
        });
    }
    for (std::thread& worker : workers) worker.join();
    // Read after the joins, so the time includes starting the threads and waiting for the slowest
    // probe.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("%s_probes_per_second: %.0f probes/s\n", name, kProbes / seconds);
    std::printf("%s_unavailable: %d probes\n", name, unavailable.load());
}

}  // namespace

int main()
{
    const std::unique_ptr<Sensor> sensor = createSensor();
    {
        LoopbackServer server([](int) {});
        measure("tcp", [&] { return sensor->probeTcp("127.0.0.1", server.port(), 5000); });
    }
    {
        LoopbackServer server(answerHttp);
        measure("http", [&] { return sensor->probeHttp("127.0.0.1", server.port(), 200, 5000); });
    }
    return 0;
}
