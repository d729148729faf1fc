/*
 * Checks adapter enumeration, traffic counters and the probe tool's adapter listing against real
 * kernel interfaces, using a pair of linked network namespaces. Each test gets a fresh pair, then
 * gathers data by running a callback inside the client or server end and comparing what comes back
 * with the pair's known names and addresses. Library calls go through a helper that first mounts a
 * matching sysfs, while the tool is started as a separate program inside the namespace. Tests that
 * change routes, addresses or link state do so before the readings that depend on them.
 */
#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>

#include "net/adapter_counters.h"
#include "net/adapter_enumeration.h"
#include "net/resolver_file.h"
#include "network_namespaces.h"
#include "support/program_runner.h"
#include "support/shell_quote.h"

namespace {

using probetest::NamespacePair;

class AdapterNamespaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp, so pair_ stays null; gtest then does not run the test
        // body, which would dereference it.
        if (const auto reason = NamespacePair::unavailableReason()) GTEST_SKIP() << *reason;
        pair_ = std::make_unique<NamespacePair>();
    }

    // Runs `work` in one of the namespaces with that namespace's /sys mounted in a
    // mount namespace of the thread's own and its routes read through /proc/thread-self.
    void withAdapterRoots(bool client, const std::function<void(const net::AdapterRoots&)>& work) const
    {
        // Declared outside the callback so that the folder exists for as long as anything may be
        // mounted on it.
        const testsupport::TempDir mountPoint;
        const auto run = [&] {
            if (::unshare(CLONE_NEWNS) != 0) throw std::runtime_error("unshare of the mount namespace failed");
            // A new mount namespace starts as a copy whose mounts may still be shared with the
            // original. Without this step the sysfs mount below could propagate back to the rest
            // of the system.
            if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
                throw std::runtime_error("making the mounts private failed");
            // A sysfs mount shows the network devices of the namespace its mounter is in, so this
            // has to run inside the callback, after the switch to the client or server.
            if (::mount("sysfs", mountPoint.path().c_str(), "sysfs", MS_RDONLY | MS_NOSUID | MS_NODEV | MS_NOEXEC,
                        nullptr) != 0)
                throw std::runtime_error("mounting sysfs failed");
            net::AdapterRoots roots;
            roots.sysfsRoot = mountPoint.path();
            // Network namespaces belong to threads: /proc/self would give the routes of the
            // process's main thread, which need not be in this namespace.
            roots.procfsRoot = "/proc/thread-self";
            work(roots);
        };
        if (client) pair_->inClient(run);
        else pair_->inServer(run);
    }

    std::vector<net::AdapterInfo> adaptersIn(bool client) const
    {
        std::vector<net::AdapterInfo> adapters;
        // The address list is read inside the callback too, because it must come from the same
        // namespace as the sysfs and route data it is combined with.
        withAdapterRoots(client, [&](const net::AdapterRoots& roots) {
            adapters = net::enumerateAdapters(roots, net::readInterfaceAddresses());
        });
        return adapters;
    }

    net::TrafficCounters countersIn(bool client, const net::AdapterInfo& adapter) const
    {
        net::TrafficCounters counters;
        withAdapterRoots(client, [&](const net::AdapterRoots& roots) { counters = net::readCounters(adapter, roots.sysfsRoot); });
        return counters;
    }

    std::unique_ptr<NamespacePair> pair_;
};

