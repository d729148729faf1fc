#pragma once

// A UDP peer for thousands of loopback addresses at once.

#include <atomic>
#include <cstdint>
#include <thread>

namespace probetest {

// Answers every datagram on a wildcard-bound port from the address it was sent to,
// as a peer bound to that address would (a connected probe socket takes no other).
class WildcardUdpResponder {
public:
    explicit WildcardUdpResponder(std::uint16_t port);
    ~WildcardUdpResponder();
    WildcardUdpResponder(const WildcardUdpResponder&) = delete;
    WildcardUdpResponder& operator=(const WildcardUdpResponder&) = delete;
    bool ready() const { return fd_ >= 0; }

private:
    void serve();
    // Answers one waiting datagram; false when none is waiting.
    bool answerOne();

    int fd_ = -1;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace probetest
