#pragma once

// Two network namespaces joined by a veth pair, made for one test and removed
// after it: "client" (10.231.0.1) where the probes run, "server" (10.231.0.2)
// where the peers and the nftables rules live; on request also IPv6 addresses
// (fd00:231::1 and fd00:231::2, and the link-local fe80::1 and fe80::2). The
// addresses exist only inside these namespaces.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace probetest {

// Runs a program (no shell) and waits for it; false when it fails. Its output
// goes to `output` when given.
bool runProgram(const std::vector<std::string>& argv, std::string* output = nullptr);

class NamespacePair {
public:
    static constexpr const char* kClientAddress = "10.231.0.1";
    static constexpr const char* kServerAddress = "10.231.0.2";
    static constexpr const char* kClientAddress6 = "fd00:231::1";
    static constexpr const char* kServerAddress6 = "fd00:231::2";
    static constexpr const char* kServerLinkLocal = "fe80::2";

    // Why such namespaces cannot be made here (not root, ip or nft missing); nothing when they can.
    static std::optional<std::string> unavailableReason();

    // Throws std::runtime_error when a step fails; what was made is removed again.
    NamespacePair();
    ~NamespacePair();
    NamespacePair(const NamespacePair&) = delete;
    NamespacePair& operator=(const NamespacePair&) = delete;

    // Gives both ends their IPv6 addresses, usable at once (no duplicate detection).
    void addIpv6Addresses() const;

    // Loads an nftables ruleset (the text of an `nft -f` file) into the server namespace.
    void loadServerRules(const std::string& ruleset) const;
    // Writes a file below /proc/sys/net (for example "ipv4/ping_group_range") in the client namespace.
    void setClientSysctl(const std::string& name, const std::string& value) const;

    const std::string& clientName() const { return client_; }
    const std::string& serverName() const { return server_; }
    // The two ends of the veth pair.
    const std::string& clientLink() const { return clientLink_; }
    const std::string& serverLink() const { return serverLink_; }
    // The command prefix that runs a program in one of the two namespaces, with a /sys of
    // that namespace ("ip netns exec NAME").
    static std::vector<std::string> execIn(const std::string& space);
    // Runs ip with these arguments; throws std::runtime_error when it fails.
    void ip(const std::vector<std::string>& arguments) const;
    // Takes the client's end of the pair down or up again (waiting for the carrier).
    void setClientLinkUp(bool up) const;

    // Runs `work` on a thread of its own that has entered the namespace, and waits for it.
    void inClient(const std::function<void()>& work) const;
    void inServer(const std::function<void()>& work) const;
    // The same in the client namespace with `hostsFile` in place of /etc/hosts, for
    // the thread and the programs it starts.
    void inClientWithHosts(const std::string& hostsFile, const std::function<void()>& work) const;

private:
    static void waitForCarrier(const std::string& space, const std::string& link);
    static void inNamespace(const std::string& name, const std::function<void()>& work,
                            const std::string& hostsFile = {});

    std::string client_;
    std::string server_;
    std::string clientLink_;
    std::string serverLink_;
    std::vector<std::string> created_;
};

}  // namespace probetest
