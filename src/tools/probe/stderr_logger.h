#pragma once

#include "logging/logger.h"

// Log lines go to standard error so that standard output holds only the result.
class StderrLogger : public ILoggerSink {
public:
    void write(int level, const std::string& line) override;
};
