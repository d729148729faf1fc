#include "model/service.h"

#include <stdexcept>

#include "i18n/translate.h"

nlohmann::json Service::toJson() const {
    return {
        {"name", name},
        {"protocol", protocolName(protocol)},
        {"port", port},
        {"isDefault", isDefault},
        {"httpExpectedStatus", httpExpectedStatus},
    };
}

void Service::fromJson(const nlohmann::json& value) {
    name = value.at("name").get<std::string>();
    if (name.empty()) throw std::runtime_error(tr("Service has an empty name."));
    protocol = parseProtocol(value.at("protocol").get<std::string>());

    const auto& portValue = value.at("port");
    if (portValue.is_boolean()) {
        port = portValue.get<bool>() ? 1 : 0;
    } else if (portValue.is_number_float()) {
        // A fraction is dropped, then the low 16 bits are kept.
        port = static_cast<std::uint16_t>(static_cast<std::int64_t>(portValue.get<double>()));
    } else {
        port = static_cast<std::uint16_t>(portValue.get<std::uint64_t>());
    }

    if (protocol != Protocol::ICMP && port == 0)
        throw std::runtime_error(trFormat("Service '%s' has invalid port %u.", name.c_str(), unsigned{port}));
    if (protocol == Protocol::ICMP && port != 0)
        throw std::runtime_error(trFormat("ICMP service '%s' must have port 0.", name.c_str()));

    isDefault = value.contains("isDefault") ? value.at("isDefault").get<bool>() : false;
    httpExpectedStatus = 200;
    if (value.contains("httpExpectedStatus")) {
        const auto& status = value.at("httpExpectedStatus");
        // The library would turn a boolean into a number; a status must be a number.
        if (!status.is_number())
            throw nlohmann::json::type_error::create(
                302, "type must be number, but is " + std::string(status.type_name()), &status);
        httpExpectedStatus = status.get<std::int32_t>();
    }
}
