// What the window costs while nothing happens: the program with 100 and with 1,000
// targets, and a bare wx frame, each left alone on the same X display for 30 s.
// Prints the share of one core each used and its private memory (RssAnon). Run it
// under scripts/with-xvfb. Prints `name: value unit` lines; asserts nothing.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "storage/database_manager.h"
#include "support/program_runner.h"

namespace {

constexpr int kSettleSeconds = 8;
constexpr int kMeasureSeconds = 30;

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

struct Idle {
    double corePercent = -1;
    long long rssAnonKb = -1;
};

Idle measure(testsupport::ProgramRunner& program) {
    Idle idle;
    if (!program.start()) return idle;
    std::this_thread::sleep_for(std::chrono::seconds(kSettleSeconds));
    const long long before = cpuTicks(program.pid());
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(kMeasureSeconds));
    const long long after = cpuTicks(program.pid());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    idle.corePercent = static_cast<double>(after - before) / static_cast<double>(::sysconf(_SC_CLK_TCK)) / seconds * 100;
    idle.rssAnonKb = rssAnonKilobytes(program.pid());
    program.terminate();
    return idle;
}

void print(const char* name, const Idle& idle) {
    std::printf("idle_%s_cpu: %.2f %% of a core\n", name, idle.corePercent);
    std::printf("idle_%s_rss_anon: %.1f MB\n", name, static_cast<double>(idle.rssAnonKb) / 1024.0);
}

}  // namespace

int main() {
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "idle_bench: no display (run it under scripts/with-xvfb)\n");
        return 1;
    }
    testsupport::TestHome bareHome;
    testsupport::ProgramRunner bare(bareHome, SW_BINARY_DIR "/idle_bare_frame");
    const Idle frame = measure(bare);
    print("bare_frame", frame);
    for (const int count : {100, 1000}) {
        testsupport::TestHome home;
        if (!prepareHome(home, count)) {
            std::fprintf(stderr, "idle_bench: the database with %d targets could not be made\n", count);
            return 1;
        }
        testsupport::ProgramRunner program(home);
        const Idle window = measure(program);
        const std::string name = "window_" + std::to_string(count) + "_targets";
        print(name.c_str(), window);
        if (frame.rssAnonKb > 0)
            std::printf("idle_%s_rss_anon_to_bare_frame: %.2f x\n", name.c_str(),
                        static_cast<double>(window.rssAnonKb) / static_cast<double>(frame.rssAnonKb));
    }
    return 0;
}
