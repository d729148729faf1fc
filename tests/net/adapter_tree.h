#pragma once

// A small prepared copy of the files adapter enumeration reads: sysfs interface
// folders, the route tables and a resolver file, in a temporary folder.

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "net/adapter_roots.h"
#include "support/program_runner.h"

namespace nettest {

class AdapterTree {
public:
    static constexpr unsigned kActive = IFF_UP | IFF_RUNNING;

    AdapterTree()
    {
        std::filesystem::create_directories(dir_.path() / "sys" / "class" / "net");
        std::filesystem::create_directories(dir_.path() / "proc" / "net");
        writeRoutes("");
        writeIpv6Routes("");
        writeResolver("");
    }

    net::AdapterRoots roots() const
    {
        net::AdapterRoots roots;
        roots.sysfsRoot = dir_.path() / "sys";
        roots.procfsRoot = dir_.path() / "proc";
        roots.resolverFile = dir_.path() / "resolv.conf";
        roots.stubResolverServers = dir_.path() / "resolved.conf";
        return roots;
    }

    // An interface folder with an Ethernet hardware address, a speed in Mb/s ("-1" when
    // unknown) and counters; `ipv4` ("" for none) goes to the address list.
    void addInterface(const std::string& name, std::uint32_t index, unsigned flags, const std::string& ipv4,
                      int prefixLength = 24, const std::string& mac = "00:1a:2b:3c:4d:5e",
                      const std::string& speed = "1000")
    {
        const std::filesystem::path folder = interfaceFolder(name);
        std::filesystem::create_directories(folder / "statistics");
        write(folder / "ifindex", std::to_string(index));
        write(folder / "type", "1");
        write(folder / "addr_len", mac.empty() ? "0" : "6");
        write(folder / "address", mac.empty() ? "" : mac);
        write(folder / "speed", speed);
        write(folder / "uevent", "INTERFACE=" + name + "\nIFINDEX=" + std::to_string(index));
        setCounters(name, 0, 0);
        addresses.push_back({name, index, flags, AF_PACKET, "", -1, hardwareBytes(mac)});
        if (!ipv4.empty()) addresses.push_back({name, index, flags, AF_INET, ipv4, prefixLength, {}});
    }

    // "00:1a:..." as the bytes the kernel's interface list gives.
    static std::vector<std::uint8_t> hardwareBytes(const std::string& mac)
    {
        std::vector<std::uint8_t> bytes;
        for (std::size_t at = 0; at + 2 <= mac.size(); at += 3)
            bytes.push_back(static_cast<std::uint8_t>(std::stoul(mac.substr(at, 2), nullptr, 16)));
        return bytes;
    }

    void addIpv6(const std::string& name, std::uint32_t index, unsigned flags, const std::string& address)
    {
        addresses.push_back({name, index, flags, AF_INET6, address, 64, {}});
    }

    void setCounters(const std::string& name, std::uint64_t received, std::uint64_t sent) const
    {
        write(interfaceFolder(name) / "statistics" / "rx_bytes", std::to_string(received));
        write(interfaceFolder(name) / "statistics" / "tx_bytes", std::to_string(sent));
    }

    std::filesystem::path interfaceFolder(const std::string& name) const
    {
        return dir_.path() / "sys" / "class" / "net" / name;
    }

    // Lines after the header of /proc/net/route.
    void writeRoutes(const std::string& lines) const
    {
        write(dir_.path() / "proc" / "net" / "route",
              "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n" + lines);
    }
    void writeIpv6Routes(const std::string& lines) const { write(dir_.path() / "proc" / "net" / "ipv6_route", lines); }
    void writeResolver(const std::string& text) const { write(dir_.path() / "resolv.conf", text); }
    void writeStubResolverServers(const std::string& text) const { write(dir_.path() / "resolved.conf", text); }

    static void write(const std::filesystem::path& file, const std::string& text)
    {
        std::ofstream(file, std::ios::trunc) << text << "\n";
    }

    std::vector<net::InterfaceAddress> addresses;

private:
    testsupport::TempDir dir_;
};

// An IPv4 address as /proc/net/route prints it: its 32 bits read in the machine's byte order.
inline std::string routeHex(const std::string& address)
{
    in_addr parsed{};
    ::inet_pton(AF_INET, address.c_str(), &parsed);
    std::uint32_t value = 0;
    std::memcpy(&value, &parsed, sizeof value);
    char text[16];
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}

// A /proc/net/route line; a default route unless a destination and mask are given.
inline std::string routeLine(const std::string& name, const std::string& gateway, int metric = 0,
                             const std::string& flags = "0003", const std::string& destination = "0.0.0.0",
                             const std::string& mask = "0.0.0.0")
{
    return name + "\t" + routeHex(destination) + "\t" + routeHex(gateway) + "\t" + flags + "\t0\t0\t" +
           std::to_string(metric) + "\t" + routeHex(mask) + "\t0\t0\t0\n";
}

// A /proc/net/ipv6_route line for a default route through fe80::1.
inline std::string ipv6DefaultRouteLine(const std::string& name)
{
    return "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
           "fe800000000000000000000000000001 00000400 00000002 00000000 00000003     " + name + "\n";
}

}  // namespace nettest
