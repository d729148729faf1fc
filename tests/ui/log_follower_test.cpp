#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/program_runner.h"
#include "ui/log_follower.h"

namespace {

const std::string kNotice = "--- earlier ---\n";

class LogFollowerTest : public ::testing::Test {
protected:
    std::string path() const { return (folder.path() / "skerrywatch.log").string(); }
    void append(const std::string& text, const std::string& file = {}) {
        std::ofstream(file.empty() ? path() : file, std::ios::app | std::ios::binary) << text;
    }
    static std::string numbered(int first, int count, std::size_t width = 0) {
        std::string text;
        for (int i = first; i < first + count; ++i) {
            std::string line = "line " + std::to_string(i);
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
    ASSERT_EQ(follower.readTail().size(), 3u);
    EXPECT_TRUE(follower.poll().empty());

    append("line 3\nhalf");
    EXPECT_EQ(follower.poll(), (std::vector<std::string>{"line 3\n"}));
    append(" done\n");
    EXPECT_EQ(follower.poll(), (std::vector<std::string>{"half done\n"}));

    append("never finished");
    EXPECT_TRUE(follower.poll().empty());
    EXPECT_EQ(follower.poll(), (std::vector<std::string>{"never finished\n"}));
}

TEST_F(LogFollowerTest, AnEmptiedFileIsReadAgainFromItsStart) {
    append(numbered(0, 5));
    ui::LogFollower follower(path(), kNotice);
    follower.readTail();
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
    EXPECT_EQ(follower.poll(), (std::vector<std::string>{"cut short\n", "first of the new\n"}));
}

TEST_F(LogFollowerTest, AFileThatAppearsLaterIsReadFromItsStart) {
    ui::LogFollower follower(path(), kNotice);
    EXPECT_TRUE(follower.readTail().empty());
    EXPECT_FALSE(follower.isOpen());
    append("born\n");
    EXPECT_EQ(follower.poll(), (std::vector<std::string>{"born\n"}));
}

}  // namespace
