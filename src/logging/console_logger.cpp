/*
 * Prints each line to a stream, wrapped in its level's ANSI colour when colours are on, and
 * flushes it so that it shows at once even through a buffered pipe.
 */
#include "logging/console_logger.h"

#include <cstdio>

const char* ConsoleLogger::colourFor(int level) {
    switch (level) {
        case 0: return "\x1b[36m";
        case 1: return "\x1b[32m";
        case 2: return "\x1b[33m";
        case 3: return "\x1b[31m";
        default: return "";
    }
}

void ConsoleLogger::write(int level, const std::string& line) {
    if (useColours_) {
        std::fputs(colourFor(level), stream_);
        std::fputs(line.c_str(), stream_);
        std::fputs("\x1b[0m\n", stream_);
    } else {
        std::fputs(line.c_str(), stream_);
        std::fputc('\n', stream_);
    }
    std::fflush(stream_);
}
