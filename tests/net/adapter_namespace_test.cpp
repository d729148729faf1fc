#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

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
        if (const auto reason = NamespacePair::unavailableReason()) GTEST_SKIP() << *reason;
        pair_ = std::make_unique<NamespacePair>();
    }

    // Runs `work` in one of the namespaces with that namespace's /sys mounted in a
    // mount namespace of the thread's own and its routes read through /proc/thread-self.
    void withAdapterRoots(bool client, const std::function<void(const net::AdapterRoots&)>& work) const
    {
        const testsupport::TempDir mountPoint;
        const auto run = [&] {
            if (::unshare(CLONE_NEWNS) != 0) throw std::runtime_error("unshare of the mount namespace failed");
            if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
                throw std::runtime_error("making the mounts private failed");
            if (::mount("sysfs", mountPoint.path().c_str(), "sysfs", MS_RDONLY | MS_NOSUID | MS_NODEV | MS_NOEXEC,
                        nullptr) != 0)
                throw std::runtime_error("mounting sysfs failed");
            net::AdapterRoots roots;
            roots.sysfsRoot = mountPoint.path();
            roots.procfsRoot = "/proc/thread-self";
            work(roots);
        };
        if (client) pair_->inClient(run);
        else pair_->inServer(run);
    }

    std::vector<net::AdapterInfo> adaptersIn(bool client) const
    {
        std::vector<net::AdapterInfo> adapters;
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
    pair_->ip({"-n", pair_->clientName(), "route", "add", "default", "via", NamespacePair::kServerAddress});
    const std::vector<net::AdapterInfo> client = adaptersIn(true);
    const std::vector<net::AdapterInfo> server = adaptersIn(false);
    ASSERT_EQ(client.size(), 1u);
    ASSERT_EQ(server.size(), 1u);

    EXPECT_EQ(client[0].name, pair_->clientLink());
    EXPECT_EQ(client[0].ipv4Address, NamespacePair::kClientAddress);
    EXPECT_EQ(client[0].subnetMask, "255.255.255.252");
    EXPECT_EQ(client[0].gateway, NamespacePair::kServerAddress);
    EXPECT_EQ(client[0].description, "Virtual");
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
    pair_->inClient([&] { hostSys = net::enumerateAdapters(net::AdapterRoots{}, net::readInterfaceAddresses()); });
    ASSERT_EQ(ownSys.size(), 1u);
    ASSERT_EQ(hostSys.size(), 1u);
    EXPECT_EQ(hostSys[0].mac.size(), 17u) << hostSys[0].mac;
    EXPECT_EQ(hostSys[0].mac, ownSys[0].mac);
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
    for (const std::string& server : net::readResolverServers("/etc/resolv.conf"))
        servers += (servers.empty() ? "" : ",") + server;
    const std::string speed = client.linkSpeedText.empty() ? "-" : client.linkSpeedText;
    EXPECT_EQ(output, pair_->clientLink() + "\t10.231.0.1\t255.255.255.252\t-\t" + client.mac + "\t" + speed + "\t" +
                          (servers.empty() ? "-" : servers) + "\n");

    pair_->setClientLinkUp(false);
    command = NamespacePair::execIn(pair_->clientName());
    command.insert(command.end(), {"/bin/sh", "-c", testsupport::shellQuoted(SW_PROBE_TOOL) + " --adapters; echo exit=$?"});
    ASSERT_TRUE(probetest::runProgram(command, &output)) << output;
    EXPECT_EQ(output, "no active network adapter\nexit=1\n");
}

}  // namespace
