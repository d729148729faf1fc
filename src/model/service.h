/*
 * Holds one service as a plain, copyable value that reads and writes itself as JSON. A
 * default-constructed entry is ICMP on port 0 and expects HTTP status 200.
 */
#pragma once

#include <cstdint>
#include <string>

#include "model/json_serializable.h"
#include "model/protocol.h"

// A catalogue entry, or a target's copy of one. Identified by (protocol, port).
class Service : public JsonSerializable {
public:
    std::string name;
    Protocol protocol = Protocol::ICMP;
    std::uint16_t port = 0;
    bool isDefault = false;
    std::int32_t httpExpectedStatus = 200;

    Service() = default;
    Service(std::string name_, Protocol protocol_, std::uint16_t port_, bool isDefault_ = false,
            std::int32_t httpExpectedStatus_ = 200)
        : name(std::move(name_)), protocol(protocol_), port(port_), isDefault(isDefault_),
          httpExpectedStatus(httpExpectedStatus_) {}
    Service(const Service&) = default;
    Service& operator=(const Service&) = default;
    Service(Service&&) = default;
    Service& operator=(Service&&) = default;

    nlohmann::json toJson() const override;
    void fromJson(const nlohmann::json& value) override;

    // Name, default mark and expected status take no part, so a renamed copy still matches its
    // entry, while the same port under another protocol does not.
    bool sameEndpoint(const Service& other) const { return protocol == other.protocol && port == other.port; }
};
