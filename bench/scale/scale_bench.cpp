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
#include <sqlite3.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "config/app_config.h"
#include "net/many_peers.h"
#include "logging/logger.h"
#include "scheduling/scan_scheduler.h"
#include "scheduling/scan_sink.h"
#include "storage/database_manager.h"
#include "storage/target_registry.h"
#include "appearance/fonts.h"
#include "appearance/theme_registry.h"
#include "base/clock.h"
#include "ui/host_list_panel.h"
#include "ui/main_frame.h"
#include "ui/main_window/sidebar.h"
#include "ui/scan_event_sink.h"
#include "xtest_clicker.h"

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
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0) return -1;
    if (type == SOCK_STREAM && ::listen(fd, 4096) != 0) return -1;
    return fd;
}

// Accepts and closes TCP connections on every address; the UDP port is answered by
// the probe tests' wildcard responder, from the address each datagram was sent to.
class Peers {
public:
    Peers() : tcp_(boundSocket(SOCK_STREAM, kOpenPort)), udp_(kUdpPort) {
        epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.fd = tcp_;
        ::epoll_ctl(epoll_, EPOLL_CTL_ADD, tcp_, &event);
        thread_ = std::thread([this] { serve(); });
    }
    ~Peers() {
        stop_ = true;
        thread_.join();
        for (const int fd : {tcp_, epoll_}) ::close(fd);
    }
    bool ready() const { return tcp_ >= 0 && udp_.ready(); }

private:
    void serve() {
        epoll_event events[8];
        while (!stop_) {
            if (::epoll_wait(epoll_, events, 8, 50) <= 0) continue;
            for (int client; (client = ::accept4(tcp_, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) ::close(client);
        }
    }

    int tcp_;
    probetest::WildcardUdpResponder udp_;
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

// CPU seconds of this process's threads other than the interface thread that carry
// the process's own name: the scheduler's, the probe loop's and the writer's (the
// toolkit names its helper threads).
double cpuSecondsOfProbingThreads() {
    std::ifstream ownName("/proc/self/comm");
    std::string name;
    std::getline(ownName, name);
    const std::string self = std::to_string(::getpid());
    double seconds = 0;
    std::error_code ignored;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ignored)) {
        if (task.path().filename() == self) continue;
        std::ifstream comm(task.path() / "comm");
        std::string threadName;
        std::getline(comm, threadName);
        if (threadName != name) continue;
        std::ifstream stat(task.path() / "stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        std::istringstream fields(text.substr(text.rfind(')') + 2));
        std::string field;
        long long ticks = 0;
        for (int index = 3; fields >> field; ++index) {
            if (index == 14 || index == 15) ticks += std::stoll(field);
            if (index == 15) break;
        }
        seconds += static_cast<double>(ticks) / static_cast<double>(::sysconf(_SC_CLK_TCK));
    }
    return seconds;
}

int openDescriptors() {
    std::error_code ignored;
    int count = 0;
    for (auto it = std::filesystem::directory_iterator("/proc/self/fd", ignored); it != std::filesystem::directory_iterator();
         it.increment(ignored))
        ++count;
    return count;
}

// Every host's pass times as the database recorded them, and the results by service and status.
struct Recorded {
    std::map<std::string, std::set<std::int64_t>> passTimes;
    std::map<std::string, std::map<int, int>> outcomes;
    std::size_t results = 0;
};

Recorded readRecorded(const std::filesystem::path& file) {
    Recorded recorded;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return recorded;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT hostname, svc_name, status, scanned_at FROM scan_results;", -1, &statement,
                           nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const std::string host = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            const std::string service = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
            recorded.passTimes[host].insert(sqlite3_column_int64(statement, 3));
            ++recorded.outcomes[service][sqlite3_column_int(statement, 2)];
            ++recorded.results;
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return recorded;
}

// How long events posted to the interface thread from another one wait for it.
class AnswerTimes {
public:
    void start() {
        thread_ = std::thread([this] {
            while (!stop_) {
                const auto posted = SteadyClock::now();
                wxTheApp->CallAfter([this, posted] {
                    std::lock_guard lock(mutex_);
                    waits_.push_back(secondsBetween(posted, SteadyClock::now()) * 1000);
                });
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });
    }
    void stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    std::vector<double> waits() {
        std::lock_guard lock(mutex_);
        std::vector<double> sorted = waits_;
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::vector<double> waits_;
};

// How long a click on the host list takes from the X server to the end of its
// handling: another thread clicks the first two hosts' rows in turn through XTest on
// a display connection of its own, each press once the one before it was handled
// (or given up after five seconds, then counted as lost), at most one a second, the
// pointer resting on the row for 200 ms before and leaving the window after. A
// handler bound before the list's own marks the press; once every handler of the
// press has run, an event posted from there notes the time.
class ClickTimes {
public:
    void start(ui::HostListPanel& list) {
        const std::vector<wxPoint> points = rowCentres(list);
        if (points.size() < 2) return;
        const wxPoint away = wxGetTopLevelParent(&list)->GetScreenRect().GetBottomRight() + wxPoint(4, 4);
        list.Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
            event.Skip();
            wxTheApp->CallAfter([this] { noteHandled(); });
        });
        thread_ = std::thread([this, points, away] { clickLoop(points, away); });
    }
    void stop() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        handled_.notify_all();
        if (thread_.joinable()) thread_.join();
    }
    std::vector<double> times() {
        std::lock_guard lock(mutex_);
        std::vector<double> sorted = times_;
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }
    int lost() {
        std::lock_guard lock(mutex_);
        return lost_;
    }

private:
    static std::vector<wxPoint> rowCentres(ui::HostListPanel& list) {
        std::vector<wxPoint> points;
        const ui::HostListGeometry geometry = list.geometry();
        const auto& rows = list.rows();
        for (std::size_t row = 0; row < rows.size() && points.size() < 2; ++row) {
            if (rows[row].isHeader) continue;
            const double y = geometry.rowScreenTop(row, list.scrollOffset()) + geometry.rowHeight(row) / 2;
            points.push_back(list.ClientToScreen(wxPoint(static_cast<int>(geometry.textLeft()) + 8, static_cast<int>(y))));
        }
        return points;
    }
    void clickLoop(const std::vector<wxPoint>& points, wxPoint away) {
        XTestClicker clicker;
        if (!clicker.ready()) return;
        for (std::size_t i = 0;; ++i) {
            const auto pressed = SteadyClock::now();
            {
                std::lock_guard lock(mutex_);
                if (stop_) return;
            }
            const wxPoint& at = points[i % points.size()];
            clicker.moveTo(at.x, at.y);
            // The pointer rests on the row for a moment first, as a hand does.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            {
                std::lock_guard lock(mutex_);
                pressedAt_ = SteadyClock::now();
            }
            clicker.click();
            std::unique_lock lock(mutex_);
            if (!handled_.wait_for(lock, std::chrono::seconds(5), [this] { return stop_ || !pressedAt_; })) {
                ++lost_;
                pressedAt_.reset();
            }
            lock.unlock();
            // Off the window, so that the row's tool tip goes and cannot take the next press.
            clicker.moveTo(away.x, away.y);
            lock.lock();
            handled_.wait_until(lock, pressed + std::chrono::seconds(1), [this] { return stop_; });
        }
    }
    void noteHandled() {
        {
            std::lock_guard lock(mutex_);
            if (!pressedAt_) return;
            times_.push_back(secondsBetween(*pressedAt_, SteadyClock::now()) * 1000);
            pressedAt_.reset();
        }
        handled_.notify_all();
    }

    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable handled_;
    bool stop_ = false;
    std::optional<SteadyClock::time_point> pressedAt_;
    std::vector<double> times_;
    int lost_ = 0;
};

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
    bool withWindow = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--window") withWindow = true;
        else kHosts = std::atoi(argv[i]);
    }
    if (kHosts < 1 || kHosts > 60000) {
        std::fprintf(stderr, "usage: scale_bench [HOSTS] [--window]  (1 to 60000 hosts, default %d)\n", kDefaultHosts);
        return 2;
    }
    if (withWindow && !std::getenv("DISPLAY")) {
        std::fprintf(stderr, "scale_bench: --window needs a display (run it under scripts/with-xvfb)\n");
        return 2;
    }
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
    // The peers live in a process of their own, so that the CPU they use is not
    // counted as the monitor's.
    int ready[2];
    if (::pipe(ready) != 0) return 1;
    const pid_t peersProcess = ::fork();
    if (peersProcess == 0) {
        ::close(ready[0]);
        Peers peers;
        const char answer = peers.ready() ? 'y' : 'n';
        [[maybe_unused]] const ssize_t written = ::write(ready[1], &answer, 1);
        ::close(ready[1]);
        for (;;) ::pause();  // until the bench ends it
    }
    ::close(ready[1]);
    char peersReady = 'n';
    if (peersProcess < 0 || ::read(ready[0], &peersReady, 1) != 1 || peersReady != 'y') {
        std::fprintf(stderr, "scale_bench: could not open the peers' ports\n");
        return 1;
    }
    ::close(ready[0]);

    // The toolkit before the settings file, which goes through it: the whole of it
    // for the real main window, else only its base library.
    std::unique_ptr<wxInitializer> baseToolkit;
    if (withWindow) {
        static int toolkitArgc = 1;
        static char* toolkitArgv[] = {argv[0], nullptr};
        wxApp::SetInstance(new wxApp);
        if (!wxEntryStart(toolkitArgc, toolkitArgv) || !wxTheApp->CallOnInit()) {
            std::fprintf(stderr, "scale_bench: the toolkit could not be started\n");
            return 1;
        }
    } else {
        baseToolkit = std::make_unique<wxInitializer>();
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

    // The real main window on the interface thread, fed by the scheduler as in the program.
    std::unique_ptr<appearance::ThemeRegistry> themes;
    ui::MainFrame* frame = nullptr;
    std::unique_ptr<ui::ScanEventSink> windowSink;
    double windowBuildMs = 0;
    if (withWindow) {
        appearance::setUpFonts();
        themes = std::make_unique<appearance::ThemeRegistry>();
        const auto building = SteadyClock::now();
        frame = new ui::MainFrame(config, database, registry, systemClock());
        frame->Show();
        windowBuildMs = secondsBetween(building, SteadyClock::now()) * 1000;
        windowSink = std::make_unique<ui::ScanEventSink>(frame);
    }

    PassWatch watch;
    ScanScheduler::Seams seams;
    seams.registry = &registry;
    ScanScheduler scheduler(config, database, withWindow ? static_cast<ScanSink*>(windowSink.get()) : &watch,
                            std::move(seams));
    if (frame) frame->setScheduler(&scheduler);
    AnswerTimes answers;
    ClickTimes clicks;
    if (withWindow) answers.start();
    bool clicking = false;
    const double cpuBefore = cpuSeconds(RUSAGE_SELF);
    const double probingCpuBefore = cpuSecondsOfProbingThreads();
    const auto started = SteadyClock::now();
    scheduler.start();

    // Passes start at 0, 60 and 120 s; the last one's probes end within seconds.
    unsigned peakWorkers = 0;
    int peakThreads = 0;
    int peakDescriptors = 0;
    unsigned samples = 0;
    const auto end = started + std::chrono::seconds(kPeriodSeconds * (kPasses - 1) + 25);
    std::unique_ptr<wxGUIEventLoop> loop;
    std::unique_ptr<wxEventLoopActivator> activeLoop;
    if (withWindow) {
        loop = std::make_unique<wxGUIEventLoop>();
        activeLoop = std::make_unique<wxEventLoopActivator>(loop.get());
    }
    auto sampled = SteadyClock::now();
    while (SteadyClock::now() < end) {
        if (loop) {
            loop->DispatchTimeout(20);
            // Once the window has been laid out and mapped.
            if (!clicking && SteadyClock::now() - started > std::chrono::seconds(2)) {
                clicks.start(*frame->sidebar().hostList());
                clicking = true;
            }
            if (SteadyClock::now() - sampled < std::chrono::milliseconds(200)) continue;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            // Nobody else takes them; the recorded rows are counted at the end.
            scheduler.takeResults();
        }
        sampled = SteadyClock::now();
        peakWorkers = std::max(peakWorkers, scheduler.liveWorkers());
        peakThreads = std::max(peakThreads, threadsOfThisProcess());
        // Listing thousands of descriptors costs the bench itself; once a second is enough.
        if (++samples % 5 == 0) peakDescriptors = std::max(peakDescriptors, openDescriptors());
    }
    answers.stop();
    clicks.stop();
    const double probingCpu = cpuSecondsOfProbingThreads() - probingCpuBefore;
    const auto stopStart = SteadyClock::now();
    scheduler.stop();
    const double stopMs = secondsBetween(stopStart, SteadyClock::now()) * 1000;
    const double cpuUsed = cpuSeconds(RUSAGE_SELF) - cpuBefore;
    if (frame) {
        frame->setScheduler(nullptr);
        windowSink->detach();
    }
    database->close();
    const Recorded recorded = readRecorded(folder / "skerrywatch.db");
    const auto& passTimes = recorded.passTimes;
    const auto& outcomes = recorded.outcomes;
    const std::size_t results = recorded.results;

    std::vector<std::pair<double, std::string>> periods;  // each host's longest wait between passes
    for (int i = 0; i < kHosts; ++i) {
        const auto found = passTimes.find(hostAddress(i));
        if (found == passTimes.end() || found->second.size() < 2) {
            periods.emplace_back(1e9, hostAddress(i));
            continue;
        }
        const auto& times = found->second;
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
    std::printf("scale_cpu_per_pass_probing_threads: %.2f s\n", probingCpu / kPasses);
    if (!completions.empty()) std::printf("scale_first_pass_wall_time: %.1f s\n", secondsBetween(started, completions[0]));
    std::printf("scale_overrun_warnings: %d lines\n", warnings->overruns.load());
    std::printf("scale_set_period: %d s\n", kPeriodSeconds);
    std::printf("scale_achieved_period_best: %.0f s\n", sorted.front().first);
    std::printf("scale_achieved_period_median: %.0f s\n", sorted[sorted.size() / 2].first);
    std::printf("scale_achieved_period_worst: %.0f s\n", sorted.back().first);
    std::printf("scale_worst_period_ratio: %.3f x\n", sorted.back().first / kPeriodSeconds);
    std::printf("scale_stop_during_probes: %.1f ms\n", stopMs);
    if (withWindow) {
        const std::vector<double> waits = answers.waits();
        std::printf("scale_window_build_and_show: %.0f ms\n", windowBuildMs);
        if (!waits.empty()) {
            std::printf("scale_window_answer_median: %.1f ms\n", waits[waits.size() / 2]);
            std::printf("scale_window_answer_p99: %.1f ms\n", waits[waits.size() * 99 / 100]);
            std::printf("scale_window_answer_worst: %.1f ms\n", waits.back());
        }
        const std::vector<double> clicked = clicks.times();
        if (!clicked.empty()) {
            std::printf("scale_click_handled_median: %.1f ms\n", clicked[clicked.size() / 2]);
            std::printf("scale_click_handled_p99: %.1f ms\n", clicked[clicked.size() * 99 / 100]);
            std::printf("scale_click_handled_worst: %.1f ms\n", clicked.back());
        }
        std::printf("scale_clicks: %zu clicks\n", clicked.size());
        std::printf("scale_clicks_lost: %d clicks\n", clicks.lost());
    }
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
    ::kill(peersProcess, SIGTERM);
    ::waitpid(peersProcess, nullptr, 0);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    if (withWindow) {
        // The window is left to the end of the process, not torn down piece by piece.
        std::fflush(stdout);
        std::_Exit(0);
    }
    return 0;
}
