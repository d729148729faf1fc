/*
 * Runs the built program as a child process with its command-line options and checks the exit
 * code, the output, the messages and the files left behind. Each test works in a TestHome of its
 * own. Most fill it through seedHome before run starts the binary, and stored then reads the
 * database back, so test and program meet in the files of that home. The exit codes checked are 0
 * for success, 1 for a refused or failed command and 2 for an import while the single-instance
 * guard is held.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <nlohmann/json.hpp>

#include "instance/single_instance_guard.h"
#include "storage/database_manager.h"
#include "support/command_run.h"
#include "support/program_runner.h"

namespace {

using testsupport::CommandRun;
using testsupport::readFile;
using testsupport::TestHome;

// A home whose database holds one loopback target with an override.
void seedHome(const TestHome& home, const std::string& hostname) {
    std::filesystem::create_directories(home.dataDir());
    DatabaseManager database;
    // A failed ASSERT leaves only this function, not the test that called it, and it needs a
    // function that returns void.
    ASSERT_TRUE(database.open(home.databaseFile().string()));
    ASSERT_TRUE(database.migrate());
    ASSERT_TRUE(database.insertService(Service("Site", Protocol::HTTP, 8080, false, 204)));
    Target target;
    target.hostname = hostname;
    target.services = {Service("Site", Protocol::HTTP, 8080, false, 204)};
    // The override (301) differs from the service's own status (204), so an export shows which of
    // the two it wrote for the override.
    target.httpProbeOverrides = {{"Site", 301}};
    ASSERT_TRUE(database.saveTarget(target));
}

// The hostnames and the catalogue's service names.
std::vector<std::string> stored(const TestHome& home) {
    DatabaseManager database;
    // A database that cannot be opened gives an empty list, which fails the comparison with the
    // seeded names. Targets come before services in the result, so the order of the expected names
    // matters.
    if (!database.open(home.databaseFile().string())) return {};
    std::vector<std::string> names;
    for (const Target& target : database.loadTargets()) names.push_back(target.hostname);
    for (const Service& service : database.loadCatalogue()) names.push_back(service.name);
    return names;
}

// The program on `home` with no display at all.
CommandRun run(const TestHome& home, const std::vector<std::string>& arguments) {
    std::vector<std::string> environment = home.environment();
    environment.push_back("PATH=/usr/bin:/bin");
    // The locale is fixed because the tests compare messages such as "No such file or directory"
    // letter by letter.
    environment.push_back("LANG=C.UTF-8");
    return testsupport::runCommand(SW_BINARY_DIR "/skerrywatch", arguments, &environment);
}

TEST(CommandLine, HelpAndVersionAnswerWithoutADisplay) {
    TestHome home;
    const CommandRun version = run(home, {"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // The three parts are joined at compile time, so SKERRYWATCH_VERSION has to be a string
    // literal.
    EXPECT_EQ(version.out, "Skerrywatch " SKERRYWATCH_VERSION "\n");
    const CommandRun help = run(home, {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--export FILE"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("--import FILE"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("--headless [--verbose]"), std::string::npos) << help.out;

    // The wrong lines cover a missing file name, two commands at once, a surplus argument, an
    // option where a file name belongs, and --verbose without --headless before it. Each has to
    // end with 1 and point to --help on the error stream.
    for (const std::vector<std::string>& wrong :
         {std::vector<std::string>{"--export"},
          {"--import", "a.json", "--export", "b.json"},
          {"--version", "x"},
          {"--export", "--import", "x"},
          {"--import", "--help"},
          {"--verbose"},
          {"--verbose", "--headless"},
          {"--headless", "--export", "x"},
          {"--headless", "--bogus"}}) {
        const CommandRun refused = run(home, wrong);
        EXPECT_EQ(refused.exitCode, 1) << wrong.front();
        EXPECT_NE(refused.err.find("skerrywatch --help"), std::string::npos) << refused.err;
    }
    // All the runs above share one home, so this single check covers the two accepted commands as
    // well as the refused ones.
    EXPECT_FALSE(std::filesystem::exists(home.databaseFile())) << "no database for a wrong command line";
}

TEST(CommandLine, ExportAndImportCarryTheHostsToAnotherHome) {
    TestHome from;
    seedHome(from, "127.0.0.1");
    const auto file = from.home() / "hosts.json";
    const CommandRun exported = run(from, {"--export", file.string()});
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    EXPECT_EQ(exported.out, "1 hosts and the service catalogue were written to " + file.string() + ".\n");
    const auto written = nlohmann::json::parse(readFile(file));
    // 301 is the override of the seeded host; 204 here would mean that the service's own status
    // was written in its place.
    EXPECT_EQ(written["targets"][0]["httpProbeOverrides"]["Site"]["expectedStatus"], 301);
    EXPECT_NE(readFile(from.logFile()).find("[INFO] exported 1 services and 1 hosts to " + file.string()),
              std::string::npos);

    TestHome to;  // a first start: no database yet
    // The name is joined to the option with "=" here, while the export above passes it as a
    // separate argument; both forms have to work.
    const CommandRun imported = run(to, {"--import=" + file.string()});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    EXPECT_EQ(imported.out, "1 hosts were read from " + file.string() + ".\n");
    EXPECT_EQ(stored(to), (std::vector<std::string>{"127.0.0.1", "Site"}));

    // The folder "no" does not exist, so the file cannot be created and the system's own reason
    // ends the message.
    const CommandRun failed = run(from, {"--export", (from.home() / "no" / "such.json").string()});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(failed.err, "The file could not be written: No such file or directory.\n");
    EXPECT_FALSE(std::filesystem::exists(from.home() / "--import")) << "an option taken for a file name";
}

// A folder or a pipe given for a file ends the command with the reason at once.
TEST(CommandLine, ImportFromAFolderOrAPipeIsRefusedWithoutWaiting) {
    TestHome home;
    seedHome(home, "127.0.0.1");
    const auto pipe = home.home() / "pipe.json";
    // Opening a pipe normally blocks until the other end is opened too. Nobody opens it here, so a
    // program that simply opened it would hang.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const struct {
        std::filesystem::path file;
        std::string reason;
    } cases[] = {
        {home.home(), std::strerror(EISDIR)},
        {pipe, "it is not a regular file"},
    };
    for (const auto& c : cases) {
        const CommandRun refused = run(home, {"--import", c.file.string()});
        EXPECT_EQ(refused.exitCode, 1) << c.file;
        EXPECT_EQ(refused.err, "Nothing was changed: the file could not be read: " + c.reason + ".\n");
        const CommandRun exported = run(home, {"--export", c.file.string()});
        EXPECT_EQ(exported.exitCode, 1) << c.file;
        EXPECT_EQ(exported.err, "The file could not be written: " + c.reason + ".\n");
    }
    EXPECT_EQ(stored(home), (std::vector<std::string>{"127.0.0.1", "Site"}));
    // The export must not have put a regular file in the place of the pipe.
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
}

TEST(CommandLine, ARefusedImportChangesNothing) {
    TestHome home;
    seedHome(home, "127.0.0.1");
    const auto file = home.home() / "damaged.json";
    {
        std::ofstream out(file);
        out << R"({"application": "Skerrywatch", "targets": [{"hostname": "127.0.0.2"}, {"hostname": 7}]})";
    }
    const CommandRun refused = run(home, {"--import", file.string()});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, "Nothing was changed: the file is damaged: type must be string, but is number.\n");
    EXPECT_TRUE(refused.out.empty()) << refused.out;
    EXPECT_EQ(stored(home), (std::vector<std::string>{"127.0.0.1", "Site"}));
}

// The guard the running window holds; the test holds it here in its place.
TEST(CommandLine, ImportWaitsForTheRunningCopyButExportDoesNot) {
    TestHome home;
    seedHome(home, "127.0.0.1");
    const auto file = home.home() / "hosts.json";
    const SingleInstanceGuard runningCopy(kSingleInstanceLockName, (home.dataDir() / "skerrywatch.lock").string());
    // The guard has to be held by this test, otherwise the exit codes below would say nothing
    // about it. It stays held until the end of the test.
    ASSERT_FALSE(runningCopy.alreadyRunning()) << "another copy of the program runs in this network namespace";

    const CommandRun exported = run(home, {"--export", file.string()});
    EXPECT_EQ(exported.exitCode, 0) << exported.err;
    ASSERT_TRUE(std::filesystem::exists(file));

    {
        // The exported file is overwritten with another host. Importing the export itself would
        // leave the same names and hide an import that went through.
        std::ofstream out(file, std::ios::trunc);
        out << R"({"application": "Skerrywatch", "targets": [{"hostname": "127.0.0.9"}]})";
    }
    const CommandRun imported = run(home, {"--import", file.string()});
    // 2 sets a running copy apart from the 1 of a damaged or unreadable file, so a script can tell
    // that trying again later makes sense.
    EXPECT_EQ(imported.exitCode, 2);
    // rfind from position 0 tests the start of the message only; the reason after it is left open.
    EXPECT_EQ(imported.err.rfind("Nothing was changed: ", 0), 0u) << imported.err;
    EXPECT_EQ(stored(home), (std::vector<std::string>{"127.0.0.1", "Site"}));
}

// A pipe where the log file belongs must neither stop the command nor receive its lines.
TEST(CommandLine, APipeAtTheLogPathGetsOneWarningAndTheCommandRuns) {
    TestHome home;
    seedHome(home, "127.0.0.1");
    ASSERT_EQ(::mkfifo(home.logFile().c_str(), 0600), 0);
    const auto file = home.home() / "hosts.json";
    const CommandRun exported = run(home, {"--export", file.string()});
    EXPECT_EQ(exported.exitCode, 0) << exported.err;
    // The whole error output is compared, so a second warning would fail the test as well.
    EXPECT_EQ(exported.err, "Failed to open log file: " + home.logFile().string() + "\n");
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_TRUE(std::filesystem::is_fifo(home.logFile()));
}

}  // namespace
