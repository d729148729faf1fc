#pragma once

#include <string>

// A machine-wide lock held while this copy of the program runs: an abstract UNIX
// socket bound to the lock's name, and an exclusive flock on `lockFile` in the data
// folder. The socket is private to a network namespace, so copies in different
// namespaces or sandboxes would share one database without the file lock. The
// kernel releases both when the process ends, also after a crash.
class SingleInstanceGuard {
public:
    SingleInstanceGuard(const std::string& name, const std::string& lockFile);
    ~SingleInstanceGuard();
    SingleInstanceGuard(const SingleInstanceGuard&) = delete;
    SingleInstanceGuard& operator=(const SingleInstanceGuard&) = delete;

    bool alreadyRunning() const { return alreadyRunning_; }

private:
    bool alreadyRunning_ = false;
    int handle_ = -1;
    int lockFile_ = -1;
};

inline constexpr const char* kSingleInstanceLockName = "Skerrywatch_SingleInstance";
