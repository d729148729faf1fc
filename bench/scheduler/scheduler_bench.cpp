// One whole scan pass over 500 loopback hosts with a TCP and an HTTP service each,
// against listeners opened here, recorded in a real database. Prints
// `name: value unit` lines; asserts nothing.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "config/app_config.h"
#include "scheduling/scan_scheduler.h"
#include "scheduling/scan_sink.h"
#include "storage/database_manager.h"
#include "storage/target_registry.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int kHosts = 500;

// 127.0.1.1 and up, so that every target is a host of its own.
std::string hostAddress(int index) {
    const int value = 256 + 1 + index;
    return "127.0." + std::to_string(value / 256) + "." + std::to_string(value % 256);
}

// Returns a listening descriptor that the caller must close, or -1 when the socket, bind or listen
// fails. With port 0 the kernel picks a free port, which getsockname then reads back into
// `chosen`.
int listenOn(const std::string& address, std::uint16_t port, std::uint16_t* chosen = nullptr) {
    // Non-blocking, so that the accept loop in serve() ends with an error once the queue is empty
    // instead of hanging on one listener.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(port);
    ::inet_pton(AF_INET, address.c_str(), &where.sin_addr);
    socklen_t length = sizeof where;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&where), length) != 0 || ::listen(fd, 64) != 0) {
        ::close(fd);
        return -1;
    }
    if (chosen) {
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&where), &length);
        *chosen = ntohs(where.sin_port);
    }
    return fd;
}

// Listens on one port at every host address; answers HTTP when asked to.
class Listeners {
public:
    explicit Listeners(bool http) : http_(http) {
        epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
        // The first host gets whichever port is free and the rest must bind that same number, so
        // one Service port fits every target.
        fds_.push_back(listenOn(hostAddress(0), 0, &port_));
        // Stops at the first failure, which stays in the list as -1. If index 200 fails, the list
        // holds 201 entries and ready() sees both a short list and a negative end.
        for (int i = 1; i < kHosts && fds_.back() >= 0; ++i) fds_.push_back(listenOn(hostAddress(i), port_));
        for (const int fd : fds_) {
            if (fd < 0) continue;
            epoll_event event{};
            event.events = EPOLLIN;
            event.data.fd = fd;
            ::epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &event);
        }
        // Started last, once the listeners are registered: serve() reads epoll_ and http_ without
        // a lock, and stop_ is the one member that changes while it runs.
        thread_ = std::thread([this] { serve(); });
    }
    ~Listeners() {
        // The thread sees the flag after at most one 50 ms wait plus the clients in hand. Joining
        // before the closes keeps serve() from using a closed descriptor.
        stop_ = true;
        thread_.join();
        for (const int fd : fds_)
            if (fd >= 0) ::close(fd);
        ::close(epoll_);
    }
    bool ready() const { return static_cast<int>(fds_.size()) == kHosts && fds_.back() >= 0; }
    std::uint16_t port() const { return port_; }

private:
    void serve() {
        static constexpr char kAnswer[] = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        epoll_event events[64];
        while (!stop_) {
            const int count = ::epoll_wait(epoll_, events, 64, 50);
            for (int i = 0; i < count; ++i) {
                for (;;) {
                    // Takes every waiting client before going back to epoll_wait. The accepted
                    // socket is a blocking one, so the recv below waits for the request, up to the
                    // timeout set on it.
                    const int client = ::accept4(events[i].data.fd, nullptr, nullptr, SOCK_CLOEXEC);
                    if (client < 0) break;
                    if (http_) {
                        // The request is small and already there or on its way; the
                        // answer does not depend on it.
                        char request[1024];
                        const timeval wait{1, 0};
                        ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
                        // A closed connection, an error or a second of silence gives 0 or less and
                        // gets no answer. sizeof counts the NUL that ends kAnswer, so one byte is
                        // taken off.
                        if (::recv(client, request, sizeof request, 0) > 0)
                            ::send(client, kAnswer, sizeof kAnswer - 1, MSG_NOSIGNAL);
                    }
                    ::close(client);
                }
            }
        }
    }

    bool http_;
    int epoll_ = -1;
    std::vector<int> fds_;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Receives the scheduler's pass callbacks and turns them into one duration. The mutex covers both
// times and done_, so a waiter that sees done_ also sees the times written before it.
class PassTimer : public ScanSink {
public:
    void passStarted() override {
        std::lock_guard lock(mutex_);
        started_ = SteadyClock::now();
    }
    void resultsReady() override {}
    void passComplete() override {
        std::lock_guard lock(mutex_);
        completed_ = SteadyClock::now();
        done_ = true;
        condition_.notify_all();
    }
    // Milliseconds from the enqueue to the last result recorded; -1 on time-out.
    double waitForPass(std::chrono::seconds limit) {
        std::unique_lock lock(mutex_);
        // The predicate is tested before sleeping, so a pass that ended before this call is still
        // noticed, and a spurious wake-up does not end the wait.
        if (!condition_.wait_for(lock, limit, [this] { return done_; })) return -1;
        return std::chrono::duration<double, std::milli>(completed_ - started_).count();
    }

private:
    std::mutex mutex_;
    std::condition_variable condition_;
    SteadyClock::time_point started_;
    SteadyClock::time_point completed_;
    bool done_ = false;
};

