#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ui {

// Reads a log file that another part of the program keeps appending to: first its
// tail, then whatever was added since the last read. A file that was emptied starts
// again from its beginning; one that was deleted or rotated away is read to its end
// and the new file at the path is followed from its start. Not thread-safe; one
// thread owns it.
//
// Whatever is at the path, a call returns soon and holds little: only a regular file
// is read (opened without blocking, so a pipe or a device is refused at once), each
// call reads at most `kReadBudget` bytes, a reader that falls further behind skips to
// the newest part after the notice, a line is cut at `kLineBytes` with `kCutMark`,
// and every line comes as displayable text (see displayableLogText).
class LogFollower {
public:
    static constexpr std::int64_t kTailBytes = 262144;
    static constexpr std::size_t kTailLines = 500;
    static constexpr std::size_t kLineBytes = 4096;
    static constexpr std::int64_t kReadBudget = 1 << 20;
    // Put after the first `kLineBytes` bytes of a longer line, which is shown no further:
    // the elision mark, which needs no translation.
    static constexpr const char* kCutMark = " [\xE2\x80\xA6]";

    // `notice` is put in front of a tail that leaves earlier lines out; it ends in "\n".
    LogFollower(std::string path, std::string notice);
    ~LogFollower();
    LogFollower(const LogFollower&) = delete;
    LogFollower& operator=(const LogFollower&) = delete;

    // The last lines of the file, each ending in "\n"; empty when it cannot be opened.
    std::vector<std::string> readTail();
    // The complete lines added since the last call. A last line without its line feed
    // is held back one poll, in case its writer is still at it.
    std::vector<std::string> poll();

    bool isOpen() const { return fd_ >= 0; }
    std::int64_t position() const { return position_; }

private:
    bool open();
    void close();
    // Starts reading at `offset`, which may lie inside a line: its rest is skipped.
    void startAt(std::int64_t offset);
    // Reads from the position towards the end of the open file, within the budget.
    void readToEnd(std::vector<std::string>& lines, bool takePartialLine);
    void take(std::vector<std::string>& lines, const std::string& bytes, bool cut);
    bool pathShowsAnotherFile() const;

    std::string path_;
    std::string notice_;
    int fd_ = -1;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    std::int64_t position_ = 0;
    std::int64_t heldPartialAt_ = -1;  // position of a last line held back, -1 none
    bool skippingToLineEnd_ = false;   // the rest of a cut line, or a piece before a tail
};

}  // namespace ui