TEST_F(AdapterNamespaceTest, EnumerationSeesEachEndOfTheVethPairWithItsAddresses)
{
    // Only the client gets a default route, which is why the server's gateway is expected to be
    // empty below.
    pair_->ip({"-n", pair_->clientName(), "route", "add", "default", "via", NamespacePair::kServerAddress});
    const std::vector<net::AdapterInfo> client = adaptersIn(true);
    const std::vector<net::AdapterInfo> server = adaptersIn(false);
    // Every network namespace also has a loopback interface, so a count of one shows that it is
    // left out.
    ASSERT_EQ(client.size(), 1u);
    ASSERT_EQ(server.size(), 1u);

    EXPECT_EQ(client[0].name, pair_->clientLink());
    EXPECT_EQ(client[0].ipv4Address, NamespacePair::kClientAddress);
    // A /30 prefix leaves 2 host bits, so the last byte of the mask is 256 - 4 = 252.
    EXPECT_EQ(client[0].subnetMask, "255.255.255.252");
    EXPECT_EQ(client[0].gateway, NamespacePair::kServerAddress);
    EXPECT_EQ(client[0].description, "Virtual");
    // Six two-digit bytes and five separators make 17 characters.
    EXPECT_EQ(client[0].mac.size(), 17u) << client[0].mac;
    EXPECT_NE(client[0].luid, 0u);
    EXPECT_EQ(client[0].dnsServers, net::readResolverServers("/etc/resolv.conf"));

    EXPECT_EQ(server[0].name, pair_->serverLink());
    EXPECT_EQ(server[0].ipv4Address, NamespacePair::kServerAddress);
    EXPECT_EQ(server[0].gateway, "");
    EXPECT_NE(server[0].mac, client[0].mac);
}

// Inside a network namespace of its own the program may see another namespace's /sys
// (a container, `unshare -n`): the hardware address still comes from its own interfaces.
TEST_F(AdapterNamespaceTest, TheHardwareAddressIsTheNamespacesOwnWhateverSysShows)
{
    const std::vector<net::AdapterInfo> ownSys = adaptersIn(true);
    std::vector<net::AdapterInfo> hostSys;
    // Default roots and no sysfs mount here, unlike adaptersIn: only the thread's network
    // namespace changes.
    pair_->inClient([&] { hostSys = net::enumerateAdapters(net::AdapterRoots{}, net::readInterfaceAddresses()); });
    ASSERT_EQ(ownSys.size(), 1u);
    ASSERT_EQ(hostSys.size(), 1u);
    EXPECT_EQ(hostSys[0].mac.size(), 17u) << hostSys[0].mac;
    EXPECT_EQ(hostSys[0].mac, ownSys[0].mac);
}

TEST_F(AdapterNamespaceTest, Ipv6AddressesAreListedGlobalFirstAndAnAdapterWithOnlyIpv6IsListedToo)
{
    pair_->addIpv6Addresses();
    const net::AdapterInfo client = adaptersIn(true).at(0);
    ASSERT_GE(client.ipv6Addresses.size(), 2u);
    EXPECT_EQ(client.ipv6Addresses.front(), NamespacePair::kClientAddress6);
    EXPECT_NE(std::find(client.ipv6Addresses.begin(), client.ipv6Addresses.end(), "fe80::1"),
              client.ipv6Addresses.end());
    // rfind with position 0 matches only at the start of the string. Everything after the first
    // entry must be link-local, so no global address may follow one.
    for (std::size_t i = 1; i < client.ipv6Addresses.size(); ++i)
        EXPECT_EQ(client.ipv6Addresses[i].rfind("fe80:", 0), 0u) << client.ipv6Addresses[i];

    pair_->ip({"-n", pair_->serverName(), "addr", "del", std::string(NamespacePair::kServerAddress) + "/30", "dev",
               pair_->serverLink()});
    const std::vector<net::AdapterInfo> server = adaptersIn(false);
    ASSERT_EQ(server.size(), 1u);
    EXPECT_EQ(server[0].ipv4Address, "");
    EXPECT_EQ(server[0].subnetMask, "");
    EXPECT_EQ(server[0].ipv6Addresses.front(), NamespacePair::kServerAddress6);

    std::vector<std::string> command = NamespacePair::execIn(pair_->serverName());
    command.insert(command.end(), {SW_PROBE_TOOL, "--adapters"});
    std::string output;
    ASSERT_TRUE(probetest::runProgram(command, &output)) << output;
    // The three dashes stand for the missing IPv4 address, mask and gateway.
    EXPECT_TRUE(output.starts_with(pair_->serverLink() + "\t-\t-\t-\t")) << output;
    // The leading tab ties the global address to the start of its field, and the comma shows that
    // a link-local one follows directly.
    EXPECT_NE(output.find("\tfd00:231::2,fe80:"), std::string::npos) << output;
}

