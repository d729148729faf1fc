#pragma once

#include <cstdint>
#include <string>

#include "logging/logger.h"

// Appends lines to the log file, readable by its owner only: every probe line
// names a host. When the file or its folder disappears while the program runs,
// the next line creates them again. A file grown past `rotateBytes` is moved to
// the same name with ".1" (replacing the older one), and a fresh file begins.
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

    std::string path_;
    std::int64_t rotateBytes_;
    int fd_ = -1;
    std::int64_t size_ = 0;
};
