#include "ui/log_follower.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace ui {

namespace {

constexpr std::size_t kChunk = 65536;

}  // namespace

LogFollower::LogFollower(std::string path, std::string notice) : path_(std::move(path)), notice_(std::move(notice)) {}

LogFollower::~LogFollower() { close(); }

bool LogFollower::open() {
    if (fd_ >= 0) return true;
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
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
    if (::stat(path_.c_str(), &info) != 0) return errno == ENOENT || errno == ENOTDIR;
    return info.st_dev != device_ || info.st_ino != inode_;
}

std::vector<std::string> LogFollower::readTail() {
    std::vector<std::string> lines;
    position_ = 0;
    heldPartialAt_ = -1;
    if (!open()) return lines;
    struct stat info {};
    const std::int64_t size = ::fstat(fd_, &info) == 0 ? info.st_size : 0;
    bool leftOut = false;
    bool firstIsPiece = false;
    if (size > kTailBytes) {
        position_ = size - kTailBytes;
        leftOut = true;
        char before = '\n';
        firstIsPiece = ::pread(fd_, &before, 1, position_ - 1) == 1 && before != '\n';
    }
    readToEnd(lines, true);
    // A tail that starts inside a line begins with a piece of it.
    if (firstIsPiece && !lines.empty()) lines.erase(lines.begin());
    if (lines.size() > kTailLines) {
        lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(kTailLines));
        leftOut = true;
    }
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
    if (::fstat(fd_, &info) == 0 && info.st_size < position_) {
        // Emptied or cut behind our back: its content starts again.
        position_ = 0;
        heldPartialAt_ = -1;
    }
    if (pathShowsAnotherFile()) {
        // Deleted or rotated: what was written to the old file before it went comes
        // first, then the new file at the path from its start.
        readToEnd(lines, true);
        close();
        position_ = 0;
        heldPartialAt_ = -1;
        if (open()) readToEnd(lines, false);
        return lines;
    }
    readToEnd(lines, false);
    return lines;
}

void LogFollower::readToEnd(std::vector<std::string>& lines, bool takePartialLine) {
    std::string pending;
    std::int64_t offset = position_;
    char buffer[kChunk];
    for (;;) {
        const ssize_t count = ::pread(fd_, buffer, sizeof buffer, offset);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) break;
        offset += count;
        std::size_t begin = 0;
        for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
            if (buffer[i] != '\n') continue;
            pending.append(buffer + begin, i + 1 - begin);
            lines.push_back(std::move(pending));
            pending.clear();
            begin = i + 1;
        }
        pending.append(buffer + begin, static_cast<std::size_t>(count) - begin);
        position_ = offset - static_cast<std::int64_t>(pending.size());
    }
    if (pending.empty()) {
        heldPartialAt_ = -1;
        return;
    }
    if (takePartialLine || heldPartialAt_ == position_) {
        position_ += static_cast<std::int64_t>(pending.size());
        pending.push_back('\n');
        lines.push_back(std::move(pending));
        heldPartialAt_ = -1;
    } else {
        heldPartialAt_ = position_;
    }
}

}  // namespace ui
