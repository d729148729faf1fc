// The tray icon, the outage notification and the alarm sound against the real
// desktop daemons: a private D-Bus session with dunst, a trayer panel as the tray
// host and PulseAudio with a null sink, all on the test's own X display. The
// program runs in a network namespace of its own whose nftables drop one port.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "storage/database_manager.h"
#include "support/namespace_trial.h"
#include "support/program_runner.h"
#include "support/shell_quote.h"

namespace {

using namespace std::chrono_literals;
using testsupport::commandOutput;
using testsupport::ProgramRunner;
using testsupport::readFile;
using testsupport::shellQuoted;
using testsupport::TempDir;
using testsupport::TestHome;
using testsupport::waitUntil;

bool haveCommand(const std::string& name) {
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

// A background process started through the shell, ended with the object.
class Daemon {
public:
    Daemon() = default;
    Daemon(const Daemon&) = delete;
    Daemon& operator=(const Daemon&) = delete;
    ~Daemon() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    void start(const std::string& command, const std::filesystem::path& output) {
        pid_ = ::fork();
        if (pid_ == 0) {
            ::execl("/bin/sh", "sh", "-c", ("exec " + command + " >" + shellQuoted(output.string()) + " 2>&1").c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    bool running() const { return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0; }

private:
    pid_t pid_ = -1;
};

// The desktop session the program talks to. Its addresses are set in this process's
// environment, which the program inherits.
class DesktopSession {
public:
    std::optional<std::string> start() {
        const auto dir = work_.path();
        std::filesystem::create_directories(dir / "run");
        std::filesystem::create_directories(dir / "pulse");
        std::ofstream(dir / "dunstrc") << "[global]\n";

        bus_.start("dbus-daemon --session --nofork --address=unix:path=" + (dir / "bus").string(), dir / "dbus.log");
        if (!waitUntil([&] { return std::filesystem::exists(dir / "bus"); }, 10s))
            return "dbus-daemon did not start: " + readFile(dir / "dbus.log");
        ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (dir / "bus").string()).c_str(), 1);

        const auto socket = dir / "pulse" / "native";
        pulse_.start("env HOME=" + shellQuoted(dir.string()) + " XDG_RUNTIME_DIR=" + shellQuoted((dir / "run").string()) +
                         " pulseaudio -n --daemonize=no --exit-idle-time=-1 --disable-shm=yes --use-pid-file=no"
                         " -L 'module-native-protocol-unix socket=" + socket.string() + " auth-anonymous=1'"
                         " -L 'module-null-sink sink_name=alarm'",
                     dir / "pulse.log");
        ::setenv("PULSE_SERVER", ("unix:" + socket.string()).c_str(), 1);
        if (!waitUntil([] { return std::system("pactl info >/dev/null 2>&1") == 0; }, 10s))
            return "PulseAudio did not start: " + readFile(dir / "pulse.log");
        soundEvents_.start("pactl subscribe", dir / "sound-events.txt");

        notifications_.start("dunst -config " + shellQuoted((dir / "dunstrc").string()), dir / "dunst.log");
        if (!waitUntil([] { return std::system("dunstctl is-paused >/dev/null 2>&1") == 0; }, 10s))
            return "dunst did not start: " + readFile(dir / "dunst.log");

        tray_.start("trayer --edge top --align left --widthtype request --height 32 --SetDockType false "
                    "--transparent false",
                    dir / "trayer.log");
        if (!waitUntil([&] { return !trayWindow().empty(); }, 10s))
            return "trayer did not start: " + readFile(dir / "trayer.log");
        return std::nullopt;
    }

    std::string trayWindow() const {
        std::string id = commandOutput("timeout 5 xdotool search --name '^panel$' 2>/dev/null");
        return id.substr(0, id.find('\n'));
    }

    // Streams PulseAudio has been asked to play so far.
    std::size_t soundsPlayed() const {
        return occurrences(readFile(work_.path() / "sound-events.txt"), "Event 'new' on sink-input");
    }

    // Closes what dunst shows so that its history holds every notification.
    std::string notificationHistory() const {
        commandOutput("dunstctl close-all 2>/dev/null");
        return commandOutput("dunstctl history 2>/dev/null");
    }

    const std::filesystem::path& dir() const { return work_.path(); }

private:
    TempDir work_;
    Daemon bus_;
    Daemon pulse_;
    Daemon soundEvents_;
    Daemon notifications_;
    Daemon tray_;
};

// Which of the status icon's marks the tray panel shows: the badge, and the dot or
// bars of each state. Read from a picture of the panel in binary PPM.
struct TrayPicture {
    bool badge = false;
    bool amberBars = false;
    bool greenDot = false;
    bool redDot = false;
};

TrayPicture readTray(const std::string& window, const std::filesystem::path& file) {
    TrayPicture seen;
    if (window.empty() ||
        std::system(("timeout 5 import -silent -window " + window + " " + shellQuoted(file.string()) + " 2>/dev/null").c_str()) != 0)
        return seen;
    std::ifstream in(file, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maximum = 0;
    in >> magic >> width >> height >> maximum;
    in.get();
    // import writes 16 bits a channel on some displays: keep the high byte.
    if (magic != "P6" || (maximum != 255 && maximum != 65535)) return seen;
    const std::size_t bytesPerChannel = maximum == 255 ? 1 : 2;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 3 * bytesPerChannel);
    in.read(reinterpret_cast<char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
    for (std::size_t i = 0; i + 3 * bytesPerChannel <= pixels.size(); i += 3 * bytesPerChannel) {
        const int r = pixels[i], g = pixels[i + bytesPerChannel], b = pixels[i + 2 * bytesPerChannel];
        seen.badge |= r < 60 && g > 60 && g < 120 && b > 130 && b < 190;
        seen.amberBars |= r > 220 && g > 160 && g < 220 && b < 90;
        seen.greenDot |= r < 90 && g > 170 && b < 110;
        seen.redDot |= r > 220 && g < 110 && b < 100;
    }
    return seen;
}

// One loopback target probed every two seconds: a ping that answers and a TCP port
// that the namespace's firewall drops, so every probe of it times out.
bool prepareTarget(const TestHome& home, int alarmMode) {
    std::ofstream(home.settingsFile()) << "[General]\nHideToTray=1\nOsNotifications=1\nAlarmMode=" << alarmMode
                                       << "\n";
    std::filesystem::create_directories(home.dataDir());
    DatabaseManager database;
    if (!database.open(home.databaseFile().string()) || !database.createSchema() || !database.migrate())
        return false;
    Target target;
    target.hostname = "127.0.0.1";
    target.description = "loopback of the test's namespace";
    target.scanPeriod = 2;
    target.services = {Service("loopback ping", Protocol::ICMP, 0), Service("dropped port", Protocol::TCP, 9)};
    return database.saveTarget(target);
}

std::filesystem::path launcherWithDroppedPort(const TestHome& home) {
    const auto rules = home.home() / "drop.nft";
    std::ofstream(rules) << "table inet test {\n  chain out {\n    type filter hook output priority 0;\n"
                            "    tcp dport 9 drop\n  }\n}\n";
    const auto script = home.home() / "skerrywatch-in-namespace";
    std::ofstream(script) << "#!/bin/sh\nexec unshare --net -- sh -c 'ip link set lo up && nft -f \"$0\" && exec \"$1\"' "
                          << shellQuoted(rules.string()) << ' ' << shellQuoted(SW_BINARY_DIR "/skerrywatch") << '\n';
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    return script;
}

std::optional<std::string> missingTool() {
    for (const char* tool : {"dbus-daemon", "pulseaudio", "pactl", "dunst", "dunstctl", "trayer", "nft", "unshare",
                             "ip", "xdotool", "import"})
        if (!haveCommand(tool)) return std::string(tool);
    return std::nullopt;
}

class DesktopDaemons : public ::testing::TestWithParam<int> {};

// Mode 1 announces an outage once however long it lasts; mode 0 at every time-out.
TEST_P(DesktopDaemons, TrayNotificationAndAlarmSoundFollowTheOutage) {
    const int alarmMode = GetParam();
    if (const auto& refusal = testsupport::networkNamespaceRefusal()) GTEST_SKIP() << *refusal;
    if (const auto tool = missingTool()) GTEST_SKIP() << *tool << " is missing (scripts/install-deps installs it)";
    DesktopSession session;
    if (const auto problem = session.start()) GTEST_SKIP() << "the desktop daemons could not start: " << *problem;

    TestHome home;
    ASSERT_TRUE(prepareTarget(home, alarmMode));
    ProgramRunner program(home, launcherWithDroppedPort(home).string());
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(program.waitForLog("Skerrywatch started")) << readFile(program.outputFile());

    // The icon is embedded in the panel, answers first, then shows the open outage.
    TrayPicture everSeen;
    const auto picture = session.dir() / "tray.ppm";
    waitUntil(
        [&] {
            const TrayPicture now = readTray(session.trayWindow(), picture);
            everSeen.badge |= now.badge;
            everSeen.amberBars |= now.amberBars;
            everSeen.greenDot |= now.greenDot;
            everSeen.redDot |= now.redDot;
            return now.redDot;
        },
        40s);
    EXPECT_TRUE(everSeen.badge) << readFile(home.logFile());
    EXPECT_TRUE(everSeen.greenDot) << "the first answers should show the all-clear state";
    EXPECT_TRUE(everSeen.redDot) << readFile(home.logFile());

    const std::string timeout = "Scan probe: 127.0.0.1 / dropped port => status=1";
    ASSERT_TRUE(waitUntil([&] { return occurrences(readFile(home.logFile()), timeout) >= 3; }, 60s))
        << readFile(home.logFile());
    const std::size_t timeouts = occurrences(readFile(home.logFile()), timeout);
    const std::string outage = "[WARN] outage: 127.0.0.1 / dropped port";
    // The alarm hears of a result on the interface thread, after the worker logged it.
    if (alarmMode == 0) {
        EXPECT_TRUE(waitUntil([&] { return occurrences(readFile(home.logFile()), outage) >= timeouts; }, 10s));
    }
    const std::string log = readFile(home.logFile());
    const std::size_t announced = occurrences(log, outage);
    if (alarmMode == 1) {
        EXPECT_EQ(announced, 1u) << log;
    } else {
        EXPECT_GE(announced, timeouts) << log;
        EXPECT_LE(announced, occurrences(log, timeout)) << log;
    }
    // Each announcement plays the sound once.
    EXPECT_TRUE(waitUntil([&] { return session.soundsPlayed() >= announced; }, 10s));
    if (alarmMode == 1) {
        EXPECT_EQ(session.soundsPlayed(), 1u);
    }
    EXPECT_EQ(log.find("could not be set"), std::string::npos) << log;

    const std::string history = session.notificationHistory();
    EXPECT_NE(history.find("127.0.0.1 is not answering on dropped port."), std::string::npos) << history;
    EXPECT_EQ(program.terminate(), 0);
}

// An outage left open by the last run ends with the first answer after the start,
// and the recovery reaches the notification daemon.
TEST(DesktopDaemonsRecovery, ARecoveryAfterARestartReachesTheNotificationDaemon) {
    if (const auto& refusal = testsupport::networkNamespaceRefusal()) GTEST_SKIP() << *refusal;
    if (const auto tool = missingTool()) GTEST_SKIP() << *tool << " is missing (scripts/install-deps installs it)";
    DesktopSession session;
    if (const auto problem = session.start()) GTEST_SKIP() << "the desktop daemons could not start: " << *problem;

    TestHome home;
    ASSERT_TRUE(prepareTarget(home, 1));
    {
        DatabaseManager database;
        ASSERT_TRUE(database.open(home.databaseFile().string()));
        OutageRecord open;
        open.hostname = "127.0.0.1";
        open.serviceName = "loopback ping";
        open.startedAt = std::time(nullptr) - 125;
        open.failedChecks = 3;
        open.reason = "no echo reply within 5000 ms";
        std::vector<OutageRecord> records{open};
        ASSERT_TRUE(database.saveOutages(records));
    }
    ProgramRunner program(home, launcherWithDroppedPort(home).string());
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(program.waitForLog("recovered: 127.0.0.1 / loopback ping after ")) << readFile(home.logFile());
    std::string history;
    EXPECT_TRUE(waitUntil(
        [&] {
            history = session.notificationHistory();
            return history.find("127.0.0.1 is answering again on loopback ping.") != std::string::npos;
        },
        20s))
        << history;
    EXPECT_EQ(program.terminate(), 0);
}

INSTANTIATE_TEST_SUITE_P(AlarmModes, DesktopDaemons, ::testing::Values(1, 0),
                         [](const ::testing::TestParamInfo<int>& mode) {
                             return mode.param == 1 ? "OncePerOutage" : "EveryTimeout";
                         });

}  // namespace
