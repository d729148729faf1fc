#pragma once

// Thousands of loopback peers in a network namespace of the test's own: every
// address 127.0.x.y answers TCP connects on one port and UDP datagrams on another,
// except the silent ones, whose packets an nftables rule drops.

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace probetest {

// The address of peer `index`: 127.0.1.1 and up.
std::string peerAddress(int index);

class ManyPeers {
public:
    static constexpr std::uint16_t kTcpPort = 7101;
    static constexpr std::uint16_t kUdpPort = 7102;

    // Why such peers cannot be made here (not root, ip or nft missing); nothing when they can.
    static std::optional<std::string> unavailableReason();

    // Runs `work` on a thread that has entered a fresh network namespace holding
    // `count` peers, every one for which `silent` says so dropping everything; waits for it.
    static void run(int count, const std::function<bool(int)>& silent, const std::function<void()>& work);
};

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
