#include "many_peers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>

#include "network_namespaces.h"

namespace probetest {

std::string peerAddress(int index) {
    const int value = 256 + 1 + index;
    return "127.0." + std::to_string(value / 256) + "." + std::to_string(value % 256);
}

std::optional<std::string> ManyPeers::unavailableReason() { return NamespacePair::unavailableReason(); }

void ManyPeers::run(int count, const std::function<bool(int)>& silent, const std::function<void()>& work) {
    std::string failure;
    // unshare moves only the calling thread, so the caller stays in its own namespace. Neither
    // `silent` nor `work` may let an exception escape, as that would end the process.
    std::thread inside([&] {
        if (::unshare(CLONE_NEWNET) != 0) {
            failure = std::string("unshare: ") + std::strerror(errno);
            return;
        }
        std::string rules = "table ip many_peers {\n  chain input {\n    type filter hook input priority 0;\n";
        std::string set;
        for (int i = 0; i < count; ++i)
            if (silent(i)) set += (set.empty() ? "" : ", ") + peerAddress(i);
        // Without silent peers the chain holds no rule and lets everything through.
        if (!set.empty()) rules += "    ip daddr { " + set + " } drop\n";
        rules += "  }\n}\n";
        const std::filesystem::path file =
            std::filesystem::temp_directory_path() / ("many-peers-" + std::to_string(::getpid()) + ".nft");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // nft reads it.
        std::ofstream(file) << rules;
        // Children inherit this thread's namespace.
        const bool ok = runProgram({"/bin/sh", "-c", "ip link set lo up && nft -f " + file.string()});
        std::filesystem::remove(file);
        if (!ok) {
            failure = "the namespace's loopback or rules could not be set up";
            return;
        }
        work();
    });
    // The other thread writes `failure`, so it may be read only after this join.
    inside.join();
    if (!failure.empty()) throw std::runtime_error(failure);
}

WildcardUdpResponder::WildcardUdpResponder(std::uint16_t port) {
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    ::setsockopt(fd_, IPPROTO_IP, IP_PKTINFO, &on, sizeof on);
    // Thousands of probes send at once; a short queue would drop some of them.
    const int queueBytes = 16 << 20;
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUFFORCE, &queueBytes, sizeof queueBytes);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    // A failed socket() ends here too, leaving fd_ at -1 and no thread running, which ready()
    // reports.
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        return;
    }
    thread_ = std::thread([this] { serve(); });
}

// The descriptor is closed only after the join, since serve() uses it until then.
WildcardUdpResponder::~WildcardUdpResponder() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) ::close(fd_);
}

void WildcardUdpResponder::serve() {
    while (!stopping_) {
        pollfd waiting{fd_, POLLIN, 0};
        // The 50 ms limit lets an idle thread notice stopping_.
        if (::poll(&waiting, 1, 50) <= 0) continue;
        while (answerOne()) {
        }
    }
}

bool WildcardUdpResponder::answerOne() {
    char buffer[512];
    sockaddr_in from{};
    iovec data{buffer, sizeof buffer};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
    msghdr message{};
    message.msg_name = &from;
    message.msg_namelen = sizeof from;
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    if (::recvmsg(fd_, &message, MSG_DONTWAIT) < 0) return false;
    // IP_PKTINFO delivers the address the datagram was sent to, which a wildcard bind alone does
    // not reveal.
    in_pktinfo asked{};
    for (cmsghdr* part = CMSG_FIRSTHDR(&message); part; part = CMSG_NXTHDR(&message, part))
        if (part->cmsg_level == IPPROTO_IP && part->cmsg_type == IP_PKTINFO)
            std::memcpy(&asked, CMSG_DATA(part), sizeof asked);
    char reply[] = "pong";
    iovec answer{reply, 4};
    alignas(cmsghdr) char replyControl[CMSG_SPACE(sizeof(in_pktinfo))] = {};
    msghdr out{};
    out.msg_name = &from;
    out.msg_namelen = sizeof from;
    out.msg_iov = &answer;
    out.msg_iovlen = 1;
    out.msg_control = replyControl;
    out.msg_controllen = sizeof replyControl;
    cmsghdr* entry = CMSG_FIRSTHDR(&out);
    entry->cmsg_level = IPPROTO_IP;
    entry->cmsg_type = IP_PKTINFO;
    entry->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
    in_pktinfo source{};
    // When sending, ipi_spec_dst sets the source address; the interface index of 0 leaves the
    // route to the kernel.
    source.ipi_spec_dst = asked.ipi_addr;
    std::memcpy(CMSG_DATA(entry), &source, sizeof source);
    ::sendmsg(fd_, &out, 0);
    return true;
}

}  // namespace probetest
