// The real scheduler, database and sensor against 2,000 loopback hosts in a network
// namespace made here (root only), with three services per host: an open TCP port,
// a TCP port whose SYNs are dropped, and an answering UDP port; 10 % of the hosts
// drop everything. The scan period is 60 s; the bench runs three passes and prints
// how long each host really waited between its passes. Prints `name: value unit`
// lines; asserts nothing. Takes about two and a half minutes.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#include <wx/init.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "config/app_config.h"
#include "logging/logger.h"
#include "scheduling/scan_scheduler.h"
#include "scheduling/scan_sink.h"
#include "storage/database_manager.h"
#include "storage/target_registry.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int kHosts = 2000;
constexpr int kSilentEvery = 10;  // every tenth host drops everything
constexpr std::uint16_t kOpenPort = 7001;
constexpr std::uint16_t kDroppedPort = 7002;
constexpr std::uint16_t kUdpPort = 7003;
constexpr int kPeriodSeconds = 60;
constexpr int kPasses = 3;

// 127.0.1.1 and up: every target a host of its own.
std::string hostAddress(int index) {
    const int value = 256 + 1 + index;
    return "127.0." + std::to_string(value / 256) + "." + std::to_string(value % 256);
}

bool silent(int index) { return index % kSilentEvery == kSilentEvery - 1; }

bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

// Our own namespace: only the bench's loopback, with the drop rules.
bool enterNamespace(const std::filesystem::path& folder) {
    if (::unshare(CLONE_NEWNET) != 0) return false;
    if (!run("ip link set lo up")) return false;
    std::ofstream rules(folder / "scale.nft");
    rules << "table inet scale_bench {\n  set silent { type ipv4_addr; elements = { ";
    bool first = true;
    for (int i = 0; i < kHosts; ++i) {
        if (!silent(i)) continue;
        rules << (first ? "" : ", ") << hostAddress(i);
        first = false;
    }
    rules << " } }\n  chain input {\n    type filter hook input priority 0;\n"
          << "    ip daddr @silent drop\n    tcp dport " << kDroppedPort << " drop\n  }\n}\n";
    rules.close();
    return run("nft -f " + (folder / "scale.nft").string());
}

int boundSocket(int type, std::uint16_t port) {
    const int fd = ::socket(AF_INET, type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(port);
    where.sin_addr.s_addr = htonl(INADDR_ANY);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0) return -1;
    if (type == SOCK_STREAM && ::listen(fd, 4096) != 0) return -1;
    return fd;
}

// Accepts and closes TCP connections and answers UDP datagrams on every address.
class Peers {
public:
    Peers() : tcp_(boundSocket(SOCK_STREAM, kOpenPort)), udp_(boundSocket(SOCK_DGRAM, kUdpPort)) {
        epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
        for (const int fd : {tcp_, udp_}) {
            epoll_event event{};
            event.events = EPOLLIN;
            event.data.fd = fd;
            ::epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &event);
        }
        thread_ = std::thread([this] { serve(); });
    }
    ~Peers() {
        stop_ = true;
        thread_.join();
        for (const int fd : {tcp_, udp_, epoll_}) ::close(fd);
    }
    bool ready() const { return tcp_ >= 0 && udp_ >= 0; }

