#pragma once

#include <cstdint>
#include <ctime>

// The calendar fields of a moment (Unix seconds) in the local time zone or in UTC.
std::tm localParts(std::int64_t moment);
std::tm utcParts(std::int64_t moment);
