#include "base/quit_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "logging/logger.h"

namespace {

int gWriteEnd = -1;

// Only what is safe in a signal handler: one byte into the pipe.
extern "C" void noteSignal(int signalNumber) {
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    if (gWriteEnd >= 0) [[maybe_unused]] const ssize_t written = ::write(gWriteEnd, &byte, 1);
    errno = saved;
}

// How often the watching thread looks at the clock and at its stop flag.
constexpr int kTickMs = 100;

}  // namespace

QuitSignals::QuitSignals(std::function<void()> askToQuit, std::function<void(int)> endNow,
                         std::chrono::milliseconds patience)
    : askToQuit_(std::move(askToQuit)), endNow_(std::move(endNow)), patience_(patience) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        log(LogLevel::Error, "The quit signals cannot be watched: no pipe");
        return;
    }
    readEnd_ = ends[0];
    gWriteEnd = ends[1];
    // A handler, unlike a blocked mask, is not handed on to the programs started from
    // here: they keep the default reaction to these signals.
    struct sigaction action {};
    action.sa_handler = noteSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(signalNumber, &action, nullptr);
    thread_ = std::thread([this] { watch(); });
}

QuitSignals::~QuitSignals() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
}

void QuitSignals::watch() {
    std::optional<std::chrono::steady_clock::time_point> firstAt;
    int firstSignal = 0;
    while (!stop_) {
        pollfd wait{readEnd_, POLLIN, 0};
        unsigned char byte = 0;
        const bool received = ::poll(&wait, 1, kTickMs) > 0 && ::read(readEnd_, &byte, 1) == 1;
        const int signalNumber = received ? byte : 0;
        if (signalNumber > 0 && !firstAt) {
            firstAt = std::chrono::steady_clock::now();
            firstSignal = signalNumber;
            // Logging and handing the request over may wait for a lock that a stuck
            // thread holds; this thread keeps watching for a second signal and the time.
            std::thread([ask = askToQuit_, signalNumber] {
                log(LogLevel::Info, "Signal %d received: quitting", signalNumber);
                ask();
            }).detach();
        } else if (signalNumber > 0) {
            log(LogLevel::Warn, "Signal %d received again: ending at once", signalNumber);
            endNow_(signalNumber);
        } else if (firstAt && !acted_ && std::chrono::steady_clock::now() - *firstAt >= patience_) {
            log(LogLevel::Warn, "The quit asked for by signal %d did not begin within %lld ms: ending at once",
                firstSignal, static_cast<long long>(patience_.count()));
            endNow_(firstSignal);
        }
    }
}
