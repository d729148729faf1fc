#pragma once

// Collects log lines in tests. `LogCapture::process()` is the one capture attached to
// the process-wide logger (which keeps its sinks for good); a capture of its own can
// also be added to a local `Logger`.

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "logging/logger.h"

namespace testsupport {

class LogCapture : public ILoggerSink {
public:
    static LogCapture& process() {
        static const auto capture = [] {
            auto created = std::make_shared<LogCapture>();
            Logger::instance().addSink(created);
            return created;
        }();
        return *capture;
    }

    void write(int level, const std::string& line) override {
        std::lock_guard lock(mutex_);
        entries_.emplace_back(level, line);
    }

    // Whole lines, optionally of one level only.
    std::vector<std::string> lines(std::optional<LogLevel> level = std::nullopt) const {
        std::lock_guard lock(mutex_);
        return select(entries_, level);
    }

    // The lines of one level with the time stamp and tag cut off.
    std::vector<std::string> messages(LogLevel level) const {
        auto selected = lines(level);
        for (auto& line : selected) line = line.substr(line.find(logLevelTag(static_cast<int>(level))) +
                                                       std::string(logLevelTag(static_cast<int>(level))).size() + 1);
        return selected;
    }

    // The lines so far (optionally of one level), forgetting all of them.
    std::vector<std::string> take(std::optional<LogLevel> level = std::nullopt) {
        std::lock_guard lock(mutex_);
        auto selected = select(entries_, level);
        entries_.clear();
        return selected;
    }

    std::vector<int> levels() const {
        std::lock_guard lock(mutex_);
        std::vector<int> result;
        for (const auto& [level, line] : entries_) result.push_back(level);
        return result;
    }

    std::size_t count(const std::string& text) const {
        const auto all = lines();
        return static_cast<std::size_t>(std::count_if(
            all.begin(), all.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; }));
    }
    bool contains(const std::string& text) const { return count(text) > 0; }

    void clear() {
        std::lock_guard lock(mutex_);
        entries_.clear();
    }

private:
    static std::vector<std::string> select(const std::vector<std::pair<int, std::string>>& entries,
                                           std::optional<LogLevel> level) {
        std::vector<std::string> result;
        for (const auto& [lineLevel, line] : entries)
            if (!level || lineLevel == static_cast<int>(*level)) result.push_back(line);
        return result;
    }

    mutable std::mutex mutex_;
    std::vector<std::pair<int, std::string>> entries_;
};

}  // namespace testsupport