private:
    void serve() {
        epoll_event events[8];
        char buffer[512];
        while (!stop_) {
            const int count = ::epoll_wait(epoll_, events, 8, 50);
            for (int i = 0; i < count; ++i) {
                if (events[i].data.fd == tcp_) {
                    for (int client; (client = ::accept4(tcp_, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) ::close(client);
                    continue;
                }
                for (;;) {
                    sockaddr_in from{};
                    socklen_t length = sizeof from;
                    const ssize_t n = ::recvfrom(udp_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
                    if (n < 0) break;
                    ::sendto(udp_, "pong", 4, 0, reinterpret_cast<sockaddr*>(&from), length);
                }
            }
        }
    }

    int tcp_;
    int udp_;
    int epoll_ = -1;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Counts the overrun warnings.
class WarningCounter : public ILoggerSink {
public:
    void write(int level, const std::string& line) override {
        if (level == static_cast<int>(LogLevel::Warn) && line.find("scan pass took") != std::string::npos) ++overruns;
    }
    std::atomic<int> overruns{0};
};

class PassWatch : public ScanSink {
public:
    void passStarted() override {}
    void resultsReady() override {}
    void passComplete() override {
        std::lock_guard lock(mutex_);
        completions_.push_back(SteadyClock::now());
    }
    std::vector<SteadyClock::time_point> completions() {
        std::lock_guard lock(mutex_);
        return completions_;
    }

private:
    std::mutex mutex_;
    std::vector<SteadyClock::time_point> completions_;
};

double secondsBetween(SteadyClock::time_point from, SteadyClock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

}  // namespace

int main() {
    // The settings file goes through the toolkit's base library.
    const wxInitializer toolkit;
    if (::geteuid() != 0) {
        std::fprintf(stderr, "scale_bench: needs root for its network namespace and nftables rules; skipped\n");
        return 0;
    }
    rlimit files{};
    ::getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &files);

    char pattern[] = "/tmp/skerrywatch-scale-XXXXXX";
    if (!::mkdtemp(pattern)) return 1;
    const std::filesystem::path folder = pattern;
    if (!enterNamespace(folder)) {
        std::fprintf(stderr, "scale_bench: could not make the network namespace with its nftables rules\n");
        return 1;
    }
    Peers peers;
    if (!peers.ready()) {
        std::fprintf(stderr, "scale_bench: could not open the peers' ports\n");
        return 1;
    }

    auto database = std::make_shared<DatabaseManager>();
    if (!database->open((folder / "skerrywatch.db").string()) || !database->migrate()) return 1;
    auto config = std::make_shared<AppConfig>((folder / "skerrywatch.conf").string());
    config->setScanPeriod(kPeriodSeconds);
    TargetRegistry registry;
    registry.load(database);
    for (int i = 0; i < kHosts; ++i) {
        Target target;
        target.hostname = hostAddress(i);
        target.services = {Service("open", Protocol::TCP, kOpenPort), Service("dropped", Protocol::TCP, kDroppedPort),
                           Service("udp", Protocol::UDP, kUdpPort)};
        registry.addTarget(target);
    }
    auto warnings = std::make_shared<WarningCounter>();
    Logger::instance().addSink(warnings);

    PassWatch watch;
    ScanScheduler::Seams seams;
    seams.registry = &registry;
    ScanScheduler scheduler(config, database, &watch, std::move(seams));
    const auto started = SteadyClock::now();
    scheduler.start();

    // Passes start at 0, 60 and 120 s; the last one's probes end within seconds.
    std::map<std::string, std::set<std::int64_t>> passTimes;
    std::size_t results = 0;
    unsigned peakWorkers = 0;
    const auto end = started + std::chrono::seconds(kPeriodSeconds * (kPasses - 1) + 25);
    while (SteadyClock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        peakWorkers = std::max(peakWorkers, scheduler.liveWorkers());
        for (const ScanResult& result : scheduler.takeResults()) {
            passTimes[result.hostname].insert(result.scannedAt);
            ++results;
        }
    }
    const auto stopStart = SteadyClock::now();
    scheduler.stop();
    const double stopMs = secondsBetween(stopStart, SteadyClock::now()) * 1000;
    for (const ScanResult& result : scheduler.takeResults()) passTimes[result.hostname].insert(result.scannedAt);
    database->close();

    std::vector<std::pair<double, std::string>> periods;  // each host's longest wait between passes
    for (int i = 0; i < kHosts; ++i) {
        const auto& times = passTimes[hostAddress(i)];
        if (times.size() < 2) {
            periods.emplace_back(1e9, hostAddress(i));
            continue;
        }
        std::int64_t longest = 0;
        for (auto it = std::next(times.begin()); it != times.end(); ++it) longest = std::max(longest, *it - *std::prev(it));
        periods.emplace_back(static_cast<double>(longest), hostAddress(i));
    }
    std::vector<std::pair<double, std::string>> sorted = periods;
    std::sort(sorted.begin(), sorted.end());
    const auto completions = watch.completions();

    std::printf("scale_hosts: %d hosts\n", kHosts);
    std::printf("scale_silent_hosts: %d hosts\n", kHosts / kSilentEvery);
    std::printf("scale_results: %zu results\n", results);
    std::printf("scale_base_workers: %u threads\n", scheduler.workerCount());
    std::printf("scale_peak_workers: %u threads\n", peakWorkers);
    if (!completions.empty()) std::printf("scale_first_pass_wall_time: %.1f s\n", secondsBetween(started, completions[0]));
    std::printf("scale_overrun_warnings: %d lines\n", warnings->overruns.load());
    std::printf("scale_set_period: %d s\n", kPeriodSeconds);
    std::printf("scale_achieved_period_best: %.0f s\n", sorted.front().first);
    std::printf("scale_achieved_period_median: %.0f s\n", sorted[sorted.size() / 2].first);
    std::printf("scale_achieved_period_worst: %.0f s\n", sorted.back().first);
    std::printf("scale_worst_period_ratio: %.3f x\n", sorted.back().first / kPeriodSeconds);
    std::printf("scale_stop_during_probes: %.1f ms\n", stopMs);
    for (const auto& [period, host] : periods) std::printf("scale_period_%s: %.0f s\n", host.c_str(), period);

    if (run("command -v nmap >/dev/null 2>&1")) {
        const auto list = folder / "hosts.txt";
        {
            std::ofstream out(list);
            for (int i = 0; i < kHosts; ++i) out << hostAddress(i) << '\n';
        }
        const auto nmapStart = SteadyClock::now();
        const bool ok = run("nmap -sT -Pn -n -p T:" + std::to_string(kOpenPort) + "," + std::to_string(kDroppedPort) +
                            ",U:" + std::to_string(kUdpPort) + " -sU -iL " + list.string() + " >/dev/null 2>&1");
        if (ok) std::printf("nmap_same_endpoints_wall_time: %.1f s\n", secondsBetween(nmapStart, SteadyClock::now()));
    } else {
        std::fprintf(stderr, "scale_bench: nmap is not installed, so the same endpoints are not timed with it\n");
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
