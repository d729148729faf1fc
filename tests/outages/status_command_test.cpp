/*
 * Runs the built program with --status and --events and checks its exit codes and tab-separated
 * lines. The fixture prepares a database with an open, a closed and a silent service on the
 * loopback address, and a second, disabled target. One test asks before any scan and again while
 * the program is scanning, after waiting for the log to show that results exist. The other needs
 * no fixture and covers databases that cannot be read and wrong options. The exit codes expected
 * are 0 without an outage, 1 for an open outage or wrong options, and 2 for an unreadable
 * database.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <regex>

#include "net/loopback_servers.h"
#include "support/command_run.h"
#include "support/program_database.h"
#include "support/program_runner.h"

namespace {

using testsupport::CommandRun;
using testsupport::TestHome;

// The program's command line on `home`, without a display.
CommandRun run(const TestHome& home, const std::vector<std::string>& arguments) {
    // PATH and LANG are set to fixed values, so that the texts matched below do not depend on the
    // locale of the machine.
    std::vector<std::string> environment = home.environment();
    environment.push_back("PATH=/usr/bin:/bin");
    environment.push_back("LANG=C.UTF-8");
    return testsupport::runCommand(SW_BINARY_DIR "/skerrywatch", arguments, &environment);
}

// getline drops the line break, so output that ends with one gives no empty last entry, and empty
// output gives no entries.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> all;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) all.push_back(line);
    return all;
}

class StatusCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        Target loopback;
        loopback.hostname = "127.0.0.1";
        // The sockets are members and are bound before SetUp runs, so their port numbers are known
        // here.
        loopback.services = {Service("open-tcp", Protocol::TCP, listener.port()),
                             Service("closed-tcp", Protocol::TCP, closed.port()),
                             Service("silent-udp", Protocol::UDP, silent.port())};
        ASSERT_TRUE(testsupport::prepareProgramDatabase(home, loopback));
        // Opened after prepareProgramDatabase has made the file, to add a second target to it.
        DatabaseManager database;
        ASSERT_TRUE(database.open(home.databaseFile().string()));
        Target disabled;
        disabled.hostname = "127.0.0.2";
        // This target must not show in the output: the tests expect exactly three rows, all of
        // them for 127.0.0.1.
        disabled.enabled = false;
        disabled.services = {Service("off", Protocol::TCP, listener.port())};
        ASSERT_TRUE(database.saveTarget(disabled));
    }

    TestHome home;
    probetest::TcpListener listener;
    probetest::ClosedTcpPort closed;
    // Keeps the port bound but sends no answer, so the probe has to time out. A closed UDP port
    // could be reported as unreachable instead.
    probetest::UdpResponder silent{"127.0.0.1", true};
};

TEST_F(StatusCommandTest, StatusAndEventsAnswerWhileTheWindowRuns) {
    const CommandRun before = run(home, {"--status"});
    EXPECT_EQ(before.exitCode, 0) << before.err;
    // Services without a result are listed as unknown, with a dash in each other column, and do
    // not raise the exit code.
    EXPECT_EQ(lines(before.out), (std::vector<std::string>{"127.0.0.1\topen-tcp\tunknown\t-\t-\t-",
                                                           "127.0.0.1\tclosed-tcp\tunknown\t-\t-\t-",
                                                           "127.0.0.1\tsilent-udp\tunknown\t-\t-\t-"}));

    testsupport::ProgramRunner program(home);
    ASSERT_TRUE(program.start());
    // Both lines are awaited: the first shows that the outage is open, the second that the pass is
    // through, so that all three services have a result.
    ASSERT_TRUE(program.waitForLog("outage started: 127.0.0.1 / silent-udp")) << testsupport::readFile(home.logFile());
    ASSERT_TRUE(program.waitForLog("Scan scheduler: scan pass complete"));

    const CommandRun status = run(home, {"--status"});
    // The silent service is in outage, which makes the code 1 although the command itself worked.
    // The refused one is not an outage by default.
    EXPECT_EQ(status.exitCode, 1) << status.err;
    const std::vector<std::string> rows = lines(status.out);
    ASSERT_EQ(rows.size(), 3u) << status.out;
    // Times differ from run to run, so only their form is matched.
    const std::string since = "\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ";
    // Only the service that answered has a number in the fifth column; the other two have a dash
    // there and a reason in the sixth.
    EXPECT_TRUE(std::regex_match(rows[0], std::regex("127\\.0\\.0\\.1\topen-tcp\tavailable\t" + since + "\t\\d+\t-")))
        << rows[0];
    EXPECT_TRUE(std::regex_match(rows[1], std::regex("127\\.0\\.0\\.1\tclosed-tcp\trefused\t" + since +
                                                     "\t-\tthe connection failed: Connection refused")))
        << rows[1];
    EXPECT_TRUE(std::regex_match(rows[2], std::regex("127\\.0\\.0\\.1\tsilent-udp\ttimeout\t" + since +
                                                     "\t-\tno answer within 5000 ms")))
        << rows[2];

    const CommandRun events = run(home, {"--events", "--since", "1"});
    EXPECT_EQ(events.exitCode, 0) << events.err;
    // The dash stands for an end that has not come, and the digits after it for the seconds so
    // far. regex_match covers the whole output, so this also proves that the refused service has
    // no event.
    EXPECT_TRUE(std::regex_match(events.out, std::regex("127\\.0\\.0\\.1\tsilent-udp\t" + since +
                                                        "\t-\t\\d+\tno answer within 5000 ms\n")))
        << events.out;

    const auto exit = program.terminate();
    ASSERT_TRUE(exit.has_value());
    EXPECT_EQ(*exit, 0);
}

TEST(StatusCommand, ExitCodesForADatabaseThatCannotBeReadAndForWrongOptions) {
    TestHome missing;
    const CommandRun help = run(missing, {"--help"});
    for (const char* option : {"--status", "--events", "--since DAYS"})
        EXPECT_NE(help.out.find(option), std::string::npos) << help.out;
    const CommandRun none = run(missing, {"--status"});
    EXPECT_EQ(none.exitCode, 2);
    EXPECT_NE(none.err.find("could not be read"), std::string::npos) << none.err;
    // Asking for the status must not create the missing database.
    EXPECT_FALSE(std::filesystem::exists(missing.databaseFile()));
    EXPECT_EQ(run(missing, {"--events"}).exitCode, 2);

    TestHome garbled;
    std::filesystem::create_directories(garbled.dataDir());
    // The file exists and is not empty, but its content is no SQLite database.
    std::ofstream(garbled.databaseFile()) << std::string(4096, 'x');
    EXPECT_EQ(run(garbled, {"--status"}).exitCode, 2);

    // The first list names its type so that the loop's element type can be deduced. The home has
    // no database, which alone would give 2, so a code of 1 shows that the options are checked
    // before the database is opened.
    for (const std::vector<std::string>& wrong :
         {std::vector<std::string>{"--events", "--since", "0"}, {"--events", "--since", "two"}, {"--events", "--since"},
          {"--status", "--since", "3"}, {"--status", "--events"}}) {
        const CommandRun refused = run(missing, wrong);
        EXPECT_EQ(refused.exitCode, 1) << wrong.back();
        EXPECT_NE(refused.err.find("skerrywatch --help"), std::string::npos) << refused.err;
    }
}

}  // namespace
