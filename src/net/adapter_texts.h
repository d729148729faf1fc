#pragma once

#include <string>

namespace net {

// "no active network adapter", translated on first use and kept for the run.
const std::string& noActiveAdapterText();

// "adapter is no longer present", translated on first use and kept for the run.
const std::string& adapterGoneText();

// An adapter's description with its kind word translated: "Ethernet (e1000e)" becomes
// "Ethernet (e1000e)" in the active language, the driver's name kept as it is.
std::string adapterKindText(const std::string& description);

}  // namespace net
