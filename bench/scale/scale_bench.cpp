// The real scheduler, database and sensor against loopback hosts (2,000 unless the
// first argument gives another count) in a network namespace made here (root only),
// with three services per host: an open TCP port, a TCP port whose SYNs are dropped,
// and an answering UDP port; 10 % of the hosts drop everything. The scan period is
// 60 s; the bench runs three passes and prints how long each host really waited
// between its passes, the process's threads, descriptors and CPU, and then the time
// and CPU that nmap (the same endpoints) and fping (the same hosts) take. Prints
// `name: value unit` lines; asserts nothing. Takes about two and a half minutes.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/init.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

constexpr int kDefaultHosts = 2000;
int kHosts = kDefaultHosts;  // set once from the command line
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
    // Every datagram tells which address it came to, so the answer leaves from it.
    if (type == SOCK_DGRAM) ::setsockopt(fd, IPPROTO_IP, IP_PKTINFO, &on, sizeof on);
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
                while (answerOne(buffer, sizeof buffer)) {
                }
            }
        }
    }

    // Answers one datagram from the address it was sent to: a probe's connected
    // socket takes answers only from the address it asked.
    bool answerOne(char* buffer, std::size_t size) {
        sockaddr_in from{};
        iovec data{buffer, size};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))];
        msghdr message{};
        message.msg_name = &from;
        message.msg_namelen = sizeof from;
        message.msg_iov = &data;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        if (::recvmsg(udp_, &message, 0) < 0) return false;
        in_pktinfo asked{};
        bool known = false;
        for (cmsghdr* entry = CMSG_FIRSTHDR(&message); entry; entry = CMSG_NXTHDR(&message, entry)) {
            if (entry->cmsg_level != IPPROTO_IP || entry->cmsg_type != IP_PKTINFO) continue;
            std::memcpy(&asked, CMSG_DATA(entry), sizeof asked);
            known = true;
        }
        char reply[] = "pong";
        iovec answer{reply, 4};
        alignas(cmsghdr) char replyControl[CMSG_SPACE(sizeof(in_pktinfo))] = {};
        msghdr out{};
        out.msg_name = &from;
        out.msg_namelen = sizeof from;
        out.msg_iov = &answer;
        out.msg_iovlen = 1;
        if (known) {
            out.msg_control = replyControl;
            out.msg_controllen = sizeof replyControl;
            cmsghdr* entry = CMSG_FIRSTHDR(&out);
            entry->cmsg_level = IPPROTO_IP;
            entry->cmsg_type = IP_PKTINFO;
            entry->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
            in_pktinfo source{};
            source.ipi_spec_dst = asked.ipi_addr;
            std::memcpy(CMSG_DATA(entry), &source, sizeof source);
        }
        ::sendmsg(udp_, &out, 0);
        return true;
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

double cpuSeconds(int who) {
    rusage usage{};
    ::getrusage(who, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

int threadsOfThisProcess() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
    return -1;
}

int openDescriptors() {
    std::error_code ignored;
    int count = 0;
    for (auto it = std::filesystem::directory_iterator("/proc/self/fd", ignored); it != std::filesystem::directory_iterator();
         it.increment(ignored))
        ++count;
    return count;
}

// Runs a tool, prints its wall time and the CPU it and its children used.
void timeTool(const char* name, const std::string& command) {
    const double cpuBefore = cpuSeconds(RUSAGE_CHILDREN);
    const auto start = SteadyClock::now();
    const int status = std::system((command + " >/dev/null 2>&1").c_str());
    const double wall = secondsBetween(start, SteadyClock::now());
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) == 127) {
        std::fprintf(stderr, "scale_bench: %s could not be run\n", name);
        return;
    }
    std::printf("%s_wall_time: %.1f s\n", name, wall);
    std::printf("%s_cpu: %.2f s\n", name, cpuSeconds(RUSAGE_CHILDREN) - cpuBefore);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) kHosts = std::atoi(argv[1]);
    if (kHosts < 1 || kHosts > 60000) {
        std::fprintf(stderr, "usage: scale_bench [HOSTS]  (1 to 60000, default %d)\n", kDefaultHosts);
        return 2;
    }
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
    const double cpuBefore = cpuSeconds(RUSAGE_SELF);
    const auto started = SteadyClock::now();
    scheduler.start();

    // Passes start at 0, 60 and 120 s; the last one's probes end within seconds.
    std::map<std::string, std::set<std::int64_t>> passTimes;
    std::size_t results = 0;
    std::map<std::string, std::map<int, int>> outcomes;  // service -> status -> results
    unsigned peakWorkers = 0;
    int peakThreads = 0;
    int peakDescriptors = 0;
    const auto end = started + std::chrono::seconds(kPeriodSeconds * (kPasses - 1) + 25);
    while (SteadyClock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        peakWorkers = std::max(peakWorkers, scheduler.liveWorkers());
        peakThreads = std::max(peakThreads, threadsOfThisProcess());
        peakDescriptors = std::max(peakDescriptors, openDescriptors());
        for (const ScanResult& result : scheduler.takeResults()) {
            passTimes[result.hostname].insert(result.scannedAt);
            ++outcomes[result.serviceName][static_cast<int>(result.status)];
            ++results;
        }
    }
    const auto stopStart = SteadyClock::now();
    scheduler.stop();
    const double stopMs = secondsBetween(stopStart, SteadyClock::now()) * 1000;
    const double cpuUsed = cpuSeconds(RUSAGE_SELF) - cpuBefore;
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
    for (const auto& [service, counts] : outcomes)
        for (const auto& [status, count] : counts)
            std::printf("scale_results_%s_status_%d: %d results\n", service.c_str(), status, count);
    std::printf("scale_base_workers: %u threads\n", scheduler.workerCount());
    std::printf("scale_peak_workers: %u threads\n", peakWorkers);
    std::printf("scale_peak_process_threads: %d threads\n", peakThreads);
    std::printf("scale_peak_open_descriptors: %d descriptors\n", peakDescriptors);
    std::printf("scale_cpu_per_pass: %.2f s\n", cpuUsed / kPasses);
    if (!completions.empty()) std::printf("scale_first_pass_wall_time: %.1f s\n", secondsBetween(started, completions[0]));
    std::printf("scale_overrun_warnings: %d lines\n", warnings->overruns.load());
    std::printf("scale_set_period: %d s\n", kPeriodSeconds);
    std::printf("scale_achieved_period_best: %.0f s\n", sorted.front().first);
    std::printf("scale_achieved_period_median: %.0f s\n", sorted[sorted.size() / 2].first);
    std::printf("scale_achieved_period_worst: %.0f s\n", sorted.back().first);
    std::printf("scale_worst_period_ratio: %.3f x\n", sorted.back().first / kPeriodSeconds);
    std::printf("scale_stop_during_probes: %.1f ms\n", stopMs);
    for (const auto& [period, host] : periods) std::printf("scale_period_%s: %.0f s\n", host.c_str(), period);

    const auto list = folder / "hosts.txt";
    {
        std::ofstream out(list);
        for (int i = 0; i < kHosts; ++i) out << hostAddress(i) << '\n';
    }
    // The same three endpoints of every host, and an echo to every host, in this namespace.
    timeTool("nmap_same_endpoints", "nmap -sT -sU -Pn -n --host-timeout 60s -p T:" + std::to_string(kOpenPort) + "," +
                                        std::to_string(kDroppedPort) + ",U:" + std::to_string(kUdpPort) + " -iL " +
                                        list.string());
    timeTool("fping_same_hosts", "fping -q -r 0 -t 5000 -f " + list.string());
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
