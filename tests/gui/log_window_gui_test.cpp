/*
 * Tests the log window on real files in a temporary folder: the tail shown at opening, lines
 * appended later, clearing, deleted and replaced files, the limits of the view, and pipes, devices
 * and endless lines at the path. The window's reader works beside the interface thread and its
 * text reaches the view with a delay, so a test changes the file and then runs the event loop
 * until the expected lines are there. open() returns once loading is over and pending text has had
 * time to arrive; tests that write before it check the opening, the others check the following.
 */
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <optional>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>

#include "logging/file_logger.h"
#include "support/program_runner.h"
#include "themed_gui_environment.h"
#include "ui/controls/themed_button.h"
#include "ui/log_text_view.h"
#include "ui/log_follower.h"
#include "ui/log_window.h"

namespace {

using themed_gui::pump;
using themed_gui::pumpUntil;

// Compared with whole lines of the view, so it has to equal the window's own wording to the
// letter.
const std::string kNotice = "--- earlier entries are in the file, not shown here ---";

// With a width, a line is padded with dots until it takes exactly that many bytes, its newline
// included: numbered(0, 256, 1024) gives 256 * 1024 = 262144 bytes. A line that is already longer
// is not cut.
std::string numbered(int first, int count, std::size_t width = 0) {
    std::string text;
    for (int i = first; i < first + count; ++i) {
        std::string line = "line " + std::to_string(i);
        if (width > line.size() + 1) line.resize(width - 1, '.');
        text += line + "\n";
    }
    return text;
}

// A final newline adds no empty line: "a\nb\n" and "a\nb" both give two lines. Empty lines in
// between are kept.
std::vector<std::string> viewLines(const ui::LogWindow& window) {
    const std::string text = window.textView()->GetValue().utf8_string();
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

class LogWindowTest : public ::testing::Test {
protected:
    void TearDown() override {
        if (window) window->Destroy();
        // Destroy() on a top-level window only marks it for deletion in the event loop, so the
        // loop runs a little before the fixture removes the folder.
        pump(30);
    }
    std::string path() const { return (folder.path() / "skerrywatch.log").string(); }
    // Appends, and the temporary stream is closed at the end of the statement, so the bytes are in
    // the file on return. A test that wants a fresh file has to remove the old one first.
    void write(const std::string& text) { std::ofstream(path(), std::ios::app | std::ios::binary) << text; }
    void open() {
        window = new ui::LogWindow(nullptr, wxString::FromUTF8(path()));
        window->Show();
        // A failure here leaves only open(), not the test that called it.
        ASSERT_TRUE(pumpUntil([&] { return !window->isLoading(); }));
        // Loading may end while text still waits for the next flush; two intervals let it reach
        // the view.
        pump(2 * ui::LogWindow::kFlushMs);
    }

    testsupport::TempDir folder;
    ui::LogWindow* window = nullptr;
};

TEST_F(LogWindowTest, ALargeFileOpensWithTheNoticeAndTheLast500Lines) {
    write(numbered(0, 100000, 100));
    open();
    const auto lines = viewLines(*window);
    ASSERT_EQ(lines.size(), 501u);
    EXPECT_EQ(lines.front(), kNotice);
    EXPECT_EQ(lines[1].substr(0, 11), "line 99500.");
    // A line of 100 bytes has 99 characters before its newline; fewer would mean that the tail
    // starts in the middle of a line.
    EXPECT_EQ(lines[1].size(), 99u) << "the first line shown is complete";
    EXPECT_EQ(lines.back().substr(0, 11), "line 99999.");
    EXPECT_EQ(window->statusLabel()->GetLabel(), wxString::FromUTF8("Watching " + path()));
    EXPECT_TRUE(window->clearButton()->IsEnabled());
}

TEST_F(LogWindowTest, ASmallFileAndOneOfExactlyTheTailSizeAreShownWhole) {
    write(numbered(0, 100));
    open();
    auto lines = viewLines(*window);
    ASSERT_EQ(lines.size(), 100u);
    EXPECT_EQ(lines.front(), "line 0");
    window->Destroy();
    // Cleared so that TearDown() does not destroy the same window again if the test stops before
    // the second open().
    window = nullptr;

    std::filesystem::remove(path());
    write(numbered(0, 256, 1024));
    // Checks the input itself: 262144 bytes is the largest size this test expects to see whole,
    // and a change in numbered() must not move it off that edge.
    ASSERT_EQ(std::filesystem::file_size(path()), 262144u);
    open();
    lines = viewLines(*window);
    ASSERT_EQ(lines.size(), 256u);
    EXPECT_EQ(lines.front().substr(0, 7), "line 0.");
}

TEST_F(LogWindowTest, ClearEmptiesTheViewAndTheFileAndLaterLinesAppearAgain) {
    write(numbered(0, 20));
    open();
    ASSERT_EQ(viewLines(*window).size(), 20u);
    window->clearButton()->click();
    // Checked without running the event loop first, so the click has to empty both the view and
    // the file before it returns.
    EXPECT_TRUE(window->textView()->IsEmpty());
    EXPECT_EQ(std::filesystem::file_size(path()), 0u);
    EXPECT_FALSE(window->clearButton()->IsEnabled());

    FileLogger logger(path());
    logger.write(1, "after the clear");
    // The whole view is compared, so lines from before the clear must not come back either.
    ASSERT_TRUE(pumpUntil([&] { return viewLines(*window) == std::vector<std::string>{"after the clear"}; }));
    EXPECT_TRUE(window->clearButton()->IsEnabled());
}

TEST_F(LogWindowTest, ADeletedFileThatTheLoggerRecreatesIsFollowedFromItsStart) {
    FileLogger logger(path());
    logger.write(1, "before");
    open();
    ASSERT_EQ(viewLines(*window), std::vector<std::string>{"before"});
    std::filesystem::remove(path());
    // Two poll intervals give the reader time to find the path empty before the logger creates the
    // new file.
    pump(2 * ui::LogWindow::kPollMs);
    logger.write(1, "first of the new file");
    logger.write(1, "second of the new file");
    ASSERT_TRUE(pumpUntil([&] {
        return viewLines(*window) == std::vector<std::string>{"before", "first of the new file", "second of the new file"};
    }));
}

TEST_F(LogWindowTest, AFloodShowsItsNewestLinesAndKeepsTheNewestInView) {
    write(numbered(0, 10));
    open();
    // Appended line by line, the burst could reach the reader in pieces, some of them
    // too small to be cut. Written aside and moved over the file it arrives whole.
    const std::string aside = path() + ".burst";
    {
        FileLogger logger(aside);
        for (int i = 0; i < 12000; ++i) logger.write(1, "burst " + std::to_string(i));
    }
    // A rename within one folder replaces the file in a single step, so the reader never meets a
    // half-written burst.
    std::filesystem::rename(aside, path());
    ASSERT_TRUE(pumpUntil([&] {
        const auto lines = viewLines(*window);
        return !lines.empty() && lines.back() == "burst 11999";
    }, 10000));
    // The flood shows its newest lines after the notice that the others are in the file.
    // Two reads that reach one tick together are cut as one piece.
    const auto lines = viewLines(*window);
    // The ten lines from before the flood hold places 0 to 9, the notice place 10, and at least
    // one burst line must follow.
    ASSERT_GT(lines.size(), 11u);
    EXPECT_EQ(lines[9], "line 9");
    EXPECT_EQ(lines[10], kNotice);
    const auto notices = static_cast<std::size_t>(std::count(lines.begin(), lines.end(), kNotice));
    // A cut piece may take kFlushLineLimit lines with its notice counted in. One notice allows 10
    // + kFlushLineLimit lines in all, two allow 10 + 2 * kFlushLineLimit.
    EXPECT_LE(lines.size(), 10 + notices * ui::LogWindow::kFlushLineLimit);
    ASSERT_TRUE(pumpUntil([&] {
        // Whole lines that fit in the view. With 20 of them and 300 lines of text, the first
        // visible line must be at least 279.
        const int visible = window->textView()->GetClientSize().y / window->textView()->GetCharHeight();
        return ui::firstVisibleLine(*window->textView()) + visible >= window->textView()->GetNumberOfLines() - 1;
    })) << "the newest line stays in view";
}

TEST_F(LogWindowTest, PastItsLimitTheViewDropsItsOldestLinesForTheNotice) {
    open();
    FileLogger logger(path());
    int next = 0;
    // Batches small enough to be shown whole, until more lines came than the view keeps.
    while (next < static_cast<int>(ui::LogWindow::kViewLineLimit) + 300) {
        // Ten lines fewer than a flush may show, and the next batch waits until this one is in the
        // view. So no batch is cut, and a notice can only come from the limit of the view itself.
        for (std::size_t i = 0; i + 10 < ui::LogWindow::kFlushLineLimit; ++i) logger.write(1, "kept " + std::to_string(next++));
        const std::string last = "kept " + std::to_string(next - 1);
        ASSERT_TRUE(pumpUntil([&] {
            const auto lines = viewLines(*window);
            return !lines.empty() && lines.back() == last;
        }));
    }
    const auto lines = viewLines(*window);
    ASSERT_EQ(lines.size(), ui::LogWindow::kViewLineLimit);
    EXPECT_EQ(lines[0], kNotice);
    // The notice counts towards the limit. Were the limit 1000 and next 1480, the view would hold
    // the notice and the 999 lines from "kept 481" to "kept 1479".
    EXPECT_EQ(lines[1], "kept " + std::to_string(next - static_cast<int>(ui::LogWindow::kViewLineLimit) + 1));
}

TEST_F(LogWindowTest, AMissingFileIsWatchedUntilItAppears) {
    // Loading has to end without a file as well, or open() would report a failure here.
    open();
    EXPECT_TRUE(window->textView()->IsEmpty());
    EXPECT_EQ(window->statusLabel()->GetLabel(), wxString::FromUTF8("Watching " + path()));
    write("appeared\n");
    ASSERT_TRUE(pumpUntil([&] { return viewLines(*window) == std::vector<std::string>{"appeared"}; }));
}

TEST_F(LogWindowTest, ClosingStopsTheReader) {
    write(numbered(0, 10));
    open();
    ASSERT_TRUE(window->readerRunning());
    // The interface thread stands still in wait_for() meanwhile, so this passes only if stopping
    // the reader needs nothing from the event loop.
    auto stopped = std::async(std::launch::async, [this] { window->stopReader(); });
    ASSERT_EQ(stopped.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_FALSE(window->readerRunning());
}

// The time an event posted to the interface thread waits before it runs.
std::chrono::milliseconds roundTrip() {
    const auto posted = std::chrono::steady_clock::now();
    std::optional<std::chrono::steady_clock::time_point> ran;
    wxTheApp->CallAfter([&ran] { ran = std::chrono::steady_clock::now(); });
    pumpUntil([&] { return ran.has_value(); }, 60000);
    // If the event has not run within the 60 seconds, the time elapsed so far is returned, which
    // is far over the callers' limits, so they fail instead of reading an empty optional.
    return std::chrono::duration_cast<std::chrono::milliseconds>(ran.value_or(std::chrono::steady_clock::now()) - posted);
}

// Hostile things at the log path: the window opens, keeps answering, holds a bounded
// view and closes at once.
TEST_F(LogWindowTest, APipeADeviceAHugeOrEndlessLineAndANulNeitherStallNorFillTheWindow) {
    // Opening a pipe that has no writer normally blocks, and /dev/zero never reaches an end, so
    // neither can be read like an ordinary file. An empty function in the third place means that
    // nothing is done while the window is open.
    const struct {
        const char* name;
        std::function<void(const std::string&)> make;
        std::function<void(const std::string&)> meanwhile;  // done while the window is open
        const char* shown;  // a line the view must come to hold; empty for none
    } cases[] = {
        {"device", [](const std::string& at) { std::filesystem::create_symlink("/dev/zero", at); }, nullptr, ""},
        {"pipe", [](const std::string& at) { ::mkfifo(at.c_str(), 0600); }, nullptr, ""},
        {"huge line",
         [](const std::string& at) {
             // A single line of 10 << 20 = 10485760 bytes between two short ones; the line after
             // it must still be found.
             std::ofstream(at, std::ios::binary) << "first\n" << std::string(10 << 20, 'x') << "\nafter it\n";
         },
         nullptr, "after it"},
        {"endless line", [](const std::string& at) { std::ofstream(at) << "first\n"; },
         [](const std::string& at) {
             std::ofstream out(at, std::ios::app | std::ios::binary);
             // 40 pieces of 256 KB, 10 MB in all, without a newline. Flushing after each piece
             // lets the reader meet the line while it is still growing.
             for (int i = 0; i < 40; ++i) out << std::string(256 << 10, 'y') << std::flush;
         },
         ""},
        {"nul", [](const std::string& at) { std::ofstream(at, std::ios::binary) << std::string("be\0fore\nafter\n", 14); },
         nullptr, "after"},
    };
    for (const auto& c : cases) {
        const std::string at = (folder.path() / c.name).string();
        c.make(at);
        window = new ui::LogWindow(nullptr, wxString::FromUTF8(at));
        window->Show();
        ASSERT_TRUE(pumpUntil([&] { return !window->isLoading(); }, 10000)) << c.name;
        EXPECT_LT(roundTrip(), std::chrono::milliseconds(100)) << c.name << " at opening";
        if (c.meanwhile) {
            c.meanwhile(at);
            // Several round trips in a row, because the reader may take up the new bytes only at a
            // later poll.
            for (int i = 0; i < 6; ++i) EXPECT_LT(roundTrip(), std::chrono::milliseconds(100)) << c.name;
            pump(3 * ui::LogWindow::kPollMs);
        }
        if (*c.shown) {
            ASSERT_TRUE(pumpUntil([&] {
                const auto lines = viewLines(*window);
                return std::find(lines.begin(), lines.end(), c.shown) != lines.end();
            })) << c.name;
        }
        pump(2 * ui::LogWindow::kFlushMs);
        const std::string text = window->textView()->GetValue().utf8_string();
        // The cap on the whole view, which holds however much the source delivers; the loop below
        // checks single lines.
        EXPECT_LE(text.size(), ui::LogWindow::kViewByteLimit) << c.name;
        for (const std::string& line : viewLines(*window))
            EXPECT_LE(line.size(), ui::LogFollower::kLineBytes + std::strlen(ui::LogFollower::kCutMark)) << c.name;
        if (std::string(c.name) == "nul") {
            // The NUL shows as U+FFFD, whose UTF-8 bytes are EF BF BD. The literal is split
            // because the "f" of "fore" would otherwise be read as another hex digit of the
            // escape.
            EXPECT_EQ(viewLines(*window).front(), "be\xEF\xBF\xBD" "fore");
        }

        const auto closing = std::chrono::steady_clock::now();
        // Called on the interface thread itself, so the time taken is how long closing would hold
        // up the window.
        window->stopReader();
        EXPECT_LT(std::chrono::steady_clock::now() - closing, std::chrono::milliseconds(1000)) << c.name;
        window->Destroy();
        // Leaves TearDown() nothing to destroy after the last case, or if the next one fails
        // before it has a window.
        window = nullptr;
        pump(30);
    }
}

}  // namespace
