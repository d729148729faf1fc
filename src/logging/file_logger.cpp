#include "logging/file_logger.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

// The cache folder is often cleaned as a whole; make it again, private like the log.
void createParentFolder(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0) return;
    ::mkdir(path.substr(0, slash).c_str(), 0700);
}

void writeAll(int fd, const std::string& text) {
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        written += static_cast<std::size_t>(n);
    }
}

}  // namespace

FileLogger::FileLogger(std::string path, std::int64_t rotateBytes) : path_(std::move(path)), rotateBytes_(rotateBytes) {
    if (!path_.empty()) open();
}

FileLogger::~FileLogger() { close(); }

void FileLogger::open() {
    // Without blocking: a pipe at the path must not stop the program for want of a reader.
    constexpr int kFlags = O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    fd_ = ::open(path_.c_str(), kFlags, 0600);
    if (fd_ < 0 && errno == ENOENT) {
        createParentFolder(path_);
        fd_ = ::open(path_.c_str(), kFlags, 0600);
    }
    if (fd_ < 0) {
        // A pipe without a reader, or a folder: still something not to write to.
        struct stat refused {};
        known_ = ::stat(path_.c_str(), &refused) == 0;
        device_ = refused.st_dev;
        inode_ = refused.st_ino;
        std::fprintf(stderr, "Failed to open log file: %s\n", path_.c_str());
        return;
    }
    struct stat info {};
    if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
        std::fprintf(stderr, "The log file is not a regular file and is left alone: %s\n", path_.c_str());
        ::close(fd_);
        fd_ = -1;
        known_ = true;
        device_ = info.st_dev;
        inode_ = info.st_ino;
        return;
    }
    ::fcntl(fd_, F_SETFL, O_APPEND);
    known_ = true;
    device_ = info.st_dev;
    inode_ = info.st_ino;
    size_ = info.st_size;
    // A file left by an earlier version may be readable by others.
    if (info.st_mode & 077) ::fchmod(fd_, 0600);
}

bool FileLogger::pathChanged() const {
    struct stat info {};
    if (::stat(path_.c_str(), &info) != 0) {
        // Only a definite "no such file" counts as a change; any other failure keeps
        // the file as it is rather than reopening on a guess.
        return errno == ENOENT || errno == ENOTDIR;
    }
    return !known_ || info.st_dev != device_ || info.st_ino != inode_;
}

void FileLogger::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    size_ = 0;
    known_ = false;
}

void FileLogger::rotate() {
    close();
    const std::string older = path_ + ".1";
    if (std::rename(path_.c_str(), older.c_str()) != 0)
        std::fprintf(stderr, "Failed to rotate log file: %s\n", path_.c_str());
    open();
}

void FileLogger::write(int, const std::string& line) {
    if (path_.empty()) return;
    if (pathChanged()) {
        close();
        open();
    }
    if (fd_ < 0) return;
    // One write per line, so the file is complete after every line (the log
    // window reads it while the program runs).
    writeAll(fd_, line + '\n');
    size_ += static_cast<std::int64_t>(line.size()) + 1;
    if (size_ >= rotateBytes_) rotate();
}
