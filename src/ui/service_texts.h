#pragma once

#include <string>

#include "model/service.h"

namespace ui {

// "TCP:443", or "ICMP" for ping.
std::string endpointText(const Service& service);

// "HTTPS (TCP:443)", or "ICMP Ping (ICMP)".
std::string serviceLabel(const Service& service);

}  // namespace ui
