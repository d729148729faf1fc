/*
 * Follows a log line from Logger, which formats the message and puts a timestamp and a level tag
 * before it, to its sinks, which get the finished line and the level as a number. A capturing sink
 * shows what Logger hands on; the console sink adds colours and the file sink appends to a path.
 * Most of the file tests change what lies at that path between two writes, because the sink has to
 * notice this on the next line. Each one works in a temporary folder of its own.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <thread>

#include "logging/console_logger.h"
#include "logging/file_logger.h"
#include "logging/logger.h"
#include "support/log_capture.h"
#include "support/program_runner.h"

namespace {


// Each test gets a logger of its own; the process-wide one keeps its sinks forever.
struct LoggerTest : ::testing::Test {
    Logger logger;
    std::shared_ptr<testsupport::LogCapture> sink = std::make_shared<testsupport::LogCapture>();
    void SetUp() override { logger.addSink(sink); }
};

// Group 1 is the tag and group 2 the message. A dot matches no line break, so a line that carried
// one would fail.
const std::regex kLinePattern(R"(^\[\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3}\] (\[[A-Z]+\]) (.*)$)");

TEST_F(LoggerTest, LineIsTimestampTagAndMessage) {
    logger.log(LogLevel::Info, "database opened: %s", "/tmp/x.db");
    const auto lines = sink->lines();
    ASSERT_EQ(lines.size(), 1u);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[0], m, kLinePattern)) << lines[0];
    EXPECT_EQ(m[1], "[INFO]");
    EXPECT_EQ(m[2], "database opened: /tmp/x.db");
    EXPECT_EQ(sink->levels()[0], 1);
}

TEST_F(LoggerTest, TagsForEveryLevel) {
    // 7 and -1 lie outside the named levels. They share the tag [LOG], yet the sink still gets the
    // number unchanged.
    const std::pair<int, const char*> cases[] = {
        {0, "[DEBUG]"}, {1, "[INFO]"}, {2, "[WARN]"}, {3, "[ERROR]"}, {7, "[LOG]"}, {-1, "[LOG]"}};
    for (const auto& [level, tag] : cases) {
        logger.log(static_cast<LogLevel>(level), "x");
        std::smatch m;
        const std::string line = sink->lines().back();
        ASSERT_TRUE(std::regex_match(line, m, kLinePattern));
        EXPECT_EQ(m[1], tag) << level;
        EXPECT_EQ(sink->levels().back(), level);
    }
}

TEST(FormatTimestamp, MillisecondsAlwaysThreeDigits) {
    // Exactly three digits are required: 7 milliseconds must read .007, not .7.
    const std::regex stamp(R"(^\[\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3}\]$)");
    for (int i = 0; i < 50; ++i) EXPECT_TRUE(std::regex_match(formatTimestamp(), stamp));
}

TEST_F(LoggerTest, LongMessageIsCutAt2047Bytes) {
    const std::string longText(3000, 'a');
    logger.log(LogLevel::Warn, "%s", longText.c_str());
    const std::string line = sink->lines().at(0);
    // The 7 is the length of "[WARN] ". The limit applies to the message alone; the timestamp and
    // the tag come on top of it.
    const std::string message = line.substr(line.find("[WARN] ") + 7);
    EXPECT_EQ(message, std::string(2047, 'a'));
}

TEST(ConsoleLogger, ColourSequences) {
    EXPECT_STREQ(ConsoleLogger::colourFor(0), "\x1b[36m");
    EXPECT_STREQ(ConsoleLogger::colourFor(1), "\x1b[32m");
    EXPECT_STREQ(ConsoleLogger::colourFor(2), "\x1b[33m");
    EXPECT_STREQ(ConsoleLogger::colourFor(3), "\x1b[31m");
    // An unknown level gives an empty string, not a null pointer, so it can be written like the
    // others.
    EXPECT_STREQ(ConsoleLogger::colourFor(7), "");
}

TEST(ConsoleLogger, WritesColouredLineWithReset) {
    testing::internal::CaptureStdout();
    ConsoleLogger(true).write(3, "boom");
    ConsoleLogger(true).write(7, "plain");
    ConsoleLogger(false).write(3, "bare");
    // With colours on, the reset is written even after a level without a colour. With colours off,
    // neither sequence appears.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\x1b[31mboom\x1b[0m\nplain\x1b[0m\nbare\n");
}

TEST(FileLogger, AppendsAndRecreatesDeletedFile) {
    testsupport::TempDir dir;
    const auto path = (dir.path() / "skerrywatch.log").string();
    {
        FileLogger sink(path);
        sink.write(1, "first");
        sink.write(1, "second");
        EXPECT_EQ(testsupport::readFile(path), "first\nsecond\n");
        std::filesystem::remove(path);
        // The sink is still open on the removed file. It must see that the path is gone and make a
        // new one, which is why only "third" is found.
        sink.write(1, "third");
        EXPECT_EQ(testsupport::readFile(path), "third\n");
    }
    // A new sink on an existing file goes on after the old lines and does not empty it.
    FileLogger reopened(path);
    reopened.write(1, "fourth");
    EXPECT_EQ(testsupport::readFile(path), "third\nfourth\n");
}

unsigned modeOf(const std::filesystem::path& path) {
    struct stat info {};
    // Only the nine permission bits are kept. A path that cannot be read gives 0, which no
    // expected mode equals.
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}

TEST(FileLogger, FileIsPrivateAndNotHandedToChildProcesses) {
    testsupport::TempDir dir;
    const auto path = dir.path() / "skerrywatch.log";
    std::ofstream(path) << "from an older version\n";
    // Readable by others at first, so that the test sees the sink tighten an existing file and not
    // just create a new one well.
    std::filesystem::permissions(path, std::filesystem::perms(0644));
    {
        FileLogger sink(path.string());
        sink.write(1, "line");
        EXPECT_EQ(modeOf(path), 0600u) << "an existing file is made private";
        // The child lists its own open descriptors while the sink is alive. The log's path among
        // them would mean that the descriptor had been inherited.
        const std::string inherited = testsupport::commandOutput("ls -l /proc/self/fd/ 2>/dev/null");
        EXPECT_EQ(inherited.find(path.string()), std::string::npos) << inherited;
    }
    std::filesystem::remove(path);
    FileLogger fresh(path.string());
    fresh.write(1, "line");
    EXPECT_EQ(modeOf(path), 0600u);
}

TEST(FileLogger, DeletedFolderIsMadeAgainByTheNextLine) {
    testsupport::TempDir dir;
    const auto folder = dir.path() / "cache";
    std::filesystem::create_directory(folder);
    const auto path = folder / "skerrywatch.log";
    FileLogger sink(path.string());
    sink.write(1, "before");
    std::filesystem::remove_all(folder);
    sink.write(1, "after");
    EXPECT_EQ(testsupport::readFile(path), "after\n");
    // The folder comes back with access for its owner alone, just as the file does.
    EXPECT_EQ(modeOf(folder), 0700u);
}

TEST(FileLogger, FileWrittenPastTenMegabytesRotatesAndLoggingGoesOn) {
    testsupport::TempDir dir;
    const auto path = dir.path() / "skerrywatch.log";
    const auto older = dir.path() / "skerrywatch.log.1";
    // An older file is already there, so the rotation has to replace it and not fail on it or
    // append to it.
    std::ofstream(older) << "the oldest lines\n";
    FileLogger sink(path.string());
    // 999 characters and the line break make 1,000 bytes, so 10,000 lines fill exactly 10,000,000
    // bytes.
    const std::string line(999, 'x');
    int written = 0;
    // The older file starts with "x" once the rotation has replaced it. The bound of 20,000 ends
    // the loop if that never happens.
    while (!testsupport::readFile(older).starts_with("x") && written < 20000) {
        sink.write(1, line);
        ++written;
    }
    EXPECT_EQ(written, 10000) << "the file turns over once it holds 10 MB";
    EXPECT_EQ(std::filesystem::file_size(older), 10'000'000u);
    // The write that reaches the limit also does the rotation, so the new file is there, still
    // empty, before the next line comes.
    EXPECT_EQ(std::filesystem::file_size(path), 0u) << "a fresh file starts at once";
    sink.write(1, "next");
    sink.write(1, "and the one after");
    EXPECT_EQ(testsupport::readFile(path), "next\nand the one after\n");
    EXPECT_EQ(modeOf(path), 0600u);
}

TEST(FileLogger, UnwritableFolderReportsOnStandardError) {
    testsupport::TempDir dir;
    // A regular file where the folder should be cannot be entered, even by root.
    const auto blocker = dir.path() / "not-a-folder";
    std::ofstream(blocker) << "x";
    const auto path = (blocker / "skerrywatch.log").string();
    // The capture starts before the sink is built, because creating it and the one write together
    // account for the two reports expected.
    testing::internal::CaptureStderr();
    FileLogger sink(path);
    sink.write(1, "lost");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "Failed to open log file: " + path + "\nFailed to open log file: " + path + "\n");
}

TEST(FileLogger, ThreadsNeverInterleave) {
    testsupport::TempDir dir;
    const auto path = (dir.path() / "threads.log").string();
    Logger logger;
    logger.addSink(std::make_shared<FileLogger>(path));
    // Each payload is one repeated letter, so a mixed line matches neither. 1,500 bytes stay below
    // the cut at 2,047, so a line always arrives whole.
    const std::string payloadA(1500, 'A');
    const std::string payloadB(1500, 'B');
    constexpr int kLines = 400;
    auto writer = [&](const std::string& payload) {
        for (int i = 0; i < kLines; ++i) logger.log(LogLevel::Info, "%s", payload.c_str());
    };
    std::thread a(writer, payloadA), b(writer, payloadB);
    a.join();
    b.join();

    std::istringstream lines(testsupport::readFile(path));
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        const std::string message = line.substr(line.find("[INFO] ") + 7);
        EXPECT_TRUE(message == payloadA || message == payloadB) << "line " << count;
    }
    // 800 lines in all: none was lost, and none was split into two.
    EXPECT_EQ(count, 2 * kLines);
}

// Something that is not a regular file at the log path: the sink warns once on the
// standard error stream, never blocks and never writes into it.
TEST(FileLogger, APipeADeviceOrAFolderAtThePathIsLeftAloneWithOneWarning) {
    testsupport::TempDir dir;
    const struct {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
    } cases[] = {
        {"pipe without a reader", [](const auto& at) { ::mkfifo(at.c_str(), 0600); }},
        {"pipe with a reader", [](const auto& at) { ::mkfifo(at.c_str(), 0600); }},
        {"link to a device", [](const auto& at) { std::filesystem::create_symlink("/dev/null", at); }},
        {"folder", [](const auto& at) { std::filesystem::create_directory(at); }},
    };
    for (const auto& c : cases) {
        const auto path = dir.path() / (std::string(c.name) + ".log");
        c.make(path);
        const bool reader = std::string(c.name) == "pipe with a reader";
        // O_NONBLOCK lets the read end open without waiting for a writer. With a reader present,
        // opening the pipe for writing would succeed, so the sink has to tell by the type of the
        // file; without one, a plain open would block.
        const int readEnd = reader ? ::open(path.c_str(), O_RDONLY | O_NONBLOCK) : -1;
        testing::internal::CaptureStderr();
        {
            FileLogger sink(path.string());
            for (const char* line : {"one", "two", "three"}) sink.write(1, line);
        }
        const std::string err = testing::internal::GetCapturedStderr();
        // Three lines were written, but the warning may come just once; its single line break is
        // what is counted.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.name << ": " << err;
        EXPECT_NE(err.find(path.string()), std::string::npos) << c.name << ": " << err;
        if (reader) {
            char buffer[64];
            // An empty pipe gives 0 when no writer is left, or -1 when one is still open; 1 or
            // more would be bytes of a log line.
            EXPECT_LT(::read(readEnd, buffer, sizeof buffer), 1) << "a line went into the pipe";
            ::close(readEnd);
        }
        // symlink_status looks at the link itself and does not follow it, so a link replaced by a
        // regular file would be noticed.
        EXPECT_FALSE(std::filesystem::is_regular_file(std::filesystem::symlink_status(path))) << c.name;
    }
}

TEST(FileLogger, AFilePutAtThePathByAnotherProgramGetsTheNextLine) {
    testsupport::TempDir dir;
    const auto path = dir.path() / "skerrywatch.log";
    const auto moved = dir.path() / "moved-away.log";
    FileLogger sink(path.string());
    sink.write(1, "before");
    // An open file follows its rename, so a sink that merely kept writing would put "after" into
    // the moved file.
    std::filesystem::rename(path, moved);
    std::ofstream(path) << "their own\n";
    sink.write(1, "after");
    EXPECT_EQ(testsupport::readFile(moved), "before\n");
    EXPECT_EQ(testsupport::readFile(path), "their own\nafter\n");

    // The same through a file deleted while another one takes its name at once.
    std::filesystem::remove(path);
    // The path exists again before the next write, so a check for existence alone would miss the
    // exchange and the line would go to the deleted file.
    std::ofstream(path) << "";
    sink.write(1, "again");
    EXPECT_EQ(testsupport::readFile(path), "again\n");
}

}  // namespace
