#pragma once

#include "logging/logger.h"

// Writes each line to standard output, optionally wrapped in its level's colour.
class ConsoleLogger : public ILoggerSink {
public:
    explicit ConsoleLogger(bool useColours) : useColours_(useColours) {}
    void write(int level, const std::string& line) override;

    // The ANSI colour sequence of a level; empty for levels without one.
    static const char* colourFor(int level);

private:
    bool useColours_;
};
