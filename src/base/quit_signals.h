#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

// The signals that ask the program to quit (SIGTERM, SIGINT, SIGHUP), handed by their
// handler to a thread of their own, so that they are seen even while the interface
// thread is busy or stuck. The first one asks for a quit through `askToQuit` (called on the signal
// thread; it must only hand the request over). A second one, or the first one not
// acted on within `patience`, calls `endNow` with the signal number, which must end
// the process.
// One object at a time; it installs the handlers for the life of the process (a
// signal after it has gone is only noted).
class QuitSignals {
public:
    QuitSignals(std::function<void()> askToQuit, std::function<void(int)> endNow, std::chrono::milliseconds patience);
    ~QuitSignals();
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    // The quit has begun; from now on only a second signal ends the process at once.
    void acted() { acted_ = true; }

private:
    void watch();

    std::function<void()> askToQuit_;
    std::function<void(int)> endNow_;
    std::chrono::milliseconds patience_;
    std::atomic<bool> acted_{false};
    std::atomic<bool> stop_{false};
    int readEnd_ = -1;
    std::thread thread_;
};
