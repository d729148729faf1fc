#include "net/sysfs_interface.h"

#include <charconv>
#include <fstream>
#include <system_error>
#include <vector>

#include "net/adapter_format.h"

namespace net {
namespace {

constexpr std::uint64_t kEthernetType = 1;  // ARPHRD_ETHER

std::optional<std::uint8_t> hexByte(const std::string& text)
{
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (text.empty() || text.size() > 2 || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return static_cast<std::uint8_t>(value);
}

}  // namespace

SysfsInterface::SysfsInterface(const std::filesystem::path& sysfsRoot, const std::string& name)
    : folder_(sysfsRoot / "class" / "net" / name)
{
}

std::optional<SysfsInterface> SysfsInterface::withIndex(const std::filesystem::path& sysfsRoot,
                                                        const std::string& name, std::uint64_t index)
{
    SysfsInterface named(sysfsRoot, name);
    if (named.index() == index) return named;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(sysfsRoot / "class" / "net", error)) {
        SysfsInterface candidate(sysfsRoot, entry.path().filename().string());
        if (candidate.index() == index) return candidate;
    }
    return std::nullopt;
}

std::optional<std::string> SysfsInterface::firstLine(const std::string& file) const
{
    std::ifstream in(folder_ / file);
    std::string line;
    if (!in || !std::getline(in, line)) return std::nullopt;
    return line;
}

std::optional<std::uint64_t> SysfsInterface::number(const std::string& file) const
{
    const std::optional<std::string> line = firstLine(file);
    if (!line) return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(line->data(), line->data() + line->size(), value);
    if (line->empty() || error != std::errc() || end != line->data() + line->size()) return std::nullopt;
    return value;
}

bool SysfsInterface::has(const std::string& entry) const
{
    std::error_code error;
    return std::filesystem::exists(folder_ / entry, error);
}

std::optional<std::uint64_t> SysfsInterface::index() const { return number("ifindex"); }

std::string SysfsInterface::macText() const
{
    if (number("addr_len").value_or(0) == 0) return {};
    const std::optional<std::string> line = firstLine("address");
    if (!line) return {};
    std::vector<std::uint8_t> bytes;
    std::size_t start = 0;
    while (start <= line->size()) {
        const std::size_t colon = std::min(line->find(':', start), line->size());
        const std::optional<std::uint8_t> byte = hexByte(line->substr(start, colon - start));
        if (!byte) return {};
        bytes.push_back(*byte);
        start = colon + 1;
    }
    return formatMac(bytes.data(), bytes.size());
}

std::uint64_t SysfsInterface::linkSpeed() const
{
    // Mb/s; a down or virtual link reads as -1 or fails to read.
    return number("speed").value_or(0) * 1'000'000ULL;
}

std::string SysfsInterface::kindText() const
{
    std::string deviceType;
    std::ifstream uevent(folder_ / "uevent");
    for (std::string line; std::getline(uevent, line);) {
        if (line.rfind("DEVTYPE=", 0) == 0) deviceType = line.substr(8);
    }
    if (has("wireless") || has("phy80211") || deviceType == "wlan") return "Wireless";
    if (has("bridge")) return "Bridge";
    if (has("bonding")) return "Bond";
    if (deviceType == "vlan") return "VLAN";
    if (deviceType == "wwan") return "Mobile broadband";
    if (has("tun_flags")) return "TUN/TAP";
    if (!has("device")) return "Virtual";
    std::string kind = number("type") == kEthernetType ? "Ethernet" : "Network adapter";
    std::error_code error;
    const std::filesystem::path driver = std::filesystem::read_symlink(folder_ / "device" / "driver", error);
    if (!error && !driver.filename().empty()) kind += " (" + driver.filename().string() + ")";
    return kind;
}

std::optional<std::uint64_t> SysfsInterface::receivedBytes() const { return number("statistics/rx_bytes"); }

std::optional<std::uint64_t> SysfsInterface::sentBytes() const { return number("statistics/tx_bytes"); }

}  // namespace net
