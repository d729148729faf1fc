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
class LogFollower {
public:
    static constexpr std::int64_t kTailBytes = 262144;
    static constexpr std::size_t kTailLines = 500;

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
    // Reads from the position to the end of the open file.
    void readToEnd(std::vector<std::string>& lines, bool takePartialLine);
    bool pathShowsAnotherFile() const;

    std::string path_;
    std::string notice_;
    int fd_ = -1;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    std::int64_t position_ = 0;
    std::int64_t heldPartialAt_ = -1;  // position of a last line held back, -1 none
};

}  // namespace ui
