#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "model/address_family.h"
#include "model/json_serializable.h"
#include "model/service.h"

// A monitored host, identified by its exact hostname.
class Target : public JsonSerializable {
public:
    std::string hostname;
    std::string ipAddress;
    std::string description;
    std::string group;
    std::vector<Service> services;
    bool enabled = true;
    std::int32_t scanPeriod = 0;          // below 1: the global scan period
    std::int32_t alarmModeOverride = -1;  // -1: the global alarm mode
    std::map<std::string, std::int32_t> httpProbeOverrides;  // negative: no override
    AddressFamily addressFamily = AddressFamily::Automatic;  // which of the host's addresses probes use

    Target() = default;
    Target(const Target&) = default;
    Target& operator=(const Target&) = default;
    Target(Target&&) = default;
    Target& operator=(Target&&) = default;

    nlohmann::json toJson() const override;
    void fromJson(const nlohmann::json& value) override;
};

// The longest hostname a resolver takes, in bytes.
inline constexpr std::size_t kHostnameLimit = 253;

// Why the texts of a name cannot be taken, translated, or nothing: a control character
// (NUL, line feed, ...) would split a name in two or forge a log line.
std::optional<std::string> nameTextProblem(const std::string& name);
// The same for a whole target: its hostname (also at most kHostnameLimit bytes), its
// description, its group and the names of its services.
std::optional<std::string> targetTextProblem(const Target& target);

// The HTTP status to expect when probing `service` on `target`.
std::int32_t expectedStatusFor(const Target& target, const Service& service);
