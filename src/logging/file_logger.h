#pragma once

#include <fstream>

#include "logging/logger.h"

// Appends lines to the log file. When the file disappears while the program runs,
// the next line creates it again.
class FileLogger : public ILoggerSink {
public:
    explicit FileLogger(std::string path);
    void write(int level, const std::string& line) override;

private:
    void open();

    std::string path_;
    std::ofstream stream_;
};
