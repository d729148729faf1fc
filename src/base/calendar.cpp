/*
 * Splits Unix seconds into calendar fields with the reentrant library calls, which fill a local
 * buffer instead of a shared static one.
 */
#include "base/calendar.h"

std::tm localParts(std::int64_t moment) {
    const std::time_t time = static_cast<std::time_t>(moment);
    std::tm parts{};
    localtime_r(&time, &parts);
    return parts;
}

std::tm utcParts(std::int64_t moment) {
    const std::time_t time = static_cast<std::time_t>(moment);
    std::tm parts{};
    gmtime_r(&time, &parts);
    return parts;
}
