/*
 * Turns notices into bytes in a non-blocking pipe that a loop can poll and drain.
 */
#include "headless/wake_pipe.h"

#include <fcntl.h>
#include <unistd.h>

namespace headless {

WakePipe::WakePipe() {
    int ends[2];
    // On failure both ends stay -1, which ok() reports and the destructor skips.
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
    readEnd_ = ends[0];
    writeEnd_ = ends[1];
}

WakePipe::~WakePipe() {
    if (readEnd_ >= 0) ::close(readEnd_);
    if (writeEnd_ >= 0) ::close(writeEnd_);
}

void WakePipe::drain() {
    char buffer[64];
    // Once empty, the non-blocking read returns -1.
    while (::read(readEnd_, buffer, sizeof buffer) > 0) {
    }
}

void WakePipe::resultsReady() {
    // A full pipe already holds a wake-up.
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(writeEnd_, &byte, 1);
}

}  // namespace headless
