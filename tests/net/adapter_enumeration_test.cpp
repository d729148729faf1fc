/*
 * Checks how network adapters are listed, described, ordered and measured, without touching the
 * machine's real interfaces. Each enumeration test builds an `AdapterTree`, which supplies a list
 * of addresses together with files for sysfs, routes and resolver, and passes both to
 * `enumerateAdapters`. The counter tests take a record from that list and read its traffic numbers
 * from the same tree. The remaining tests cover the pure helpers for loopback addresses, speeds,
 * hardware addresses and translated kind words.
 */
#include <gtest/gtest.h>

#include <limits>

#include <wx/init.h>

#include "adapter_tree.h"
#include "i18n/languages.h"
#include "net/adapter_counters.h"
#include "net/adapter_enumeration.h"
#include "net/adapter_format.h"
#include "net/adapter_texts.h"
#include "net/loopback_address.h"

namespace {

using nettest::AdapterTree;
using nettest::routeLine;

// Keeps the order of the list, so comparing the result checks the sorting as well as the
// selection.
std::vector<std::string> namesOf(const std::vector<net::AdapterInfo>& adapters)
{
    std::vector<std::string> names;
    for (const net::AdapterInfo& adapter : adapters) names.push_back(adapter.name);
    return names;
}

TEST(AdapterEnumeration, LeavesOutLoopbackAndDownInterfacesButListsOnesWithOnlyIpv6)
{
    AdapterTree tree;
    // Active in every other respect, so the loopback flag alone keeps it out.
    tree.addInterface("lo", 1, AdapterTree::kActive | IFF_LOOPBACK, "127.0.0.1", 8, "00:00:00:00:00:00");
    tree.addInterface("eth0", 2, IFF_UP, "192.168.1.20");  // up, but no carrier
    tree.addInterface("eth1", 3, 0, "192.168.2.20");
    // Has no IPv4 address; the IPv6 address added next is what gets it listed.
    tree.addInterface("eth2", 4, AdapterTree::kActive, "");
    tree.addIpv6("eth2", 4, AdapterTree::kActive, "fd00::20");
    tree.addInterface("eth3", 5, AdapterTree::kActive, "10.0.0.5");
    EXPECT_EQ(namesOf(net::enumerateAdapters(tree.roots(), tree.addresses)),
              (std::vector<std::string>{"eth2", "eth3"}));
}

TEST(AdapterEnumeration, Ipv6AddressesComeGlobalFirstThenLinkLocalInTheirOwnOrder)
{
    AdapterTree tree;
    tree.addInterface("eth0", 2, AdapterTree::kActive, "192.168.1.20");
    for (const char* address : {"fe80::1", "2001:db8::20", "fe80::2", "fd00::20"})
        tree.addIpv6("eth0", 2, AdapterTree::kActive, address);
    const auto adapters = net::enumerateAdapters(tree.roots(), tree.addresses);
    ASSERT_EQ(adapters.size(), 1u);
    // The sort is stable: within each group the addresses stay as they were added. fd00::20 counts
    // with the global ones and comes before the link-local fe80 addresses.
    EXPECT_EQ(adapters[0].ipv6Addresses, (std::vector<std::string>{"2001:db8::20", "fd00::20", "fe80::1", "fe80::2"}));
}

TEST(AdapterEnumeration, NothingActiveGivesAnEmptyList)
{
    AdapterTree tree;
    tree.addInterface("lo", 1, AdapterTree::kActive | IFF_LOOPBACK, "127.0.0.1", 8);
    tree.addInterface("eth0", 2, IFF_UP, "192.168.1.20");
    // One loopback and one interface without carrier: entries exist, but none of them qualifies.
    EXPECT_TRUE(net::enumerateAdapters(tree.roots(), tree.addresses).empty());
    EXPECT_FALSE(net::hasActiveAdapter(tree.addresses));
    // An empty address list gives an empty result even though the tree still has interface
    // folders.
    EXPECT_TRUE(net::enumerateAdapters(tree.roots(), {}).empty());
    EXPECT_FALSE(net::hasActiveAdapter({}));

    // The same tree with one active interface more, which shows that the earlier false came from
    // the interfaces' state.
    tree.addInterface("wlan0", 3, AdapterTree::kActive, "192.168.2.20");
    EXPECT_TRUE(net::hasActiveAdapter(tree.addresses));
}

TEST(LoopbackAddress, OnlyAddressesThatStayOnTheMachine)
{
    const std::pair<const char*, bool> cases[] = {
        {"127.0.0.1", true},        {"127.255.0.9", true},   {"::1", true},          {"[::1]", true},
        {"::ffff:127.0.0.2", true}, {"localhost", true},     {"LocalHost.", true},   {"db.localhost", true},
        {"128.0.0.1", false},       {"10.0.0.1", false},     {"::2", false},         {"::ffff:10.0.0.1", false},
        {"localhost.example", false}, {"mylocalhost", false}, {"example.com", false}, {"", false},
        // A name with nothing before ".localhost", and IPv6 addresses whose last 32 bits
        // merely spell 127.0.0.1 without the mapped-IPv4 prefix.
        {".localhost", false},      {"::127.0.0.1", false},  {"2001:db8::7f00:1", false}};
    for (const auto& [address, loopback] : cases) EXPECT_EQ(net::isLoopbackAddress(address), loopback) << address;
}

TEST(AdapterEnumeration, AdaptersWithADefaultGatewayComeFirstInIndexOrder)
{
    AdapterTree tree;
    // The indexes are deliberately out of step with the order of adding. Expected are first the
    // adapters with a gateway, usb0 (4) and wlan0 (5), then those without, eth0 (2) and eth1 (3).
    tree.addInterface("eth0", 2, AdapterTree::kActive, "10.1.0.2");
    tree.addInterface("wlan0", 5, AdapterTree::kActive, "192.168.1.20");
    tree.addInterface("eth1", 3, AdapterTree::kActive, "10.2.0.2");
    tree.addInterface("usb0", 4, AdapterTree::kActive, "10.3.0.2");
    // A route to a network through a router is no default gateway.
    tree.writeRoutes(routeLine("wlan0", "192.168.1.1") +
                     routeLine("eth0", "10.1.0.1", 0, "0003", "172.16.0.0", "255.255.0.0"));
    // An IPv6 default route alone is enough to put usb0 into the first group.
    tree.writeIpv6Routes(nettest::ipv6DefaultRouteLine("usb0"));
    const auto adapters = net::enumerateAdapters(tree.roots(), tree.addresses);
    EXPECT_EQ(namesOf(adapters), (std::vector<std::string>{"usb0", "wlan0", "eth0", "eth1"}));
    // Ends the test on a wrong count, so that the indexing below stays in range.
    ASSERT_EQ(adapters.size(), 4u);
    EXPECT_EQ(adapters[0].gateway, "fe80::1");
    EXPECT_EQ(adapters[1].gateway, "192.168.1.1");
    EXPECT_EQ(adapters[2].gateway, "");
}

TEST(AdapterEnumeration, GatewayIsTheUsableDefaultRouteOfLowestMetricAndIpv4BeforeIpv6)
{
    AdapterTree tree;
    tree.addInterface("eth0", 2, AdapterTree::kActive, "10.1.0.2");
    // A reject route, through a gateway and of the lowest metric: only its reject flag
    // keeps it out.
    tree.writeRoutes(routeLine("eth0", "10.1.0.9", 0, "0203") +
                     routeLine("eth0", "10.1.0.7", 600) + routeLine("eth0", "10.1.0.1", 100));
    // Present so that the result also shows the IPv4 gateway winning over an IPv6 one on the same
    // adapter.
    tree.writeIpv6Routes(nettest::ipv6DefaultRouteLine("eth0"));
    const auto adapters = net::enumerateAdapters(tree.roots(), tree.addresses);
    ASSERT_EQ(adapters.size(), 1u);
    // Of the two usable routes, metric 100 beats 600 although it comes later in the file.
    EXPECT_EQ(adapters[0].gateway, "10.1.0.1");
}

// Looks an adapter up by name and gives an empty record when there is none. The result refers into
// the caller's vector, which must outlive it.
const net::AdapterInfo& adapterNamed(const std::vector<net::AdapterInfo>& adapters, const std::string& name)
{
    // Static, because the function returns a reference and a local record would be gone by then.
    static const net::AdapterInfo none;
    for (const net::AdapterInfo& adapter : adapters)
        if (adapter.name == name) return adapter;
    return none;
}

TEST(AdapterEnumeration, OfTwoDefaultRoutesWithOneMetricTheFirstWinsAndAnIpv6PrefixRouteIsNoDefault)
{
    AdapterTree tree;
    tree.addInterface("eth0", 2, AdapterTree::kActive, "10.1.0.2");
    tree.addInterface("eth1", 3, AdapterTree::kActive, "10.2.0.2");
    // With equal metrics a later route must not replace the one already chosen.
    tree.writeRoutes(routeLine("eth0", "10.1.0.1", 100) + routeLine("eth0", "10.1.0.7", 100));
    // Destination :: with prefix length 64 (0x40): a route to a network, not the default.
    tree.writeIpv6Routes("00000000000000000000000000000000 40 00000000000000000000000000000000 00 "
                         "fe800000000000000000000000000001 00000400 00000002 00000000 00000003     eth1\n");
    const auto adapters = net::enumerateAdapters(tree.roots(), tree.addresses);
    ASSERT_EQ(adapters.size(), 2u);
    EXPECT_EQ(adapterNamed(adapters, "eth0").gateway, "10.1.0.1");
    // Guards the next check: the empty record for a missing adapter also has an empty gateway, so
    // that check alone could pass wrongly.
    EXPECT_EQ(adapterNamed(adapters, "eth1").name, "eth1");
    EXPECT_EQ(adapterNamed(adapters, "eth1").gateway, "");
}

TEST(AdapterEnumeration, FillsTheRecordFromTheAddressListSysfsAndResolver)
{
    AdapterTree tree;
    tree.addInterface("wlan0", 3, AdapterTree::kActive, "192.168.1.20", 24, "00:1a:2b:3c:4d:5e", "1000");
    // The "wireless" folder makes the adapter "Wireless". The "device" folder holds no driver
    // link, so the description has no driver in brackets.
    std::filesystem::create_directories(tree.interfaceFolder("wlan0") / "wireless");
    std::filesystem::create_directories(tree.interfaceFolder("wlan0") / "device");
    tree.addIpv6("wlan0", 3, AdapterTree::kActive, "fd00::20");
    // The record has room for one IPv4 address and mask, and the first in the list is kept.
    tree.addresses.push_back({"wlan0", 3, AdapterTree::kActive, AF_INET, "192.168.7.7", 16, {}});  // a second address
    tree.writeRoutes(routeLine("wlan0", "192.168.1.1"));
    // Comments, other keywords and invalid addresses are skipped, while the valid servers of both
    // families keep their order.
    tree.writeResolver("# written by hand\nsearch example.net\nnameserver 192.168.1.1\nnameserver fd00::53\n"
                       "nameserver not-an-address\nnameserver 9.9.9.9\n");
    const auto adapters = net::enumerateAdapters(tree.roots(), tree.addresses);
    ASSERT_EQ(adapters.size(), 1u);
    // Compared as a whole, so a field not set here must still have its default in the result.
    net::AdapterInfo expected;
    expected.name = "wlan0";
    expected.description = "Wireless";
    expected.mac = "00:1A:2B:3C:4D:5E";
    expected.ipv4Address = "192.168.1.20";
    expected.subnetMask = "255.255.255.0";
    expected.gateway = "192.168.1.1";
    expected.dnsServers = {"192.168.1.1", "fd00::53", "9.9.9.9"};
    expected.ipv6Addresses = {"fd00::20"};
    // The speed file says 1000, in Mbit/s, which becomes 1'000'000'000 bits per second.
    expected.linkSpeedText = "1.0 Gbps";
    expected.linkSpeed = 1'000'000'000;
    // The identifier is the interface index, which the counters later use to find the adapter
    // again.
    expected.luid = 3;
    expected.present = true;
    EXPECT_EQ(adapters[0], expected);
}

TEST(AdapterEnumeration, DescribesTheKindOfInterface)
{
    AdapterTree tree;
    tree.addInterface("enp3s0", 2, AdapterTree::kActive, "10.0.0.2");
    std::filesystem::create_directories(tree.interfaceFolder("enp3s0") / "device" / "driver-folder" / "e1000e");
    // The driver's name is taken from the folder the link points to, here "e1000e", as the link
    // itself is just called "driver".
    std::filesystem::create_directory_symlink(tree.interfaceFolder("enp3s0") / "device" / "driver-folder" / "e1000e",
                                              tree.interfaceFolder("enp3s0") / "device" / "driver");
    tree.addInterface("br0", 3, AdapterTree::kActive, "10.0.1.2");
    std::filesystem::create_directories(tree.interfaceFolder("br0") / "bridge");
    // Has neither a "device" nor a "bridge" folder, which makes it "Virtual".
    tree.addInterface("veth0", 4, AdapterTree::kActive, "10.0.2.2");
    const auto adapters = net::enumerateAdapters(tree.roots(), tree.addresses);
    ASSERT_EQ(adapters.size(), 3u);
    EXPECT_EQ(adapters[0].description, "Ethernet (e1000e)");
    EXPECT_EQ(adapters[1].description, "Bridge");
    EXPECT_EQ(adapters[2].description, "Virtual");
}

TEST(AdapterEnumeration, UnknownSpeedNoHardwareAddressAndOddMaskStayEmpty)
{
    AdapterTree tree;
    // A prefix length of -1 gives no mask, and a speed of "-1" counts as unknown, not as a huge
    // unsigned number.
    tree.addInterface("tun0", 2, AdapterTree::kActive, "10.8.0.2", -1, "", "-1");
    tree.addInterface("wg0", 3, AdapterTree::kActive, "10.9.0.2", 32, "", "");
    // Covers a speed file that does not exist, beside the unusable value of tun0.
    std::filesystem::remove(tree.interfaceFolder("wg0") / "speed");
    const auto adapters = net::enumerateAdapters(tree.roots(), tree.addresses);
    ASSERT_EQ(adapters.size(), 2u);
    EXPECT_EQ(adapters[0].mac, "");
    EXPECT_EQ(adapters[0].subnetMask, "");
    EXPECT_EQ(adapters[0].linkSpeed, 0u);
    EXPECT_EQ(adapters[0].linkSpeedText, "");
    EXPECT_EQ(adapters[1].subnetMask, "255.255.255.255");
    EXPECT_EQ(adapters[1].linkSpeed, 0u);
}

TEST(AdapterEnumeration, ResolverStubIsReplacedByTheResolversOwnList)
{
    AdapterTree tree;
    tree.addInterface("eth0", 2, AdapterTree::kActive, "10.0.0.2");
    tree.writeResolver("nameserver 127.0.0.53\noptions edns0\n");
    tree.writeStubResolverServers("nameserver 10.0.0.1\nnameserver 10.0.0.2\n");
    // `at` throws when the list is empty, so a missing adapter fails the test instead of reading
    // past the end.
    EXPECT_EQ(net::enumerateAdapters(tree.roots(), tree.addresses).at(0).dnsServers,
              (std::vector<std::string>{"10.0.0.1", "10.0.0.2"}));

    // Without the resolver's own list the stub is what there is.
    std::filesystem::remove(tree.roots().stubResolverServers);
    EXPECT_EQ(net::enumerateAdapters(tree.roots(), tree.addresses).at(0).dnsServers,
              std::vector<std::string>{"127.0.0.53"});

    // A resolv.conf of real servers stays, whatever the resolver's own list says.
    tree.writeResolver("nameserver 192.168.1.1\n");
    // Written again after its removal above, so the result shows a choice between two lists and
    // not the lack of one.
    tree.writeStubResolverServers("nameserver 10.0.0.1\n");
    EXPECT_EQ(net::enumerateAdapters(tree.roots(), tree.addresses).at(0).dnsServers,
              std::vector<std::string>{"192.168.1.1"});
}

TEST(AdapterEnumeration, ResolverFileGivesOnlyLiveNameserverLinesWithTheirZones)
{
    AdapterTree tree;
    tree.addInterface("eth0", 2, AdapterTree::kActive, "10.0.0.2");
    // Both comment signs are covered, with and without a blank after them. The zone stays on the
    // link-local server, since such an address is of no use without its interface.
    tree.writeResolver("#nameserver 10.9.9.7\n; nameserver 10.9.9.8\n# nameserver 10.9.9.9\n"
                       "nameserver fe80::1%eth0\nnameserver 10.0.0.1\n");
    EXPECT_EQ(net::enumerateAdapters(tree.roots(), tree.addresses).at(0).dnsServers,
              (std::vector<std::string>{"fe80::1%eth0", "10.0.0.1"}));
}

TEST(AdapterFormat, LinkSpeedTexts)
{
    // From 1 Gbps on there is one decimal; below that the number is whole, so 999'000'000 stays
    // "999 Mbps". Zero and the largest 64-bit value both mean an unknown speed and give no text.
    const std::pair<std::uint64_t, const char*> cases[] = {
        {1'000'000'000, "1.0 Gbps"}, {999'000'000, "999 Mbps"},   {100'000'000, "100 Mbps"},
        {2'500'000'000, "2.5 Gbps"}, {10'000'000, "10 Mbps"},     {0, ""},
        {std::numeric_limits<std::uint64_t>::max(), ""}};
    for (const auto& [speed, text] : cases) EXPECT_EQ(net::formatLinkSpeed(speed), text) << speed;
}

TEST(AdapterFormat, MacAddresses)
{
    const std::uint8_t bytes[] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    EXPECT_EQ(net::formatMac(bytes, 6), "00:1A:2B:3C:4D:5E");
    // A single byte has no separator.
    EXPECT_EQ(net::formatMac(bytes + 1, 1), "1A");
    EXPECT_EQ(net::formatMac(bytes, 0), "");
    // A null pointer gives an empty text even when the length claims six bytes.
    EXPECT_EQ(net::formatMac(nullptr, 6), "");
}

TEST(AdapterCounters, ReadsTheCountersOfTheInterfaceWithTheAdaptersIndex)
{
    AdapterTree tree;
    tree.addInterface("eth0", 2, AdapterTree::kActive, "10.0.0.2");
    // The received count is larger than 32 bits can hold, so any narrowing on the way would show.
    tree.setCounters("eth0", 123456789012ULL, 42);
    const net::AdapterInfo adapter = net::enumerateAdapters(tree.roots(), tree.addresses).at(0);
    const net::TrafficCounters counters = net::readCounters(adapter, tree.roots().sysfsRoot);
    EXPECT_TRUE(counters.valid);
    EXPECT_EQ(counters.received, 123456789012ULL);
    EXPECT_EQ(counters.sent, 42u);

    // Renamed since it was listed: still found by its index.
    std::filesystem::rename(tree.interfaceFolder("eth0"), tree.interfaceFolder("lan0"));
    EXPECT_TRUE(net::readCounters(adapter, tree.roots().sysfsRoot).valid);

    // Another interface now under the old name is not the adapter.
    tree.addInterface("eth0", 9, AdapterTree::kActive, "10.0.0.9");
    // Leaves only the new eth0 with index 9. The adapter still carries index 2, so the matching
    // name must not be enough.
    std::filesystem::remove_all(tree.interfaceFolder("lan0"));
    EXPECT_FALSE(net::readCounters(adapter, tree.roots().sysfsRoot).valid);
}

TEST(AdapterCounters, PlaceholderIndexZeroAndUnreadableCountersAreNotValid)
{
    AdapterTree tree;
    tree.addInterface("eth0", 2, AdapterTree::kActive, "10.0.0.2");
    net::AdapterInfo adapter = net::enumerateAdapters(tree.roots(), tree.addresses).at(0);
    // A default record stands for no adapter at all.
    EXPECT_FALSE(net::readCounters(net::AdapterInfo{}, tree.roots().sysfsRoot).valid);
    // A copy of a working record with only the index cleared, so that the zero alone is the cause.
    net::AdapterInfo noIndex = adapter;
    noIndex.luid = 0;
    EXPECT_FALSE(net::readCounters(noIndex, tree.roots().sysfsRoot).valid);
    // Only the sent counter is damaged; one unreadable value makes the whole reading invalid.
    AdapterTree::write(tree.interfaceFolder("eth0") / "statistics" / "tx_bytes", "garbage");
    EXPECT_FALSE(net::readCounters(adapter, tree.roots().sysfsRoot).valid);
}

// The kind word is shown in the interface language; a driver's name stays as it is.
TEST(AdapterKind, TheKindWordIsTranslatedAndTheDriverKept)
{
    // Must stay alive while the translated words are looked up.
    wxInitializer wx;
    ASSERT_EQ(applyLanguage("de"), "de");
    EXPECT_EQ(net::adapterKindText("Wireless"), "Drahtlos");
    // The part in brackets is split off before the lookup and put back after it, so one
    // translation serves every driver.
    EXPECT_EQ(net::adapterKindText("Network adapter (e1000e)"), "Netzwerkadapter (e1000e)");
    EXPECT_EQ(net::adapterKindText("Virtual"), "Virtuell");
    // Switches the process-wide language back, which also lets the last check show the English
    // word unchanged.
    applyLanguage("en");
    EXPECT_EQ(net::adapterKindText("Bridge"), "Bridge");
}

}  // namespace
