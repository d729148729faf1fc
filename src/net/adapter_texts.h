#pragma once

#include <string>

namespace net {

// "no active network adapter", translated on first use and kept for the run.
const std::string& noActiveAdapterText();

// "adapter is no longer present", translated on first use and kept for the run.
const std::string& adapterGoneText();

}  // namespace net
