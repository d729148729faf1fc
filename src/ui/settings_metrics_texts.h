#pragma once

#include <wx/string.h>

#include <string>

#include "metrics/metrics_endpoint.h"

namespace ui {

// The Settings dialog's line about how the metrics endpoint fared when it last tried
// to start; empty when there is nothing to tell.
wxString metricsNoticeText(metrics::MetricsEndpoint::Status status, int port);

// An entry of the address choice: the address and who can reach it.
wxString metricsAddressLabel(const std::string& address);

}  // namespace ui
