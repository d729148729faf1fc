#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

#include "probing/sensor.h"
#include "probing/socket_posix.h"
#include "probing/timer_wheel.h"

// One probe that waits on its socket inside the probe loop instead of on a thread.
// The loop calls `begin` once, `onEvents` whenever the socket has news, and
// `onTimeout` when the deadline passed first; each returns the result once the probe
// is over.
class LoopProbe {
public:
    virtual ~LoopProbe() = default;
    // The socket to wait on; open and non-blocking before the probe is handed over.
    virtual int fd() const = 0;
    // Sends or connects; the events to wait for, or the result when it is over already.
    struct Step {
        std::uint32_t events = 0;  // epoll events; 0 with `result` set: over
        std::optional<ProbeResult> result;
    };
    virtual Step begin(std::int64_t nowMs) = 0;
    virtual Step onEvents(std::uint32_t events, std::int64_t nowMs) = 0;
    virtual ProbeResult onTimeout() = 0;
};

// How many probes the loop may run at once under a limit on open files: half of
// it, the other half left to the web probes' workers and the rest of the program.
std::size_t probeLoopCap(std::uint64_t openFileLimit);

// A small event loop on one thread of its own (epoll, one timer wheel for every
// deadline) that runs many probes at once, each holding one socket. At most
// `inFlightCap` probes wait at a time; `run` blocks while the loop is full.
class ProbeLoop {
public:
    using Done = std::function<void(ProbeResult)>;

    explicit ProbeLoop(std::size_t inFlightCap);
    ~ProbeLoop();
    ProbeLoop(const ProbeLoop&) = delete;
    ProbeLoop& operator=(const ProbeLoop&) = delete;

    // Whether the loop could be made (epoll and its wake-up); without it `run` refuses.
    bool ready() const { return epoll_.valid() && wake_.valid(); }

    // Hands a probe over with its time-out; `done` gets its result on the loop's
    // thread. False when the loop is not ready or interrupted: then `done` is not called.
    bool run(std::unique_ptr<LoopProbe> probe, std::int32_t timeoutMs, Done done);

    // Ends every probe waiting or handed over at once, each `done` getting a result
    // that means nothing, and refuses new ones until `resume`. Returns once no `done`
    // runs any more.
    void interrupt();
    void resume();

    std::size_t inFlightCap() const { return cap_; }
    std::size_t inFlight() const;

private:
    struct Pending {
        std::unique_ptr<LoopProbe> probe;
        std::int64_t deadlineMs = 0;
        Done done;
    };

    void loop();
    void wakeLoop();
    void takeInbox(std::int64_t nowMs);
    void startProbe(std::uint64_t id, Pending pending, std::int64_t nowMs);
    void advance(std::uint64_t id, const LoopProbe::Step& step);
    void finish(std::uint64_t id, ProbeResult result);
    void dropAll();

    const std::size_t cap_;
    FileDescriptor epoll_;
    FileDescriptor wake_;

    mutable std::mutex mutex_;
    std::condition_variable roomOrState_;
    std::vector<Pending> inbox_;
    std::size_t admitted_ = 0;   // in the inbox or in flight
    bool interrupted_ = false;
    std::uint64_t dropRequests_ = 0;  // interrupts asked for
    std::uint64_t dropsDone_ = 0;     // interrupts the loop has carried out
    bool ending_ = false;

    // Only the loop's thread touches these.
    std::unordered_map<std::uint64_t, Pending> flying_;
    std::unique_ptr<TimerWheel> wheel_;
    std::uint64_t nextId_ = 1;

    std::thread thread_;
};
