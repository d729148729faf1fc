#pragma once

#include <cstdio>

#include "logging/logger.h"

// Writes each line to standard output (or another stream), optionally wrapped in its
// level's colour.
class ConsoleLogger : public ILoggerSink {
public:
    explicit ConsoleLogger(bool useColours, std::FILE* stream = stdout) : useColours_(useColours), stream_(stream) {}
    void write(int level, const std::string& line) override;

    // The ANSI colour sequence of a level; empty for levels without one.
    static const char* colourFor(int level);

private:
    bool useColours_;
    std::FILE* stream_;
};