// A UDP port on every loopback address that takes datagrams and never answers.
int silentUdpPort(std::uint16_t* port) {
    // One socket bound to the wildcard address covers all the loopback hosts. It must stay open
    // while the probes run: a closed port is answered with an ICMP error, which can end a probe
    // early.
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_addr.s_addr = htonl(INADDR_ANY);
    socklen_t length = sizeof where;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&where), length) != 0) return -1;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&where), &length);
    *port = ntohs(where.sin_port);
    return fd;
}

// How long `stop` takes while every worker waits on a silent port.
void timeStopDuringSilentProbes(const std::shared_ptr<AppConfig>& config, const std::filesystem::path& folder) {
    std::uint16_t port = 0;
    const int silent = silentUdpPort(&port);
    if (silent < 0) return;
    auto database = std::make_shared<DatabaseManager>();
    if (!database->open((folder / "silent.db").string()) || !database->migrate()) return;
    TargetRegistry registry;
    registry.load(database);
    constexpr int kSilentHosts = 64;
    for (int i = 0; i < kSilentHosts; ++i) {
        Target target;
        target.hostname = hostAddress(i);
        target.services = {Service("silent", Protocol::UDP, port)};
        registry.addTarget(target);
    }
    ScanScheduler::Seams seams;
    seams.registry = &registry;
    ScanScheduler scheduler(config, database, nullptr, std::move(seams));
    scheduler.start();
    // Time for the workers to pick up probes and settle into waiting; only the stop() call after
    // it is measured.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const auto start = SteadyClock::now();
    scheduler.stop();
    std::printf("stop_during_silent_probes: %.1f ms\n",
                std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count());
    database->close();
    ::close(silent);
}

bool commandExists(const char* name) {
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace

int main() {
    // Two listening sockets per host, plus the probes' own.
    rlimit files{};
    ::getrlimit(RLIMIT_NOFILE, &files);
    // Raised before any listener is opened: 2 × 500 sockets come close to the common soft limit of
    // 1,024 by themselves.
    files.rlim_cur = files.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &files);

    Listeners tcp(false);
    Listeners http(true);
    if (!tcp.ready() || !http.ready()) {
        std::fprintf(stderr, "scheduler_bench: could not listen on %d loopback addresses\n", kHosts);
        return 1;
    }

    char pattern[] = "/tmp/skerrywatch-bench-XXXXXX";
    if (!::mkdtemp(pattern)) return 1;
    const std::filesystem::path folder = pattern;
    auto database = std::make_shared<DatabaseManager>();
    if (!database->open((folder / "skerrywatch.db").string()) || !database->createSchema() || !database->migrate()) {
        std::fprintf(stderr, "scheduler_bench: the database could not be prepared\n");
        return 1;
    }
    auto config = std::make_shared<AppConfig>((folder / "skerrywatch.conf").string());
    TargetRegistry registry;
    registry.load(database);
    for (int i = 0; i < kHosts; ++i) {
        Target target;
        target.hostname = hostAddress(i);
        target.services = {Service("TCP", Protocol::TCP, tcp.port()), Service("HTTP", Protocol::HTTP, http.port())};
        registry.addTarget(target);
    }

    // Declared before the scheduler, like the registry, so both outlive the object that is handed
    // pointers to them.
    PassTimer timer;
    ScanScheduler::Seams seams;
    seams.registry = &registry;
    ScanScheduler scheduler(config, database, &timer, std::move(seams));
    scheduler.start();
    // Gives -1 after two minutes without a finished pass; the rate and the nmap ratio are then
    // left out.
    const double passMs = timer.waitForPass(std::chrono::seconds(120));
    scheduler.stop();
    const std::vector<ScanResult> taken = scheduler.takeResults();
    const std::size_t results = taken.size();
    std::size_t available = 0;
    for (const ScanResult& result : taken) available += result.status == ProbeStatus::Available;
    database->close();

    std::printf("scheduler_workers: %u threads\n", scheduler.workerCount());
    std::printf("scheduler_probes: %zu probes\n", results);
    std::printf("scheduler_probes_available: %zu probes\n", available);
    std::printf("scheduler_pass_wall_time: %.1f ms\n", passMs);
    // 1,000 probes in 2,500 ms come to 1,000 × 1,000 / 2,500 = 400 probes per second.
    if (passMs > 0) std::printf("scheduler_probe_rate: %.0f probes/s\n", results * 1000.0 / passMs);

    if (commandExists("nmap")) {
        const auto list = folder / "hosts.txt";
        {
            // The inner block closes the stream, so the list is fully written before nmap opens
            // it.
            std::ofstream out(list);
            for (int i = 0; i < kHosts; ++i) out << hostAddress(i) << '\n';
        }
        const std::string command = "nmap -sT -Pn -n -p " + std::to_string(tcp.port()) + "," +
                                    std::to_string(http.port()) + " -iL " + list.string() + " >/dev/null 2>&1";
        const auto start = SteadyClock::now();
        const int status = std::system(command.c_str());
        const double nmapMs = std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
        if (status == 0) {
            std::printf("nmap_sT_wall_time: %.1f ms\n", nmapMs);
            // Below 1 the scheduler was faster: 250 ms against 500 ms prints 0.50.
            if (passMs > 0) std::printf("scheduler_to_nmap_ratio: %.2f x\n", passMs / nmapMs);
        } else {
            std::fprintf(stderr, "scheduler_bench: nmap failed (status %d)\n", status);
        }
    } else {
        std::fprintf(stderr, "scheduler_bench: nmap is not installed, so nmap -sT is not timed\n");
    }

    // Comes after the main figures, with the first scheduler already stopped, and before the
    // folder is removed, since it creates a database there.
    timeStopDuringSilentProbes(config, folder);

    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
