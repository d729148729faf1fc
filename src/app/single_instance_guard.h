#pragma once

#include <string>

// A machine-wide lock held while this copy of the program runs: an abstract UNIX
// socket bound to the lock's name. The kernel releases it when the process ends,
// also after a crash.
class SingleInstanceGuard {
public:
    explicit SingleInstanceGuard(const std::string& name);
    ~SingleInstanceGuard();
    SingleInstanceGuard(const SingleInstanceGuard&) = delete;
    SingleInstanceGuard& operator=(const SingleInstanceGuard&) = delete;

    bool alreadyRunning() const { return alreadyRunning_; }

private:
    bool alreadyRunning_ = false;
    int handle_ = -1;
};

inline constexpr const char* kSingleInstanceLockName = "Skerrywatch_SingleInstance";
