/*
 * Builds the display texts of a service; ICMP gets no port number because the protocol has none.
 */
#include "ui/service_texts.h"

namespace ui {

std::string endpointText(const Service& service) {
    std::string text = protocolName(service.protocol);
    if (service.protocol != Protocol::ICMP) text += ":" + std::to_string(service.port);
    return text;
}

std::string serviceLabel(const Service& service) { return service.name + " (" + endpointText(service) + ")"; }

}  // namespace ui
