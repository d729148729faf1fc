/*
 * Words the metrics endpoint's state and its listening addresses for the settings dialog.
 */
#include "ui/settings_metrics_texts.h"

#include "i18n/translate.h"

namespace ui {

wxString metricsNoticeText(metrics::MetricsEndpoint::Status status, int port) {
    using Status = metrics::MetricsEndpoint::Status;
    switch (status) {
        case Status::PortInUse:
            return wxString::FromUTF8(
                trFormat("Port %d is in use by another program; the metrics endpoint is off.", port));
        case Status::Failed:
            return wxString::FromUTF8(tr("The metrics endpoint could not start; the log says why."));
        // Both states need no notice and fall through to the empty text. Naming them instead of
        // using a default lets the compiler point out a status added later.
        case Status::Off:
        case Status::Serving:
            break;
    }
    return {};
}

wxString metricsAddressLabel(const std::string& address) {
    // Addresses are compared as exact text; one that matches neither test, such as "::", gets the
    // last label.
    if (address == "127.0.0.1" || address == "::1")
        return wxString::FromUTF8(trFormat("%s (this machine only)", address.c_str()));
    if (address == "0.0.0.0") return wxString::FromUTF8(trFormat("%s (every IPv4 address)", address.c_str()));
    return wxString::FromUTF8(trFormat("%s (every address)", address.c_str()));
}

}  // namespace ui