TEST_F(AdapterNamespaceTest, BytesSentBetweenTheEndsShowUpInTheCounters)
{
    const net::AdapterInfo client = adaptersIn(true).at(0);
    const net::AdapterInfo server = adaptersIn(false).at(0);
    const net::TrafficCounters clientBefore = countersIn(true, client);
    const net::TrafficCounters serverBefore = countersIn(false, server);
    ASSERT_TRUE(clientBefore.valid);
    ASSERT_TRUE(serverBefore.valid);

    constexpr int kDatagrams = 200;
    constexpr std::size_t kPayload = 1000;
    pair_->inClient([&] {
        const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(fd, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(9);  // discard; the server namespace has nobody listening there
        ::inet_pton(AF_INET, NamespacePair::kServerAddress, &to.sin_addr);
        const std::string payload(kPayload, 'x');
        for (int i = 0; i < kDatagrams; ++i)
            ::sendto(fd, payload.data(), payload.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
        ::close(fd);
    });

    const net::TrafficCounters clientAfter = countersIn(true, client);
    const net::TrafficCounters serverAfter = countersIn(false, server);
    ASSERT_TRUE(clientAfter.valid);
    ASSERT_TRUE(serverAfter.valid);
    // The payload alone is 200 * 1000 = 200000 bytes. Packet headers and unrelated traffic can
    // only add to that, hence a lower bound and not an exact figure.
    EXPECT_GE(clientAfter.sent - clientBefore.sent, kDatagrams * kPayload);
    EXPECT_GE(serverAfter.received - serverBefore.received, kDatagrams * kPayload);
}

TEST_F(AdapterNamespaceTest, ProbeToolPrintsTheAdaptersOfItsNamespace)
{
    std::vector<std::string> command = NamespacePair::execIn(pair_->clientName());
    command.push_back(SW_PROBE_TOOL);
    command.push_back("--adapters");
    std::string output;
    ASSERT_TRUE(probetest::runProgram(command, &output)) << output;
    const net::AdapterInfo client = adaptersIn(true).at(0);
    std::string servers;
    // A comma goes before each entry but the first, so two servers a and b give "a,b"; an empty
    // list becomes "-" in the expected line.
    for (const std::string& server : net::readResolverServers("/etc/resolv.conf"))
        servers += (servers.empty() ? "" : ",") + server;
    const std::string speed = client.linkSpeedText.empty() ? "-" : client.linkSpeedText;
    std::string ipv6;
    for (const std::string& address : client.ipv6Addresses) ipv6 += (ipv6.empty() ? "" : ",") + address;
    // The fourth field is "-" because this test adds no default route.
    EXPECT_EQ(output, pair_->clientLink() + "\t10.231.0.1\t255.255.255.252\t-\t" + client.mac + "\t" + speed + "\t" +
                          (servers.empty() ? "-" : servers) + "\t" + (ipv6.empty() ? "-" : ipv6) + "\n");

    pair_->setClientLinkUp(false);
    command = NamespacePair::execIn(pair_->clientName());
    // The shell prints the tool's exit status into the captured output, and since echo runs last,
    // the shell's own status no longer reflects the tool's failure.
    command.insert(command.end(), {"/bin/sh", "-c", testsupport::shellQuoted(SW_PROBE_TOOL) + " --adapters; echo exit=$?"});
    ASSERT_TRUE(probetest::runProgram(command, &output)) << output;
    EXPECT_EQ(output, "no active network adapter\nexit=1\n");
}

}  // namespace
