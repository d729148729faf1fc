// What the window costs while nothing happens: the program with 100 and with 1,000
// targets, and a bare wx frame, on the same X display, each in three states of its
// window: active, inactive (another window has the focus) and minimised, 15 s each.
// The display is warmed by a bare frame first, so that the first measured process
// does not pay for the server's first client. Prints the share of one core each used,
// its private memory (RssAnon) and how long it took from its start to a visible
// window. Run it under scripts/with-xvfb --window-manager (the states need a window
// manager; xdotool sets them). Prints `name: value unit` lines; asserts nothing.

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <iterator>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "storage/database_manager.h"
#include "support/program_runner.h"

namespace {

constexpr int kSettleSeconds = 8;
constexpr int kStateSettleSeconds = 2;
constexpr int kMeasureSeconds = 15;
constexpr int kWarmUpSeconds = 4;

// User and system time of a process in clock ticks.
long long cpuTicks(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // Fields after the command name, which is in parentheses and may hold spaces.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 14) utime = std::stoll(field);
        if (index == 15) {
            stime = std::stoll(field);
            break;
        }
    }
    return utime + stime;
}

long long rssAnonKilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("RssAnon:", 0) == 0) return std::stoll(line.substr(8));
    return -1;
}

// A home whose database holds `count` targets on loopback addresses, each with one
// TCP service on a port nobody listens on; one scan pass in ten minutes.
bool prepareHome(const testsupport::TestHome& home, int count) {
    std::ofstream(home.settingsFile()) << "[General]\nScanPeriod=600\n";
    std::filesystem::create_directories(home.dataDir());
    DatabaseManager database;
    if (!database.open(home.databaseFile().string()) || !database.migrate()) return false;
    database.exec("BEGIN;");
    for (int i = 0; i < count; ++i) {
        Target target;
        const int value = 256 + 1 + i;
        target.hostname = "127.0." + std::to_string(value / 256) + "." + std::to_string(value % 256);
        target.description = "idle bench host " + std::to_string(i);
        target.group = "group " + std::to_string(i % 8);
        target.services = {Service("closed", Protocol::TCP, 9)};
        if (!database.saveTarget(target)) return false;
    }
    return database.exec("COMMIT;");
}

bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

// The X window of a process, as xdotool finds it by its process id; empty when none.
std::string windowOf(pid_t pid) {
    const std::string command = "xdotool search --sync --onlyvisible --pid " + std::to_string(pid) + " 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return {};
    char line[64] = {};
    const bool found = std::fgets(line, sizeof line, pipe) != nullptr;
    ::pclose(pipe);
    std::string window = found ? std::string(line) : std::string();
    while (!window.empty() && (window.back() == '\n' || window.back() == ' ')) window.pop_back();
    return window;
}

enum class WindowState { Active, Inactive, Minimised };
constexpr WindowState kStates[] = {WindowState::Active, WindowState::Inactive, WindowState::Minimised};

const char* stateName(WindowState state) {
    switch (state) {
        case WindowState::Active: return "active";
        case WindowState::Inactive: return "inactive";
        case WindowState::Minimised: return "minimised";
    }
    return "";
}

// Puts the window into a state; `other` is a window of another process that takes
// the focus away.
bool enterState(const std::string& window, const std::string& other, WindowState state) {
    switch (state) {
        case WindowState::Active: return run("xdotool windowactivate --sync " + window);
        case WindowState::Inactive: return run("xdotool windowactivate --sync " + other);
        case WindowState::Minimised: return run("xdotool windowminimize --sync " + window);
    }
    return false;
}

struct Idle {
    double corePercent[3] = {-1, -1, -1};  // by state
    long long rssAnonKb = -1;
    double startToWindowMs = -1;  // from the start of the process to its first visible window
};

double corePercentOver(pid_t pid, int seconds) {
    const long long before = cpuTicks(pid);
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const long long after = cpuTicks(pid);
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return static_cast<double>(after - before) / static_cast<double>(::sysconf(_SC_CLK_TCK)) / elapsed * 100;
}

Idle measure(testsupport::ProgramRunner& program, const std::string& other) {
    Idle idle;
    const auto starting = std::chrono::steady_clock::now();
    if (!program.start()) return idle;
    // Each look asks xdotool, a few milliseconds each: the figure errs on the long side.
    while (std::chrono::steady_clock::now() - starting < std::chrono::seconds(20)) {
        if (!program.visibleWindows().empty()) {
            idle.startToWindowMs =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - starting).count();
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::this_thread::sleep_for(std::chrono::seconds(kSettleSeconds));
    const std::string window = windowOf(program.pid());
    for (std::size_t i = 0; i < std::size(kStates); ++i) {
        if (window.empty() || !enterState(window, other, kStates[i])) {
            std::fprintf(stderr, "idle_bench: the window could not be made %s\n", stateName(kStates[i]));
            continue;
        }
        std::this_thread::sleep_for(std::chrono::seconds(kStateSettleSeconds));
        idle.corePercent[i] = corePercentOver(program.pid(), kMeasureSeconds);
        if (kStates[i] == WindowState::Active) idle.rssAnonKb = rssAnonKilobytes(program.pid());
    }
    program.terminate();
    return idle;
}

void print(const char* name, const Idle& idle) {
    for (std::size_t i = 0; i < std::size(kStates); ++i)
        std::printf("idle_%s_%s_cpu: %.2f %% of a core\n", name, stateName(kStates[i]), idle.corePercent[i]);
    std::printf("idle_%s_rss_anon: %.1f MB\n", name, static_cast<double>(idle.rssAnonKb) / 1024.0);
    std::printf("idle_%s_start_to_window: %.0f ms\n", name, idle.startToWindowMs);
}

}  // namespace

int main() {
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "idle_bench: no display (run it under scripts/with-xvfb)\n");
        return 1;
    }
    // The display's first client pays for fonts and server caches; this one does,
    // and then stays as the window that takes the focus away from the measured ones.
    testsupport::TestHome otherHome;
    testsupport::ProgramRunner otherFrame(otherHome, SW_BINARY_DIR "/idle_bare_frame");
    if (!otherFrame.start()) return 1;
    std::this_thread::sleep_for(std::chrono::seconds(kWarmUpSeconds));
    const std::string other = windowOf(otherFrame.pid());
    if (other.empty()) {
        std::fprintf(stderr, "idle_bench: xdotool finds no window (is a window manager running?)\n");
        return 1;
    }

    testsupport::TestHome bareHome;
    testsupport::ProgramRunner bare(bareHome, SW_BINARY_DIR "/idle_bare_frame");
    const Idle frame = measure(bare, other);
    print("bare_frame", frame);
    for (const int count : {100, 1000}) {
        testsupport::TestHome home;
        if (!prepareHome(home, count)) {
            std::fprintf(stderr, "idle_bench: the database with %d targets could not be made\n", count);
            return 1;
        }
        testsupport::ProgramRunner program(home);
        const Idle window = measure(program, other);
        const std::string name = "window_" + std::to_string(count) + "_targets";
        print(name.c_str(), window);
        if (frame.rssAnonKb > 0)
            std::printf("idle_%s_rss_anon_to_bare_frame: %.2f x\n", name.c_str(),
                        static_cast<double>(window.rssAnonKb) / static_cast<double>(frame.rssAnonKb));
    }
    otherFrame.terminate();
    return 0;
}
