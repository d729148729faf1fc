#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>

// Reading JSON numbers into narrow fields without undefined behaviour or a silent
// wrap: each checks the range first. A boolean counts as 0 or 1, as the JSON
// library's own conversion has it; any other non-number raises the library's type
// error ("type must be number, but is ...").

// The number with its fraction dropped; nothing when that lies outside 32 bits.
std::optional<std::int32_t> int32FromJson(const nlohmann::json& number);

// A port: the fraction dropped and the low 16 bits kept, for values from 0 that fit
// 64 bits; nothing for any other, a negative number included.
std::optional<std::uint16_t> portFromJson(const nlohmann::json& number);

// Raises the library's type error ("type must be object, but is ...") unless `value`
// is an object, so that a record of the wrong kind says so in the words of the others.
void requireObject(const nlohmann::json& value);
