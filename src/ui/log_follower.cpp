/*
 * Follows a log file by path and hands out its text as displayable lines: readTail() starts with
 * the end of the file, then repeated poll() calls add what was written since. Both read through
 * readToEnd(), which keeps position_ at the first byte not yet handed out or skipped. Reads use
 * pread() with that offset, so the descriptor's own file position plays no part.
 */
#include "ui/log_follower.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "ui/log_line_text.h"

namespace ui {

namespace {

constexpr std::size_t kChunk = 65536;

}  // namespace

LogFollower::LogFollower(std::string path, std::string notice) : path_(std::move(path)), notice_(std::move(notice)) {}

LogFollower::~LogFollower() { close(); }

// Leaves position_ alone, so callers choose where to read. The device and inode are kept for
// pathShowsAnotherFile() to compare with.
bool LogFollower::open() {
    if (fd_ >= 0) return true;
    // Without blocking: a pipe at the path would wait for a writer, a device for ever.
    const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    device_ = info.st_dev;
    inode_ = info.st_ino;
    return true;
}

void LogFollower::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool LogFollower::pathShowsAnotherFile() const {
    struct stat info {};
    // Only a missing path counts as another file; on other errors, such as denied access, the open
    // descriptor stays in use.
    if (::stat(path_.c_str(), &info) != 0) return errno == ENOENT || errno == ENOTDIR;
    return info.st_dev != device_ || info.st_ino != inode_;
}

void LogFollower::startAt(std::int64_t offset) {
    position_ = offset;
    heldPartialAt_ = -1;
    char before = '\n';
    // The byte before the offset tells whether a line starts there. In "ab\ncd\n", offset 3
    // follows a newline and nothing is skipped; offset 4 follows "c", so the rest of that line is
    // dropped.
    skippingToLineEnd_ = offset > 0 && ::pread(fd_, &before, 1, offset - 1) == 1 && before != '\n';
}

std::vector<std::string> LogFollower::readTail() {
    std::vector<std::string> lines;
    position_ = 0;
    heldPartialAt_ = -1;
    skippingToLineEnd_ = false;
    if (!open()) return lines;
    struct stat info {};
    const std::int64_t size = ::fstat(fd_, &info) == 0 ? info.st_size : 0;
    bool leftOut = false;
    if (size > kTailBytes) {
        startAt(size - kTailBytes);
        leftOut = true;
    }
    readToEnd(lines, true);
    if (lines.size() > kTailLines) {
        lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(kTailLines));
        leftOut = true;
    }
    // Added after trimming, so the result can hold kTailLines lines plus the notice.
    if (leftOut) lines.insert(lines.begin(), notice_);
    return lines;
}

std::vector<std::string> LogFollower::poll() {
    std::vector<std::string> lines;
    if (fd_ < 0) {
        if (!open()) return lines;
        position_ = std::max<std::int64_t>(position_, 0);
    }
    struct stat info {};
    const bool sized = ::fstat(fd_, &info) == 0;
    if (sized && info.st_size < position_) {
        // Emptied or cut behind our back: its content starts again.
        position_ = 0;
        heldPartialAt_ = -1;
        skippingToLineEnd_ = false;
    }
    if (pathShowsAnotherFile()) {
        // Deleted or rotated: what was written to the old file before it went comes
        // first, then the new file at the path from its start.
        readToEnd(lines, true);
        close();
        position_ = 0;
        heldPartialAt_ = -1;
        skippingToLineEnd_ = false;
        if (open()) readToEnd(lines, false);
        return lines;
    }
    // A smaller backlog is worked off over several polls, one kReadBudget each; a jump therefore
    // leaves out more than a full budget.
    if (sized && info.st_size - position_ > kReadBudget + kTailBytes) {
        // Far behind a flood: what lies between is in the file, not in the view.
        startAt(info.st_size - kTailBytes);
        lines.push_back(notice_);
    }
    readToEnd(lines, false);
    return lines;
}

void LogFollower::take(std::vector<std::string>& lines, const std::string& bytes, bool cut) {
    std::string line = displayableLogText(bytes);
    if (cut) line += kCutMark;
    if (line.empty() || line.back() != '\n') line.push_back('\n');
    lines.push_back(std::move(line));
}

// From position 100, reading "one\ntw" hands out "one\n" and leaves position_ at 104, where "tw"
// begins, so the next call reads the unfinished line again from its start.
void LogFollower::readToEnd(std::vector<std::string>& lines, bool takePartialLine) {
    std::string pending;
    std::int64_t offset = position_;
    const std::int64_t end = position_ + kReadBudget;
    char buffer[kChunk];
    while (offset < end) {
        const auto wanted = static_cast<std::size_t>(std::min<std::int64_t>(sizeof buffer, end - offset));
        const ssize_t count = ::pread(fd_, buffer, wanted, offset);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) break;
        offset += count;
        std::size_t begin = 0;
        for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
            if (buffer[i] != '\n') continue;
            if (!skippingToLineEnd_) {
                pending.append(buffer + begin, i + 1 - begin);
                take(lines, pending, false);
            }
            pending.clear();
            skippingToLineEnd_ = false;
            begin = i + 1;
        }
        // While skipping, pending stays empty and position_ moves past the dropped bytes; the flag
        // carries over to the next call if no newline came.
        if (!skippingToLineEnd_) {
            pending.append(buffer + begin, static_cast<std::size_t>(count) - begin);
            if (pending.size() >= kLineBytes) {
                // A line too long to show, or one that never ends: its start, and a mark.
                take(lines, pending.substr(0, kLineBytes), true);
                pending.clear();
                skippingToLineEnd_ = true;
            }
        }
        position_ = offset - static_cast<std::int64_t>(pending.size());
    }
    if (pending.empty()) {
        heldPartialAt_ = -1;
        return;
    }
    // An unfinished line is held back for one poll in case its end follows. If it still starts at
    // the same offset and has no newline next time, it goes out as it is, and later bytes form a
    // line of their own.
    if (takePartialLine || heldPartialAt_ == position_) {
        position_ += static_cast<std::int64_t>(pending.size());
        take(lines, pending, false);
        heldPartialAt_ = -1;
    } else {
        heldPartialAt_ = position_;
    }
}

}  // namespace ui
