/*
 * Writes a service as a JSON object and reads it back, checking each field as it goes. Reading
 * follows a needed order: the name comes first because later messages quote it, and the protocol
 * and port are both known before the rules that tie them together. Wrong kinds raise the JSON
 * library's errors, wrong values a translated runtime_error.
 */
#include "model/service.h"

#include <stdexcept>

#include "i18n/translate.h"
#include "model/json_numbers.h"
#include "model/target.h"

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
    requireObject(value);
    name = value.at("name").get<std::string>();
    if (name.empty()) throw std::runtime_error(tr("Service has an empty name."));
    if (const auto problem = nameTextProblem(name)) throw std::runtime_error(*problem);
    protocol = parseProtocol(value.at("protocol").get<std::string>());

    const auto& portValue = value.at("port");
    // Negative ports yield nothing here. 65536 yields 0, which the next check refuses for
    // everything but ICMP.
    const std::optional<std::uint16_t> readPort = portFromJson(portValue);
    if (!readPort)
        throw std::runtime_error(trFormat("Service '%s' has a port out of range: %s.", name.c_str(),
                                          portValue.dump().c_str()));
    port = *readPort;

    if (protocol != Protocol::ICMP && port == 0)
        throw std::runtime_error(trFormat("Service '%s' has invalid port %u.", name.c_str(), unsigned{port}));
    if (protocol == Protocol::ICMP && port != 0)
        throw std::runtime_error(trFormat("ICMP service '%s' must have port 0.", name.c_str()));

    isDefault = value.contains("isDefault") ? value.at("isDefault").get<bool>() : false;
    // Set before the lookup, so an object being reused does not keep its former status when the
    // member is missing.
    httpExpectedStatus = 200;
    if (value.contains("httpExpectedStatus")) {
        const auto& status = value.at("httpExpectedStatus");
        // The library would turn a boolean into a number; a status must be a number.
        if (!status.is_number())
            throw nlohmann::json::type_error::create(
                302, "type must be number, but is " + std::string(status.type_name()), &status);
        // A fraction is dropped, so 200.9 reads as 200; 3000000000 does not fit 32 bits and
        // throws.
        const std::optional<std::int32_t> readStatus = int32FromJson(status);
        if (!readStatus)
            throw std::runtime_error(trFormat("Service '%s' has an expected HTTP status out of range: %s.",
                                              name.c_str(), status.dump().c_str()));
        httpExpectedStatus = *readStatus;
    }
}
