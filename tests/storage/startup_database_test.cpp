/*
 * Starts the real program in a temporary home and judges its database start-up from outside: by
 * its log, its exit code, file modes, and rows read over a separate connection. The tests that
 * expect an opened database first look for a way to get a network namespace, skip when there is
 * none, and otherwise run the program through a generated launcher script. The two tests with an
 * unusable database start it directly and expect it to keep running without storage.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>

#include "storage_test_support.h"
#include "support/shell_quote.h"

namespace {

using testsupport::ProgramRunner;
using testsupport::readFile;
using testsupport::TestHome;

// Gives 0 when the path cannot be read, so a missing file fails the comparison with 0700 or 0600.
// The mask drops the file type bits: a regular file's 0100600 becomes 0600.
unsigned modeOf(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return 0;
    return info.st_mode & 0777;
}

// The unshare options that give a process a network namespace of its own, or
// nothing when this machine does not allow it.
std::optional<std::string> networkNamespaceOptions() {
    if (!std::filesystem::exists("/usr/bin/unshare")) return std::nullopt;
    // Tried, not assumed from the user: root in a chroot may be refused a namespace.
    if (std::system("unshare --net true >/dev/null 2>&1") == 0) return "--net";
    // Mapping the caller to root in a new user namespace grants the right to create a network
    // namespace without real root. It comes second, so the plain form is used wherever that works.
    if (std::system("unshare --user --map-root-user --net true >/dev/null 2>&1") == 0)
        return "--user --map-root-user --net";
    return std::nullopt;
}

// A fresh start seeds public demonstration hosts, which the program would go on
// to probe. Inside a network namespace of its own it has only a loopback that is
// down, so nothing leaves the machine.
std::filesystem::path isolatedLauncher(const TestHome& home, const std::string& options) {
    // The name is fixed for each home, so a second call for the same home rewrites this script;
    // with the same options its text stays the same.
    const auto script = home.home() / "skerrywatch-offline";
    // Both exec steps keep the process id: the shell becomes unshare, and unshare becomes the
    // program. Signals sent to the started pid therefore reach the program itself. The temporary
    // stream closes at the end of the statement, which flushes the script before it is run.
    std::ofstream(script) << "#!/bin/sh\nexec unshare " << options << " -- "
                          << testsupport::shellQuoted(SW_BINARY_DIR "/skerrywatch") << '\n';
    // A file made by ofstream has no execute bit, so the script could not be started without this.
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    return script;
}

TEST(StartupDatabase, FreshHomeCreatesTheDatabaseAndSeedsIt) {
    const auto options = networkNamespaceOptions();
    if (!options)
        GTEST_SKIP() << "cannot give the program a network namespace of its own (needs root or user "
                        "namespaces, and unshare from util-linux)";
    TestHome home;
    ProgramRunner program(home, isolatedLauncher(home, *options).string());
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(program.waitForLog("[INFO] database opened: " + home.databaseFile().string()))
        << readFile(program.outputFile());
    ASSERT_TRUE(program.waitForLog("Skerrywatch started"));
    // The program must end before the log is read, because the "Database closed" line checked
    // below belongs to its shutdown.
    EXPECT_EQ(program.terminate(), 0);

    const std::string log = readFile(home.logFile());
    // The search is case-sensitive, so this is a different line from the lowercase "database
    // opened" awaited above.
    EXPECT_NE(log.find("[INFO] Database opened: " + home.databaseFile().string()), std::string::npos);
    EXPECT_NE(log.find("[INFO] Default services seeded"), std::string::npos);
    EXPECT_NE(log.find("[INFO] Demo targets seeded"), std::string::npos);
    EXPECT_NE(log.find("[INFO] Database closed"), std::string::npos);
    EXPECT_EQ(log.find("[ERROR]"), std::string::npos) << log;
    EXPECT_EQ(modeOf(home.dataDir()), 0700u);
    EXPECT_EQ(modeOf(home.databaseFile()), 0600u);

    // Opened after the program has exited, so the counts are those it left on disk.
    storagetest::RawDatabase raw(home.databaseFile());
    EXPECT_EQ(raw.number("SELECT COUNT(*) FROM services;"), 16);
    EXPECT_EQ(raw.number("SELECT COUNT(*) FROM targets;"), 3);
}

TEST(StartupDatabase, UnusableDataFolderIsLoggedTwiceAndTheProgramRunsOn) {
    TestHome home;
    // A plain file where the data folder belongs: root ignores permissions, not this.
    std::ofstream(home.dataDir()) << "not a folder";
    ProgramRunner program(home);
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(program.waitForLog("Skerrywatch started")) << readFile(program.outputFile());
    const std::string log = readFile(home.logFile());
    EXPECT_NE(log.find("[ERROR] Failed to open database '" + home.databaseFile().string() + "': "), std::string::npos)
        << log;
    EXPECT_NE(log.find("[ERROR] database could not be opened: "), std::string::npos) << log;
    // The lowercase spelling is the line that a successful start is awaited by in the first test.
    EXPECT_EQ(log.find("database opened"), std::string::npos);
    ASSERT_TRUE(program.waitForWindow()) << "the program runs on without storage";
    // Signal 0 delivers nothing; the call only checks that the pid exists and may be signalled.
    EXPECT_EQ(::kill(program.pid(), 0), 0) << "the program runs on without storage";
    EXPECT_EQ(program.terminate(), 0);
    // Read afresh, since the earlier copy of the log was taken before shutdown. A database that
    // never opened must not be reported as closed.
    EXPECT_EQ(readFile(home.logFile()).find("Database closed"), std::string::npos);
}

TEST(StartupDatabase, AFileThatIsNotADatabaseIsReportedAndLeftAsItWas) {
    TestHome home;
    std::filesystem::create_directories(home.dataDir());
    const std::string notes = "my own notes, saved under the wrong name\n";
    std::ofstream(home.databaseFile()) << notes;
    ProgramRunner program(home);
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(program.waitForLog("Skerrywatch started")) << readFile(program.outputFile());
    const std::string log = readFile(home.logFile());
    EXPECT_NE(log.find("[ERROR] Failed to open database '" + home.databaseFile().string() + "': "), std::string::npos)
        << log;
    EXPECT_NE(log.find("[ERROR] database could not be opened"), std::string::npos) << log;
    EXPECT_EQ(log.find("Database opened"), std::string::npos) << log;
    EXPECT_EQ(program.terminate(), 0);
    // Compared after the exit, so a write made during shutdown would show up as well.
    EXPECT_EQ(readFile(home.databaseFile()), notes);
    // SQLite keeps its write-ahead log beside the database under this suffix; none may be left
    // next to the user's file.
    EXPECT_FALSE(std::filesystem::exists(home.databaseFile().string() + "-wal"));
}

TEST(StartupDatabase, CopiesInTwoNetworkNamespacesDoNotBothRunOnOneDatabase) {
    const auto options = networkNamespaceOptions();
    if (!options)
        GTEST_SKIP() << "cannot give the program a network namespace of its own (needs root or user "
                        "namespaces, and unshare from util-linux)";
    TestHome home;
    // Each launcher starts its copy in a namespace of its own, where the other's
    // abstract socket cannot be seen.
    ProgramRunner first(home, isolatedLauncher(home, *options).string());
    ASSERT_TRUE(first.start("first.txt"));
    ASSERT_TRUE(first.waitForLog("Skerrywatch started")) << readFile(first.outputFile());
    ProgramRunner second(home, isolatedLauncher(home, *options).string());
    ASSERT_TRUE(second.start("second.txt"));
    EXPECT_TRUE(second.waitForLog(
        "[INFO] single instance: another Skerrywatch already holds the lock - aborting startup"))
        << readFile(second.outputFile());
    const std::string log = readFile(home.logFile());
    // The first and last positions differ as soon as the line occurs twice, which is what a second
    // opening in the shared log would cause.
    EXPECT_EQ(log.find("Database opened"), log.rfind("Database opened")) << "only the first copy opens it";
    EXPECT_EQ(::kill(first.pid(), 0), 0);
    EXPECT_EQ(first.terminate(), 0);
}

}  // namespace
