#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace net {

// What /sys/class/net/<name>/ tells about one interface. Each function reads a few
// small files and treats a missing or unreadable one as "not known".
class SysfsInterface {
public:
    SysfsInterface(const std::filesystem::path& sysfsRoot, const std::string& name);

    // The interface with the given index, which may have been renamed since it was listed.
    static std::optional<SysfsInterface> withIndex(const std::filesystem::path& sysfsRoot, const std::string& name,
                                                   std::uint64_t index);

    std::optional<std::uint64_t> index() const;
    // Bits per second; 0 when the driver does not know (a down link, a virtual one).
    std::uint64_t linkSpeed() const;
    // "Wireless", "Bridge", "Ethernet (e1000e)", "Virtual" ..., in English: the kind
    // words are in the catalogues, shown through adapterKindText.
    std::string kindText() const;
    std::optional<std::uint64_t> receivedBytes() const;
    std::optional<std::uint64_t> sentBytes() const;

private:
    std::optional<std::string> firstLine(const std::string& file) const;
    std::optional<std::uint64_t> number(const std::string& file) const;
    bool has(const std::string& entry) const;

    std::filesystem::path folder_;
};

}  // namespace net
