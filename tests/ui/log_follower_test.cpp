/*
 * Checks the reader that shows the end of a log file and then follows it while it grows. A test
 * writes to a real file in a temporary folder, calls readTail() once for the opening lines, and
 * then alternates writes with poll(), which returns what came since. The follower keeps its read
 * position, its open file and an unfinished line between polls, so the order of writes and polls
 * is part of what each test checks. Files that are emptied, deleted, renamed, replaced or flooded,
 * or that are no regular files, are covered too.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "support/program_runner.h"
#include "support/small_disk.h"
#include "ui/log_follower.h"

namespace {

// Stands as the first line wherever older content was skipped. It ends in a newline as the log
// lines do, so comparing whole vectors works.
const std::string kNotice = "--- earlier ---\n";

// GoogleTest makes a new fixture for each test, so each one starts with its own folder and no log
// in it.
class LogFollowerTest : public ::testing::Test {
protected:
    std::string path() const { return (folder.path() / "skerrywatch.log").string(); }
    void append(const std::string& text, const std::string& file = {}) {
        // The temporary stream is closed at the end of the statement, so the bytes are in the file
        // before the next poll. Append mode also creates a missing file, which is how the tests
        // make a new log after a rename or a removal.
        std::ofstream(file.empty() ? path() : file, std::ios::app | std::ios::binary) << text;
    }
    static std::string numbered(int first, int count, std::size_t width = 0) {
        std::string text;
        for (int i = first; i < first + count; ++i) {
            std::string line = "line " + std::to_string(i);
            // The width includes the newline: with 100 a line is filled with dots to 99 characters
            // and takes 100 bytes. Lines already that long, and all lines at width 0, stay as they
            // are.
            if (width > line.size() + 1) line.resize(width - 1, '.');
            text += line + "\n";
        }
        return text;
    }
    testsupport::TempDir folder;
};

TEST_F(LogFollowerTest, ALargeFileOpensWithTheNoticeAndItsLastCompleteLines) {
    append(numbered(0, 100000, 100));  // 10 MB
    ui::LogFollower follower(path(), kNotice);
    const auto lines = follower.readTail();
    // The last 500 lines of 100 bytes take only 50,000 bytes, so here the limit on lines decides
    // and not the one on bytes.
    ASSERT_EQ(lines.size(), ui::LogFollower::kTailLines + 1);
    EXPECT_EQ(lines.front(), kNotice);
    EXPECT_EQ(lines[1].substr(0, 11), "line 99500.");
    EXPECT_EQ(lines[1].size(), 100u);
    EXPECT_EQ(lines.back().substr(0, 11), "line 99999.");
}

TEST_F(LogFollowerTest, SmallAndExactlyTailSizedFilesAreReadWhole) {
    append(numbered(0, 100));
    ui::LogFollower small(path(), kNotice);
    const auto lines = small.readTail();
    ASSERT_EQ(lines.size(), 100u);
    EXPECT_EQ(lines.front(), "line 0\n");

    std::filesystem::remove(path());
    // 256 lines of 1024 bytes fill the byte limit exactly and stay below the limit on lines.
    append(numbered(0, 256, 1024));
    ASSERT_EQ(std::filesystem::file_size(path()), static_cast<std::uintmax_t>(ui::LogFollower::kTailBytes));
    ui::LogFollower exact(path(), kNotice);
    const auto whole = exact.readTail();
    ASSERT_EQ(whole.size(), 256u);
    EXPECT_EQ(whole.front().substr(0, 7), "line 0.");

    // One byte more and the tail starts inside the first line, which is left out.
    append("x\n");
    ui::LogFollower over(path(), kNotice);
    const auto tail = over.readTail();
    ASSERT_EQ(tail.size(), 257u);
    EXPECT_EQ(tail[0], kNotice);
    EXPECT_EQ(tail[1].substr(0, 7), "line 1.");
}

// The notice says that lines were left out: with exactly the tail's count none was.
TEST_F(LogFollowerTest, ExactlyTheTailsCountOfLinesIsShownWithoutTheNotice) {
    append(numbered(0, static_cast<int>(ui::LogFollower::kTailLines)));
    ui::LogFollower exact(path(), kNotice);
    const auto whole = exact.readTail();
    ASSERT_EQ(whole.size(), ui::LogFollower::kTailLines);
    EXPECT_EQ(whole.front(), "line 0\n");

    append("one more\n");
    ui::LogFollower over(path(), kNotice);
    const auto tail = over.readTail();
    ASSERT_EQ(tail.size(), ui::LogFollower::kTailLines + 1);
    EXPECT_EQ(tail[0], kNotice);
    EXPECT_EQ(tail[1], "line 1\n");
    EXPECT_EQ(tail.back(), "one more\n");
}

TEST_F(LogFollowerTest, APollReturnsOnlyNewLinesAndHoldsAnUnfinishedOneForOnePoll) {
    append(numbered(0, 3));
    ui::LogFollower follower(path(), kNotice);
    // The opening read has to come first: it sets the position from which the polls go on.
    ASSERT_EQ(follower.readTail().size(), 3u);
    EXPECT_TRUE(follower.poll().empty());

    append("line 3\nhalf");
    // "half" has no newline yet and is held back, so that a line written in two pieces is shown as
    // one.
    EXPECT_EQ(follower.poll(), (std::vector<std::string>{"line 3\n"}));
    append(" done\n");
    EXPECT_EQ(follower.poll(), (std::vector<std::string>{"half done\n"}));

    append("never finished");
    EXPECT_TRUE(follower.poll().empty());
    // Nothing was added since the last poll, so the held text is given out with a newline put
    // after it.
    EXPECT_EQ(follower.poll(), (std::vector<std::string>{"never finished\n"}));
}

TEST_F(LogFollowerTest, AnEmptiedFileIsReadAgainFromItsStart) {
    append(numbered(0, 5));
    ui::LogFollower follower(path(), kNotice);
    follower.readTail();
    // The follower stands at byte 35 and the file is now empty. Unless it goes back to 0, the 6
    // bytes of "fresh" would lie before its position and never be read.
    std::ofstream(path(), std::ios::trunc).close();
    EXPECT_TRUE(follower.poll().empty());
    append("fresh\n");
    EXPECT_EQ(follower.poll(), (std::vector<std::string>{"fresh\n"}));
}

TEST_F(LogFollowerTest, ADeletedFileIsFollowedFromTheStartOfItsSuccessor) {
    append(numbered(0, 5));
    ui::LogFollower follower(path(), kNotice);
    follower.readTail();
    std::filesystem::remove(path());
    EXPECT_TRUE(follower.poll().empty());
    // A second poll without a file shows that waiting for the successor goes on for more than one
    // round.
    EXPECT_TRUE(follower.poll().empty());
    append("new 0\nnew 1\n");
    EXPECT_EQ(follower.poll(), (std::vector<std::string>{"new 0\n", "new 1\n"}));
}

TEST_F(LogFollowerTest, ARotatedFileGivesItsLastLinesThenTheNewFileFromItsStart) {
    append(numbered(0, 5));
    ui::LogFollower follower(path(), kNotice);
    follower.readTail();
    append("last of the old\n");
    std::filesystem::rename(path(), path() + ".1");
    append("first of the new\n");
    // A renamed file can still be read through the handle that is open on it, so its rest comes
    // first and the new file follows in the same poll. Switching to the path at once would lose
    // the last old line.
    EXPECT_EQ(follower.poll(), (std::vector<std::string>{"last of the old\n", "first of the new\n"}));
    append("second of the new\n");
    EXPECT_EQ(follower.poll(), (std::vector<std::string>{"second of the new\n"}));
}

// Nothing more comes to a rotated file, so its unfinished last line is given whole.
TEST_F(LogFollowerTest, TheUnfinishedLastLineOfARotatedFileIsKept) {
    append(numbered(0, 2));
    ui::LogFollower follower(path(), kNotice);
    follower.readTail();
    append("cut short");
    std::filesystem::rename(path(), path() + ".1");
    append("first of the new\n");
    // A held line would normally wait one more poll; here it must come out at once, with a newline
    // added, so that it stays ahead of the new file's lines.
    EXPECT_EQ(follower.poll(), (std::vector<std::string>{"cut short\n", "first of the new\n"}));
}

// Inode numbers are only unique on one file system: a file system mounted over the
// log's folder whose new log got the old one's number still holds another file.
TEST_F(LogFollowerTest, AFileWithTheSameInodeNumberOnAnotherFileSystemIsANewFile) {
    const auto logs = folder.path() / "logs";
    std::filesystem::create_directory(logs);
    const std::string log = (logs / "skerrywatch.log").string();
    testsupport::PrivateTmpfs first(logs, "1m");
    if (!first.mounted()) GTEST_SKIP() << "no private tmpfs here: " << first.refusal();
    append(numbered(0, 3), log);
    struct stat old {};
    ASSERT_EQ(::stat(log.c_str(), &old), 0);
    ui::LogFollower follower(log, kNotice);
    EXPECT_EQ(follower.readTail(), (std::vector<std::string>{"line 0\n", "line 1\n", "line 2\n"}));
    // This has to be written before the second mount, which hides the first file system; after it
    // the same path leads to another file.
    append("last of the old\n", log);

    testsupport::PrivateTmpfs second(logs, "1m");
    ASSERT_TRUE(second.mounted()) << second.refusal();
    append("first of the new\n", log);
    struct stat now {};
    ASSERT_EQ(::stat(log.c_str(), &now), 0);
    // The device number is what tells the two files apart, so the test means nothing unless it
    // differs.
    ASSERT_NE(now.st_dev, old.st_dev);
    // The case needs equal inode numbers on both mounts, which depends on how the kernel hands
    // them out; otherwise it is skipped, not failed.
    if (now.st_ino != old.st_ino)
        GTEST_SKIP() << "this kernel numbers tmpfs files across mounts (" << old.st_ino << ", " << now.st_ino << ")";
    EXPECT_EQ(follower.poll(), (std::vector<std::string>{"last of the old\n", "first of the new\n"}));
    append("second of the new\n", log);
    EXPECT_EQ(follower.poll(), (std::vector<std::string>{"second of the new\n"}));
}

TEST_F(LogFollowerTest, AFileThatAppearsLaterIsReadFromItsStart) {
    ui::LogFollower follower(path(), kNotice);
    EXPECT_TRUE(follower.readTail().empty());
    EXPECT_FALSE(follower.isOpen());
    append("born\n");
    // No notice here: the file is read from byte 0, so nothing was left out.
    EXPECT_EQ(follower.poll(), (std::vector<std::string>{"born\n"}));
}

std::size_t totalBytes(const std::vector<std::string>& lines) {
    std::size_t bytes = 0;
    for (const std::string& line : lines) bytes += line.size();
    return bytes;
}

// What is at the path is not a regular file: nothing is read and nothing waits.
TEST_F(LogFollowerTest, APipeOrADeviceAtThePathIsNeitherWaitedForNorRead) {
    // Opening a pipe for reading normally blocks until someone writes, and /dev/zero never ends,
    // so a follower that just opened and read would hang here.
    const struct {
        const char* name;
        std::function<void(const std::string&)> make;
    } cases[] = {
        {"link to dev-zero", [](const std::string& at) { std::filesystem::create_symlink("/dev/zero", at); }},
        {"pipe", [](const std::string& at) { ::mkfifo(at.c_str(), 0600); }},
        {"folder", [](const std::string& at) { std::filesystem::create_directory(at); }},
    };
    for (const auto& c : cases) {
        const std::string at = (folder.path() / c.name).string();
        c.make(at);
        ui::LogFollower follower(at, kNotice);
        EXPECT_TRUE(follower.readTail().empty()) << c.name;
        EXPECT_TRUE(follower.poll().empty()) << c.name;
        EXPECT_FALSE(follower.isOpen()) << c.name;
    }
}

TEST_F(LogFollowerTest, ALongLineIsCutWithAMarkAndItsRestSkipped) {
    const std::string mark = ui::LogFollower::kCutMark;
    const std::string start(ui::LogFollower::kLineBytes, 'a');
    // The b's stand for the part past kLineBytes: none may appear, and the line after them must
    // still be found.
    append("before\n" + start + std::string(200000, 'b') + "\nafter\n");
    ui::LogFollower follower(path(), kNotice);
    EXPECT_EQ(follower.readTail(), (std::vector<std::string>{"before\n", start + mark + "\n", "after\n"}));

    // A line that grows without ever ending gives its start once, then nothing more.
    append(std::string(3000, 'g'));
    EXPECT_TRUE(follower.poll().empty());
    append(std::string(3000, 'g'));
    EXPECT_EQ(follower.poll(), (std::vector<std::string>{std::string(ui::LogFollower::kLineBytes, 'g') + mark + "\n"}));
    // Once the cut start was given, the rest is dropped until a newline comes, however many polls
    // that takes.
    for (int i = 0; i < 5; ++i) {
        append(std::string(100000, 'g'));
        EXPECT_TRUE(follower.poll().empty());
    }
    // The first newline only ends the skipped line; normal reading starts again after it.
    append("g\nnext\n");
    EXPECT_EQ(follower.poll(), (std::vector<std::string>{"next\n"}));

    // A ten-megabyte line at opening: the tail starts inside it and shows what follows.
    append(std::string(10 << 20, 'h') + "\nlast\n");
    ui::LogFollower opened(path(), kNotice);
    EXPECT_EQ(opened.readTail(), (std::vector<std::string>{kNotice, "last\n"}));
}

TEST_F(LogFollowerTest, NulAndInvalidBytesBecomeTheReplacementCharacter) {
    // The length 8 keeps the zero byte, at which a plain literal would end. The last literal is
    // split because the 'd' would otherwise be read as part of the hex escape.
    append(std::string("one\0two\n", 8) + "bad \xff\xfe end\n" + "forged\rline\n" + "S\xc3\xbc" "d\n");
    ui::LogFollower follower(path(), kNotice);
    // Each bad byte gets its own U+FFFD, so \xff\xfe gives two. A carriage return inside a line is
    // replaced as well, while the valid two-byte letter stays.
    EXPECT_EQ(follower.readTail(), (std::vector<std::string>{"one\xEF\xBF\xBDtwo\n", "bad \xEF\xBF\xBD\xEF\xBF\xBD end\n",
                                                             "forged\xEF\xBF\xBDline\n", "S\xc3\xbc" "d\n"}));
}

// A flood appended while the file is followed: each poll reads a bounded amount and,
// once far behind, skips to the newest part after the notice.
TEST_F(LogFollowerTest, AFloodIsReadWithinABudgetAndSkippedWhenFarBehind) {
    append("start\n");
    ui::LogFollower follower(path(), kNotice);
    follower.readTail();
    append(numbered(0, 200000, 100));  // 20 MB
    const std::vector<std::string> lines = follower.poll();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), kNotice);
    EXPECT_LE(totalBytes(lines), static_cast<std::size_t>(ui::LogFollower::kReadBudget) + kNotice.size());
    EXPECT_EQ(lines.back(), numbered(199999, 1, 100));
    // The skip ends at the end of the file, so the part left out doesn't turn up in later polls.
    EXPECT_TRUE(follower.poll().empty());
}

}  // namespace
