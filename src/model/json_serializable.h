#pragma once

#include <nlohmann/json.hpp>

class JsonSerializable {
public:
    virtual nlohmann::json toJson() const = 0;
    // Replaces the fields from `value`; throws on invalid input, leaving the object
    // partly updated.
    virtual void fromJson(const nlohmann::json& value) = 0;
    virtual ~JsonSerializable() = default;
};
