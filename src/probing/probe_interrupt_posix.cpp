/*
 * Holds the raised state in an eventfd's counter, so that poll can wait on it beside a socket. A
 * Scope points a thread-local at one interrupt, and waits on that thread find it through
 * current(). Raising and lowering touch only the descriptor, so another thread can end waits
 * already under way.
 */
#include "probing/probe_interrupt_posix.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "logging/logger.h"

namespace {

thread_local const ProbeInterrupt* currentInterrupt = nullptr;

}  // namespace

ProbeInterrupt::ProbeInterrupt() : fd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
    if (fd_ < 0) log(LogLevel::Error, "Could not make the probes' wake-up: %s", std::strerror(errno));
}

ProbeInterrupt::~ProbeInterrupt()
{
    if (fd_ >= 0) ::close(fd_);
}

void ProbeInterrupt::raise()
{
    if (fd_ < 0) return;
    const std::uint64_t one = 1;
    // The counter only needs to be above zero; a full counter is raised already.
    [[maybe_unused]] const ssize_t written = ::write(fd_, &one, sizeof one);
}

void ProbeInterrupt::lower()
{
    if (fd_ < 0) return;
    std::uint64_t count = 0;
    // One read sets the counter back to zero however many raises came before; when nothing was
    // raised it fails at once.
    [[maybe_unused]] const ssize_t read = ::read(fd_, &count, sizeof count);
}

// Remembers the outer interrupt, so nested scopes unwind in order.
ProbeInterrupt::Scope::Scope(const ProbeInterrupt& interrupt) : previous_(currentInterrupt)
{
    currentInterrupt = &interrupt;
}

ProbeInterrupt::Scope::~Scope() { currentInterrupt = previous_; }

const ProbeInterrupt* ProbeInterrupt::current() { return currentInterrupt; }

bool ProbeInterrupt::currentIsRaised()
{
    if (!currentInterrupt || currentInterrupt->fd_ < 0) return false;
    pollfd entry{currentInterrupt->fd_, POLLIN, 0};
    return ::poll(&entry, 1, 0) > 0 && (entry.revents & POLLIN);
}
