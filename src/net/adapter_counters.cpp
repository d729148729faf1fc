/*
 * Reads an adapter's received and sent byte totals from sysfs, and gives a result marked invalid
 * whenever any step fails.
 */
#include "net/adapter_counters.h"

#include "net/sysfs_interface.h"

namespace net {

TrafficCounters readCounters(const AdapterInfo& adapter, const std::filesystem::path& sysfsRoot)
{
    if (!adapter.present || adapter.luid == 0) return {};
    const std::optional<SysfsInterface> interface = SysfsInterface::withIndex(sysfsRoot, adapter.name, adapter.luid);
    if (!interface) return {};
    const std::optional<std::uint64_t> received = interface->receivedBytes();
    const std::optional<std::uint64_t> sent = interface->sentBytes();
    // One total without the other is dropped, so valid vouches for both.
    if (!received || !sent) return {};
    return {*received, *sent, true};
}

}  // namespace net
