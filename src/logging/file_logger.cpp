#include "logging/file_logger.h"

#include <sys/stat.h>

#include <cstdio>

namespace {

// Only a definite "no such file" counts as missing; any other stat failure keeps
// the stream as it is rather than reopening on a guess.
bool fileIsMissing(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) return false;
    return errno == ENOENT || errno == ENOTDIR;
}

}  // namespace

FileLogger::FileLogger(std::string path) : path_(std::move(path)) {
    if (!path_.empty()) open();
}

void FileLogger::open() {
    stream_.open(path_, std::ios::out | std::ios::app);
    if (!stream_.is_open()) std::fprintf(stderr, "Failed to open log file: %s\n", path_.c_str());
}

void FileLogger::write(int, const std::string& line) {
    if (path_.empty()) return;
    if (fileIsMissing(path_)) {
        if (stream_.is_open()) stream_.close();
        stream_.clear();
        open();
    }
    if (!stream_.is_open()) return;
    stream_ << line << '\n';
    stream_.flush();
}
