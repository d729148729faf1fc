/*
 * Turns stop signals into a byte on a pipe that an event loop can wait on. The handler shares the
 * pipe and the first signal's number with the query functions, so the pipe is made before the
 * handlers are installed.
 */
#include "base/stop_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <csignal>

namespace {

int noticePipe[2] = {-1, -1};
std::atomic<int> received{0};

void onStopSignal(int number) {
    int expected = 0;
    // Only the exchange from 0 succeeds, so the first number is kept.
    if (!received.compare_exchange_strong(expected, number)) {
        // The second: the default action ends the process.
        std::signal(number, SIG_DFL);
        // The signal is blocked while its own handler runs, so the raised one takes effect on
        // return.
        std::raise(number);
        return;
    }
    const char byte = static_cast<char>(number);
    [[maybe_unused]] const ssize_t written = ::write(noticePipe[1], &byte, 1);
}

}  // namespace

bool installStopSignals() {
    if (noticePipe[0] >= 0) return true;
    if (::pipe2(noticePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        noticePipe[0] = noticePipe[1] = -1;
        return false;
    }
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(number, &action, nullptr);
    return true;
}

int stopSignalDescriptor() { return noticePipe[0]; }

int stopSignalReceived() { return received.load(); }
