/*
 * Formats a printf-style message, puts the local time and level tag before it, and hands the
 * finished line to each registered sink. The free functions and Logger::log all end in vlog, which
 * formats on the caller's stack and takes the mutex just for the delivery. The same mutex guards
 * the sink list against addSink.
 */
#include "logging/logger.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <ctime>

namespace {

// Storage that is constant-initialised and whose destructor does nothing, so the
// logger outlives every static object that might still log at exit.
union LoggerStorage {
    Logger logger;
    constexpr LoggerStorage() : logger() {}
    ~LoggerStorage() {}
};

// constinit makes the build fail if this ever needed code to run at start-up, which would break
// logging from other static constructors.
constinit LoggerStorage g_storage;

}  // namespace

Logger& Logger::instance() { return g_storage.logger; }

void Logger::addSink(std::shared_ptr<ILoggerSink> sink) {
    std::lock_guard lock(mutex_);
    sinks_.push_back(std::move(sink));
}

void Logger::log(LogLevel level, const char* format, ...) {
    va_list args;
    va_start(args, format);
    vlog(level, format, args);
    va_end(args);
}

void Logger::vlog(LogLevel level, const char* format, va_list args) {
    char message[kMaxLogMessageBytes + 1];
    std::vsnprintf(message, sizeof message, format, args);

    const int levelValue = static_cast<int>(level);
    std::string line = formatTimestamp();
    line += ' ';
    line += logLevelTag(levelValue);
    line += ' ';
    line += message;

    // Held while the sinks write, so lines from several threads do not mix. A sink must not log
    // from write(): the mutex is not recursive.
    std::lock_guard lock(mutex_);
    for (const auto& sink : sinks_) sink->write(levelValue, line);
}

std::string formatTimestamp() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const auto sinceEpoch = now.time_since_epoch();
    const auto wholeSeconds = duration_cast<seconds>(sinceEpoch);
    // The part below a second: 12.345678 s leaves 345, and 7 ms is printed as "007".
    const auto millis = duration_cast<milliseconds>(sinceEpoch - wholeSeconds).count();

    const std::time_t t = static_cast<std::time_t>(wholeSeconds.count());
    std::tm local{};
    localtime_r(&t, &local);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", &local);

    char stamp[48];
    std::snprintf(stamp, sizeof stamp, "[%s.%03d]", date, static_cast<int>(millis));
    return stamp;
}

const char* logLevelTag(int level) {
    switch (level) {
        case 0: return "[DEBUG]";
        case 1: return "[INFO]";
        case 2: return "[WARN]";
        case 3: return "[ERROR]";
        default: return "[LOG]";
    }
}

void logOnce(std::atomic_flag& done, LogLevel level, const char* format, ...) {
    // test_and_set returns the old value atomically, so of several threads arriving together one
    // gets through.
    if (done.test_and_set()) return;
    va_list args;
    va_start(args, format);
    Logger::instance().vlog(level, format, args);
    va_end(args);
}

void log(LogLevel level, const char* format, ...) {
    va_list args;
    va_start(args, format);
    Logger::instance().vlog(level, format, args);
    va_end(args);
}
