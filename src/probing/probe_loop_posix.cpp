/*
 * Runs socket probes on one thread that alternates between epoll and a timer wheel. Callers put
 * probes in a locked inbox and wake the thread through an eventfd; the thread then starts them,
 * keeps them by id while they wait, and hands each result to its callback. The mutex guards the
 * inbox, the count of admitted probes and the interrupt and ending flags, while the map and the
 * wheel belong to the loop's thread once it runs. Callbacks are called without the mutex held.
 */
#include "probing/probe_loop_posix.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "logging/logger.h"

namespace {

// Probe ids start at 1, so an event with id 0 can only be the wake-up.
constexpr std::uint64_t kWakeId = 0;
constexpr int kEventsPerWait = 256;

}  // namespace

std::size_t probeLoopCap(std::uint64_t openFileLimit) {
    // A limit of 1024 gives 512; a limit of 20 gives 10, raised to 16; a huge or unlimited one
    // stops at 1048576.
    return static_cast<std::size_t>(std::clamp<std::uint64_t>(openFileLimit / 2, 16, 1u << 20));
}

ProbeLoop::ProbeLoop(std::size_t inFlightCap)
    : cap_(std::max<std::size_t>(inFlightCap, 1)),
      epoll_(::epoll_create1(EPOLL_CLOEXEC)),
      wake_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
    if (!ready()) {
        log(LogLevel::Error, "The probe loop could not be made: %s", std::strerror(errno));
        return;
    }
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = kWakeId;
    if (::epoll_ctl(epoll_.get(), EPOLL_CTL_ADD, wake_.get(), &event) != 0) {
        log(LogLevel::Error, "The probe loop could not watch its wake-up: %s", std::strerror(errno));
        // Giving up the wake-up makes ready() false, so run() refuses probes that no thread would
        // serve.
        wake_ = FileDescriptor();
        return;
    }
    // The wheel must exist before the thread starts, because the loop uses it without a lock.
    wheel_ = std::make_unique<TimerWheel>(monotonicMillis());
    thread_ = std::thread(&ProbeLoop::loop, this);
}

ProbeLoop::~ProbeLoop() {
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
    }
    roomOrState_.notify_all();
    // No thread exists when the constructor gave up early. Otherwise it must be joined here,
    // before the members it uses are destroyed.
    if (thread_.joinable()) {
        wakeLoop();
        thread_.join();
    }
}

bool ProbeLoop::run(std::unique_ptr<LoopProbe> probe, std::int32_t timeoutMs, Done done) {
    if (!ready() || !probe) return false;
    std::unique_lock lock(mutex_);
    roomOrState_.wait(lock, [this] { return interrupted_ || ending_ || admitted_ < cap_; });
    if (interrupted_ || ending_) return false;
    ++admitted_;
    // The deadline counts from the handover, so time spent in the inbox uses up the time-out. A
    // negative time-out counts as zero.
    inbox_.push_back({std::move(probe), monotonicMillis() + std::max(timeoutMs, 0), std::move(done)});
    // Only the probe that finds the inbox empty has to wake the loop: the loop takes the whole
    // inbox at once, so later arrivals go with the same wake-up.
    const bool first = inbox_.size() == 1;
    lock.unlock();
    if (first) wakeLoop();
    return true;
}

// Takes a ticket and waits until the loop has dropped everything for it. It must not be called
// from a `done` on the loop's thread, which would then wait for itself.
void ProbeLoop::interrupt() {
    std::unique_lock lock(mutex_);
    interrupted_ = true;
    const std::uint64_t ticket = ++dropRequests_;
    roomOrState_.notify_all();
    if (!thread_.joinable()) return;
    lock.unlock();
    wakeLoop();
    lock.lock();
    roomOrState_.wait(lock, [&] { return dropsDone_ >= ticket; });
}

void ProbeLoop::resume() {
    std::lock_guard lock(mutex_);
    interrupted_ = false;
}

std::size_t ProbeLoop::inFlight() const {
    std::lock_guard lock(mutex_);
    return admitted_;
}

void ProbeLoop::wakeLoop() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(wake_.get(), &one, sizeof one);
}

