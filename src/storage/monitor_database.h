#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

class DatabaseManager;
class TargetRegistry;

// Opens the database in the user's data folder as the monitor starts, with or
// without its window: brought up to date, seeded on a first start, and `registry`
// loaded from it. Failures are logged, and told through `report` in the user's
// language (also every failed save later on); the monitor then runs without stored
// data, on the closed manager returned.
std::shared_ptr<DatabaseManager> openMonitorDatabase(TargetRegistry& registry,
                                                     std::function<void(const std::string&)> report);

// Ends the process at once, for a quit that cannot wait: the database is closed as
// far as its lock allows within `patience` (null: none), and the exit code is 128 +
// the signal's number.
[[noreturn]] void endMonitorNow(const std::shared_ptr<DatabaseManager>& database, int signalNumber,
                                std::chrono::milliseconds patience);
