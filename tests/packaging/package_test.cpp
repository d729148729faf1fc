#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/program_runner.h"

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

class Package : public ::testing::Test {
protected:
    // The package is built once, by the same CPack step as `make deb`.
    static void SetUpTestSuite() {
        built_ = run("cd '" SW_BINARY_DIR "' && cpack -G DEB");
    }
    void SetUp() override {
        ASSERT_EQ(built_.status, 0) << built_.output;
        ASSERT_TRUE(std::filesystem::exists(packagePath())) << built_.output;
    }
    static CommandResult built_;
};
CommandResult Package::built_;

TEST_F(Package, DesktopEntryMetadataAndPackagePassTheirValidators) {
    const auto desktop = run("desktop-file-validate '" SW_SOURCE_DIR "/assets/org.skerrywatch.Skerrywatch.desktop'");
    EXPECT_EQ(desktop.status, 0) << desktop.output;
    EXPECT_EQ(desktop.output.find("error"), std::string::npos) << desktop.output;

    const auto metainfo =
        run("appstreamcli validate --no-net '" SW_SOURCE_DIR "/packaging/org.skerrywatch.Skerrywatch.metainfo.xml'");
    EXPECT_EQ(metainfo.status, 0) << metainfo.output;

    // lintian warns about running as root and goes on; warnings and errors fail.
    const auto lint = run("lintian --fail-on error,warning '" + packagePath() + "'");
    EXPECT_EQ(lint.status, 0) << lint.output;
}

TEST_F(Package, DependenciesComeFromTheBinaries) {
    const auto depends = run("dpkg-deb --field '" + packagePath() + "' Depends Recommends");
    ASSERT_EQ(depends.status, 0) << depends.output;
    for (const char* library : {"libwxgtk3.2-1", "libsqlite3-0", "libssl3", "libcanberra0", "libcap2-bin"})
        EXPECT_NE(depends.output.find(library), std::string::npos) << library << " in\n" << depends.output;
    EXPECT_NE(depends.output.find("Recommends: libcanberra-pulse"), std::string::npos) << depends.output;
}

// A launcher that gives the installed program a network namespace of its own: a
// fresh database seeds public demonstration hosts, which must never be probed.
std::filesystem::path offlineLauncher(const TestHome& home) {
    const auto script = home.home() / "skerrywatch-offline";
    std::ofstream(script) << "#!/bin/sh\nexec unshare --net -- /usr/bin/skerrywatch\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    return script;
}

TEST_F(Package, InstallsRunsWithItsSharedDataGrantsPingAndRemovesCleanly) {
    if (::geteuid() != 0) GTEST_SKIP() << "installing a package needs root";
    if (run("dpkg-query -W -f='${Status}' skerrywatch").output.find("installed") != std::string::npos)
        GTEST_SKIP() << "a skerrywatch package is already installed on this machine; not touching it";

    const auto install = run("dpkg -i '" + packagePath() + "'");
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
