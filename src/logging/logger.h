#pragma once

#include <atomic>
#include <cstdarg>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Severity of a log line. Sinks receive it as a plain integer, so values outside
// the four named ones are possible and get the "[LOG]" tag.
enum class LogLevel : int { Debug = 0, Info = 1, Warn = 2, Error = 3 };

class ILoggerSink {
public:
    virtual ~ILoggerSink() = default;
    // One finished line without a line break; the sink adds it.
    virtual void write(int level, const std::string& line) = 0;
};

// The process-wide logger. Constant-initialised and never destroyed, so it can be
// used before and after every other object.
class Logger {
public:
    constexpr Logger() = default;

    static Logger& instance();

    void addSink(std::shared_ptr<ILoggerSink> sink);
    void log(LogLevel level, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void vlog(LogLevel level, const char* format, va_list args) __attribute__((format(printf, 3, 0)));

private:
    std::mutex mutex_;
    std::vector<std::shared_ptr<ILoggerSink>> sinks_;
};

// Longest message kept after formatting; longer ones are cut there.
inline constexpr std::size_t kMaxLogMessageBytes = 2047;

// "[YYYY-MM-DD HH:MM:SS.mmm]" in local time for the current moment.
std::string formatTimestamp();

// The tag of a level such as "[INFO]"; "[LOG]" for unknown levels.
const char* logLevelTag(int level);

// Logs through the process-wide logger.
void log(LogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Logs only the first time `done` is passed in this run: for failures that, once
// they start, would repeat on every probe or every save.
void logOnce(std::atomic_flag& done, LogLevel level, const char* format, ...) __attribute__((format(printf, 3, 4)));
