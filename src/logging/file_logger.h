#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

#include "logging/logger.h"

// Appends lines to the log file, readable by its owner only: every probe line
// names a host. When the file or its folder disappears while the program runs,
// the next line creates them again. A file grown past `rotateBytes` is moved to
// the same name with ".1" (replacing the older one), and a fresh file begins.
// Only a regular file (or a link to one) is written: a pipe, a device or a folder at
// the path gets one warning on the standard error stream and no line, and is never
// waited for. When another program puts a new file at the path, the next line goes
// to the new file instead of the one it replaced.
class FileLogger : public ILoggerSink {
public:
    static constexpr std::int64_t kRotateBytes = 10 * 1000 * 1000;

    explicit FileLogger(std::string path, std::int64_t rotateBytes = kRotateBytes);
    ~FileLogger() override;
    FileLogger(const FileLogger&) = delete;
    FileLogger& operator=(const FileLogger&) = delete;

    void write(int level, const std::string& line) override;

private:
    void open();
    void close();
    void rotate();
    // True when what is at the path now is not what was opened or refused last.
    bool pathChanged() const;

    std::string path_;
    std::int64_t rotateBytes_;
    int fd_ = -1;
    std::int64_t size_ = 0;
    // What the path named when it was last opened or refused: device and inode.
    dev_t device_ = 0;
    ino_t inode_ = 0;
    bool known_ = false;
};
