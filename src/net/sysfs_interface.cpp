/*
 * Answers questions about one interface by reading its folder under class/net anew on each call;
 * only the path is kept. Numeric values pass through firstLine and then number, and a file that is
 * missing or malformed becomes an empty optional, or 0 for the link speed. The kind is worked out
 * from which entries exist, the uevent text and the driver link.
 */
#include "net/sysfs_interface.h"

#include <charconv>
#include <wx/translation.h>

#include <fstream>
#include <system_error>


namespace net {
namespace {

constexpr std::uint64_t kEthernetType = 1;  // ARPHRD_ETHER

}  // namespace

SysfsInterface::SysfsInterface(const std::filesystem::path& sysfsRoot, const std::string& name)
    : folder_(sysfsRoot / "class" / "net" / name)
{
}

// Tries the given name first and searches the other folders only when that one is gone or now has
// a different index.
std::optional<SysfsInterface> SysfsInterface::withIndex(const std::filesystem::path& sysfsRoot,
                                                        const std::string& name, std::uint64_t index)
{
    SysfsInterface named(sysfsRoot, name);
    if (named.index() == index) return named;
    std::error_code error;
    // With the error code passed, a folder that cannot be opened gives an end iterator and the
    // loop is skipped, where the plain form would throw.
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
    // The whole line has to be digits. "12a" fails because parsing stops before its end, and "-1"
    // because from_chars accepts no minus sign for an unsigned type.
    if (line->empty() || error != std::errc() || end != line->data() + line->size()) return std::nullopt;
    return value;
}

bool SysfsInterface::has(const std::string& entry) const
{
    std::error_code error;
    return std::filesystem::exists(folder_ / entry, error);
}

std::optional<std::uint64_t> SysfsInterface::index() const { return number("ifindex"); }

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
    // The order of the tests matters. Bridges and bonds have no device entry, so they must be
    // recognised before its absence is taken to mean "Virtual".
    if (has("wireless") || has("phy80211") || deviceType == "wlan") return wxTRANSLATE("Wireless");
    if (has("bridge")) return wxTRANSLATE("Bridge");
    if (has("bonding")) return wxTRANSLATE("Bond");
    if (deviceType == "vlan") return wxTRANSLATE("VLAN");
    if (deviceType == "wwan") return wxTRANSLATE("Mobile broadband");
    if (has("tun_flags")) return wxTRANSLATE("TUN/TAP");
    if (!has("device")) return wxTRANSLATE("Virtual");
    std::string kind = number("type") == kEthernetType ? wxTRANSLATE("Ethernet") : wxTRANSLATE("Network adapter");
    std::error_code error;
    // The last part of the link's target is the driver's name: a path ending in drivers/e1000e
    // gives "Ethernet (e1000e)". Without a readable link the kind stands alone.
    const std::filesystem::path driver = std::filesystem::read_symlink(folder_ / "device" / "driver", error);
    if (!error && !driver.filename().empty()) kind += " (" + driver.filename().string() + ")";
    return kind;
}

std::optional<std::uint64_t> SysfsInterface::receivedBytes() const { return number("statistics/rx_bytes"); }

std::optional<std::uint64_t> SysfsInterface::sentBytes() const { return number("statistics/tx_bytes"); }

}  // namespace net
