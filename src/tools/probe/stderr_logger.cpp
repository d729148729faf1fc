/*
 * Prints each log line to standard error, whatever its level.
 */
#include "stderr_logger.h"

#include <cstdio>

void StderrLogger::write(int /*level*/, const std::string& line)
{
    std::fprintf(stderr, "%s\n", line.c_str());
}
