#pragma once

#include <vector>

#include "net/adapter_info.h"
#include "net/adapter_roots.h"

namespace net {

// The active adapters: up and running, not loopback, with an IPv4 address; in
// interface index order, those with a gateway first.
std::vector<AdapterInfo> enumerateAdapters(const AdapterRoots& roots, const std::vector<InterfaceAddress>& addresses);

// The machine's active adapters.
std::vector<AdapterInfo> enumerateAdapters();

// Whether enumeration would list an adapter: one interface up and running, not
// loopback, with an IPv4 address. Reads the address list only.
bool hasActiveAdapter(const std::vector<InterfaceAddress>& addresses);
bool machineHasActiveAdapter();

}  // namespace net
