/*
 * Narrows JSON numbers to 32-bit integers and ports, and raises type errors for values of the
 * wrong kind. Both readers first call requireNumber, then branch on how the library holds the
 * number: boolean, unsigned, signed or floating point. Each branch checks its range before the
 * cast that would need it.
 */
#include "model/json_numbers.h"

#include <cmath>
#include <limits>
#include <string>

namespace {

void requireNumber(const nlohmann::json& value) {
    if (!value.is_number() && !value.is_boolean())
        throw nlohmann::json::type_error::create(302, "type must be number, but is " + std::string(value.type_name()),
                                                 &value);
}

}  // namespace

void requireObject(const nlohmann::json& value) {
    if (!value.is_object())
        throw nlohmann::json::type_error::create(302, "type must be object, but is " + std::string(value.type_name()),
                                                 &value);
}

std::optional<std::int32_t> int32FromJson(const nlohmann::json& number) {
    requireNumber(number);
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    if (number.is_boolean()) return number.get<bool>() ? 1 : 0;
    // Asked before is_number_integer, which is true for unsigned values too; read as signed, a
    // huge one could turn negative.
    if (number.is_number_unsigned()) {
        const auto value = number.get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(kMax)) return std::nullopt;
        return static_cast<std::int32_t>(value);
    }
    if (number.is_number_integer()) {
        const auto value = number.get<std::int64_t>();
        if (value < kMin || value > kMax) return std::nullopt;
        return static_cast<std::int32_t>(value);
    }
    // Truncated before the check, so 2147483647.9 still fits.
    const double value = std::trunc(number.get<double>());
    // Written as a negation so that NaN, which fails every comparison, is turned down as well.
    if (!(value >= kMin && value <= kMax)) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::optional<std::uint16_t> portFromJson(const nlohmann::json& number) {
    requireNumber(number);
    if (number.is_boolean()) return number.get<bool>() ? 1 : 0;
    // Only the low 16 bits stay: 65616 becomes 80.
    if (number.is_number_unsigned()) return static_cast<std::uint16_t>(number.get<std::uint64_t>());
    if (number.is_number_integer()) {
        // A negative port is a mistake, not a port counted from the top.
        const auto value = number.get<std::int64_t>();
        if (value < 0) return std::nullopt;
        return static_cast<std::uint16_t>(value);
    }
    // Truncation comes first, so -0.5 turns into zero and passes, while -1.5 is refused.
    const double value = std::trunc(number.get<double>());
    // 2^64 is an exact double: the bound of what fits 64 bits.
    if (value >= 0 && value < 18446744073709551616.0) return static_cast<std::uint16_t>(static_cast<std::uint64_t>(value));
    return std::nullopt;
}