void ProbeLoop::loop() {
    std::array<epoll_event, kEventsPerWait> events{};
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            if (dropRequests_ > dropsDone_) {
                // The number is read before the mutex is let go. If a second interrupt raises it
                // from 1 to 2 during the drop, only 1 is marked done and the next round drops
                // again.
                const std::uint64_t asked = dropRequests_;
                lock.unlock();
                dropAll();
                lock.lock();
                // Set only after dropAll() has run every callback, which is what lets interrupt()
                // promise that none is still running.
                dropsDone_ = asked;
                roomOrState_.notify_all();
            }
            if (ending_) break;
        }
        const int waitMs = wheel_->msUntilNext(monotonicMillis());
        const int count = ::epoll_wait(epoll_.get(), events.data(), kEventsPerWait, waitMs);
        if (count < 0 && errno != EINTR) {
            log(LogLevel::Error, "The probe loop's wait failed: %s", std::strerror(errno));
            break;
        }
        const std::int64_t now = monotonicMillis();
        for (int i = 0; i < count; ++i) {
            const std::uint64_t id = events[static_cast<std::size_t>(i)].data.u64;
            if (id == kWakeId) {
                std::uint64_t ignored = 0;
                [[maybe_unused]] const ssize_t read = ::read(wake_.get(), &ignored, sizeof ignored);
                continue;
            }
            const auto found = flying_.find(id);
            if (found == flying_.end()) continue;  // ended earlier in this round
            advance(id, found->second.probe->onEvents(events[static_cast<std::size_t>(i)].events, now));
        }
        // Timers come after socket events, so an answer that arrives in the same round as its
        // deadline still counts.
        for (const TimerWheel::Id id : wheel_->expire(now)) {
            const auto found = flying_.find(id);
            if (found != flying_.end()) finish(id, found->second.probe->onTimeout());
        }
        // New probes start last, so the events and expired timers of this round can't concern
        // them.
        takeInbox(now);
    }
    dropAll();
}

void ProbeLoop::takeInbox(std::int64_t nowMs) {
    std::vector<Pending> arrived;
    {
        std::lock_guard lock(mutex_);
        arrived.swap(inbox_);
    }
    for (Pending& pending : arrived) startProbe(nextId_++, std::move(pending), nowMs);
}

// A probe that is over after begin(), or can't be watched, never enters the map or the wheel; it
// gives its place back here instead of in finish().
void ProbeLoop::startProbe(std::uint64_t id, Pending pending, std::int64_t nowMs) {
    LoopProbe::Step step = pending.probe->begin(nowMs);
    if (!step.result) {
        epoll_event event{};
        event.events = step.events;
        event.data.u64 = id;
        if (::epoll_ctl(epoll_.get(), EPOLL_CTL_ADD, pending.probe->fd(), &event) == 0) {
            wheel_->add(id, pending.deadlineMs);
            flying_.emplace(id, std::move(pending));
            return;
        }
        step.result = failedProbe(std::string("the probe loop could not watch the socket: ") + std::strerror(errno));
    }
    Done done = std::move(pending.done);
    pending.probe.reset();
    {
        std::lock_guard lock(mutex_);
        --admitted_;
    }
    roomOrState_.notify_all();
    if (done) done(std::move(*step.result));
}

void ProbeLoop::advance(std::uint64_t id, const LoopProbe::Step& step) {
    if (step.result) {
        finish(id, *step.result);
        return;
    }
    // The entry is still there: the caller has just found it, and only a step without a result
    // gets this far.
    Pending& pending = flying_.at(id);
    epoll_event event{};
    event.events = step.events;
    event.data.u64 = id;
    if (::epoll_ctl(epoll_.get(), EPOLL_CTL_MOD, pending.probe->fd(), &event) != 0)
        finish(id, failedProbe(std::string("the probe loop could not watch the socket: ") + std::strerror(errno)));
}

void ProbeLoop::finish(std::uint64_t id, ProbeResult result) {
    const auto found = flying_.find(id);
    if (found == flying_.end()) return;
    // Taken out of the map first, so the probe outlives its entry and a second finish() for the
    // same id does nothing.
    Pending pending = std::move(found->second);
    flying_.erase(found);
    wheel_->cancel(id);
    ::epoll_ctl(epoll_.get(), EPOLL_CTL_DEL, pending.probe->fd(), nullptr);
    // The socket is closed before a new probe may take its place.
    pending.probe.reset();
    {
        std::lock_guard lock(mutex_);
        --admitted_;
    }
    roomOrState_.notify_all();
    if (pending.done) pending.done(std::move(result));
}

// Ends the inbox and the probes in flight together. Sockets are closed and places given back
// before the first callback runs.
void ProbeLoop::dropAll() {
    std::vector<Pending> ended;
    {
        std::lock_guard lock(mutex_);
        ended.swap(inbox_);
    }
    for (auto& [id, pending] : flying_) ended.push_back(std::move(pending));
    flying_.clear();
    // A fresh wheel forgets all the old deadlines in one go.
    wheel_ = std::make_unique<TimerWheel>(monotonicMillis());
    // Closing the sockets takes them out of epoll too.
    for (Pending& pending : ended) pending.probe.reset();
    {
        std::lock_guard lock(mutex_);
        // The minimum keeps the unsigned count from wrapping below zero.
        admitted_ -= std::min(admitted_, ended.size());
    }
    roomOrState_.notify_all();
    for (Pending& pending : ended)
        if (pending.done) pending.done(failedProbe("cut short"));
}
