#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/program_runner.h"
#include "support/shell_quote.h"

namespace {

using testsupport::commandOutput;
using testsupport::ProgramRunner;
using testsupport::readFile;
using testsupport::TestHome;

const std::filesystem::path kPackages = SW_BINARY_DIR "/packages";
const std::string kPackageFile = "skerrywatch_" SKERRYWATCH_VERSION "_amd64.deb";

// Runs a shell command; its output and exit status.
struct CommandResult {
    int status = -1;
    std::string output;
};

CommandResult run(const std::string& command) {
    CommandResult result;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
    const int raw = ::pclose(pipe);
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return result;
}

std::string packagePath() { return (kPackages / kPackageFile).string(); }
std::string quotedPackagePath() { return testsupport::shellQuoted(packagePath()); }

class Package : public ::testing::Test {
protected:
    // The package is built once, by the same CPack step as `make deb`.
    static void SetUpTestSuite() {
        built_ = run("cd " + testsupport::shellQuoted(SW_BINARY_DIR) + " && cpack -G DEB");
    }
    void SetUp() override {
        ASSERT_EQ(built_.status, 0) << built_.output;
        ASSERT_TRUE(std::filesystem::exists(packagePath())) << built_.output;
    }
    static CommandResult built_;
};
CommandResult Package::built_;

TEST_F(Package, DesktopEntryMetadataAndPackagePassTheirValidators) {
    const auto desktop = run("desktop-file-validate " +
                               testsupport::shellQuoted(SW_SOURCE_DIR "/assets/org.skerrywatch.Skerrywatch.desktop"));
    EXPECT_EQ(desktop.status, 0) << desktop.output;
    EXPECT_EQ(desktop.output.find("error"), std::string::npos) << desktop.output;

    const auto metainfo =
        run("appstreamcli validate --no-net " +
            testsupport::shellQuoted(SW_SOURCE_DIR "/packaging/org.skerrywatch.Skerrywatch.metainfo.xml"));
    EXPECT_EQ(metainfo.status, 0) << metainfo.output;

    // lintian warns about running as root and goes on; warnings and errors fail, and
    // so does any hardening tag, which lintian gives at the info level.
    const auto lint = run("lintian --fail-on error,warning --display-info " + quotedPackagePath());
    EXPECT_EQ(lint.status, 0) << lint.output;
    EXPECT_EQ(lint.output.find("hardening-"), std::string::npos) << lint.output;
    // The data the program loads at run time is accepted with the reasons given, so
    // lintian has nothing left to say about it.
    for (const char* tag : {"font-in-non-font-package", "font-outside-font-dir",
                            "package-contains-documentation-outside-usr-share-doc"})
        EXPECT_EQ(lint.output.find(tag), std::string::npos) << tag << "\n" << lint.output;
}

// What readelf says of a binary.
std::string readelf(const std::string& options, const std::filesystem::path& binary) {
    return run("readelf " + options + " " + testsupport::shellQuoted(binary.string())).output;
}

TEST_F(Package, BinariesAreHardened) {
    testsupport::TempDir unpacked;
    const auto extracted = run("dpkg-deb -x " + quotedPackagePath() + " " + testsupport::shellQuoted(unpacked.path().string()));
    ASSERT_EQ(extracted.status, 0) << extracted.output;
    for (const char* program : {"usr/bin/skerrywatch", "usr/bin/skerrywatch-probe"}) {
        const auto binary = unpacked.path() / program;
        ASSERT_TRUE(std::filesystem::exists(binary)) << binary;
        // Full RELRO: the relocations are read-only after start, which needs every
        // symbol bound at start (BIND_NOW, or FLAGS NOW).
        EXPECT_NE(readelf("--program-headers --wide", binary).find("GNU_RELRO"), std::string::npos) << program;
        const std::string dynamic = readelf("--dynamic --wide", binary);
        EXPECT_TRUE(dynamic.find("BIND_NOW") != std::string::npos || dynamic.find("Flags: NOW") != std::string::npos)
            << program << "\n" << dynamic;
        EXPECT_NE(dynamic.find(" PIE"), std::string::npos) << program << "\n" << dynamic;
        // Checked functions (_FORTIFY_SOURCE) and the stack protector show in the
        // functions the binary takes from the C library.
        const std::string symbols = readelf("--dyn-syms --wide", binary);
        const auto count = [&symbols](const std::string& part) {
            std::size_t n = 0;
            for (auto at = symbols.find(part); at != std::string::npos; at = symbols.find(part, at + 1)) ++n;
            return n;
        };
        EXPECT_EQ(count("__stack_chk_fail@"), 1u) << program;
        EXPECT_GT(count("_chk@"), count("__stack_chk_fail@")) << program << ": no fortified function";
    }
}

TEST_F(Package, DependenciesComeFromTheBinaries) {
    const auto depends = run("dpkg-deb --field " + quotedPackagePath() + " Depends Recommends");
    ASSERT_EQ(depends.status, 0) << depends.output;
    for (const char* library :
         {"libwxgtk3.2-1", "libsqlite3-0", "libssl3", "libcanberra0", "libmicrohttpd12", "libcap2-bin"})
        EXPECT_NE(depends.output.find(library), std::string::npos) << library << " in\n" << depends.output;
    EXPECT_NE(depends.output.find("Recommends: libcanberra-pulse"), std::string::npos) << depends.output;
}

TEST_F(Package, ShipsTheHeadlessUserUnit) {
    const auto contents = run("dpkg-deb --contents '" + packagePath() + "'");
    ASSERT_EQ(contents.status, 0) << contents.output;
    EXPECT_NE(contents.output.find("./usr/lib/systemd/user/skerrywatch-headless.service"), std::string::npos)
        << contents.output;
    const std::string unit = readFile(SW_SOURCE_DIR "/packaging/skerrywatch-headless.service");
    EXPECT_NE(unit.find("ExecStart=/usr/bin/skerrywatch --headless\n"), std::string::npos) << unit;
}

// A launcher that gives the installed program a network namespace of its own: a
// fresh database seeds public demonstration hosts, which must never be probed.
std::filesystem::path offlineLauncher(const TestHome& home) {
    const auto script = home.home() / "skerrywatch-offline";
    std::ofstream(script) << "#!/bin/sh\nexec unshare --net -- /usr/bin/skerrywatch\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    return script;
}

// Whatever way the test ends, the machine's package database is left clean and the
// package gone: the object purges it when it goes, and a watcher outside the test's
// process tree does when the test is killed (even half-way through dpkg). The
// watcher waits on a pipe that only the test holds open, so it wakes when the test
// ends in any way; it is no process of the display wrapper's run, which would end it.
class PackageCleanup {
public:
    PackageCleanup() {
        int ends[2];
        if (::pipe(ends) != 0) return;
        const pid_t child = ::fork();
        if (child == 0) {
            ::setsid();
            if (::fork() == 0) {
                ::dup2(ends[0], 0);
                ::close(ends[0]);
                ::close(ends[1]);
                const int quiet = ::open("/dev/null", O_WRONLY);
                ::dup2(quiet, 1);
                ::dup2(quiet, 2);
                ::execl("/usr/bin/env", "env", "-u", "SKERRYWATCH_XVFB_RUN", "sh", "-c",
                        "cat >/dev/null; dpkg --configure -a; "
                        "dpkg-query -W -f='${Status}' skerrywatch 2>/dev/null | grep -q installed && "
                        "dpkg --purge skerrywatch",
                        static_cast<char*>(nullptr));
                ::_exit(127);
            }
            ::_exit(0);
        }
        ::close(ends[0]);
        if (child > 0) ::waitpid(child, nullptr, 0);
        watcher_ = ends[1];
    }
    ~PackageCleanup() {
        run("dpkg --purge skerrywatch");
        if (watcher_ >= 0) ::close(watcher_);
    }
    PackageCleanup(const PackageCleanup&) = delete;
    PackageCleanup& operator=(const PackageCleanup&) = delete;

private:
    int watcher_ = -1;
};

TEST_F(Package, InstallsRunsWithItsSharedDataGrantsPingAndRemovesCleanly) {
    if (::geteuid() != 0) GTEST_SKIP() << "installing a package needs root";
    // dpkg refuses to install while earlier work of its own was cut short; this test
    // does not repair someone else's machine.
    if (const auto audit = run("dpkg --audit"); audit.status != 0 || !audit.output.empty())
        GTEST_SKIP() << "the package database is not in a clean state (dpkg --audit); "
                        "run dpkg --configure -a as root first";
    if (run("dpkg-query -W -f='${Status}' skerrywatch").output.find("installed") != std::string::npos)
        GTEST_SKIP() << "a skerrywatch package is already installed on this machine; not touching it";

    const PackageCleanup cleanup;
    const auto install = run("dpkg -i " + quotedPackagePath());
    ASSERT_EQ(install.status, 0) << install.output;
    std::istringstream listed(run("dpkg -L skerrywatch").output);
    std::vector<std::filesystem::path> files;
    for (std::string line; std::getline(listed, line);)
        if (!line.empty() && std::filesystem::is_regular_file(line)) files.push_back(line);
    EXPECT_GT(files.size(), 20u);

    for (const char* program : {"/usr/bin/skerrywatch", "/usr/bin/skerrywatch-probe"}) {
        const auto caps = run(std::string("getcap ") + program);
        EXPECT_NE(caps.output.find("cap_net_raw"), std::string::npos) << program << ": " << caps.output;
    }
    // nobody cannot use the ICMP datagram socket here, so an answer proves the raw
    // socket that the capability allows.
    const auto ping = run("setpriv --reuid=nobody --regid=nogroup --clear-groups "
                          "/usr/bin/skerrywatch-probe ICMP 127.0.0.1");
    EXPECT_EQ(ping.status, 0) << ping.output;

    {
        TestHome home;
        std::ofstream(home.settingsFile()) << "[General]\nLanguage=de\n";
        ProgramRunner program(home, offlineLauncher(home).string());
        ASSERT_TRUE(program.start());
        EXPECT_TRUE(program.waitForLog("Skerrywatch started")) << readFile(program.outputFile());
        EXPECT_TRUE(program.waitForWindow()) << readFile(program.outputFile());
        EXPECT_EQ(program.terminate(), 0);
        const std::string log = readFile(home.logFile());
        // The headline font, the German catalogue and the rest of the shipped data load
        // without a complaint.
        EXPECT_EQ(log.find("[ERROR]"), std::string::npos) << log;
        // Offline, the only warning is that scanning waits for a network adapter.
        const auto count = [&log](const std::string& part) {
            std::size_t n = 0;
            for (auto at = log.find(part); at != std::string::npos; at = log.find(part, at + 1)) ++n;
            return n;
        };
        EXPECT_EQ(count("[WARN]"), count("[WARN] No active network adapter: scanning paused")) << log;
        // Nothing beside /usr/bin: the data can only have come from /usr/share/skerrywatch.
        EXPECT_FALSE(std::filesystem::exists("/usr/bin/assets"));
    }

    const auto remove = run("dpkg --purge skerrywatch");
    ASSERT_EQ(remove.status, 0) << remove.output;
    for (const auto& file : files) EXPECT_FALSE(std::filesystem::exists(file)) << file;
    EXPECT_FALSE(std::filesystem::exists("/usr/share/skerrywatch"));
    EXPECT_FALSE(std::filesystem::exists("/usr/share/doc/skerrywatch"));
}

}  // namespace
