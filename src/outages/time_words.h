#pragma once

#include <cstdint>
#include <string>

// A length of time as a person reads it, the two largest units: "45 s",
// "2 min 5 s", "3 h 12 min", "2 d 4 h". For the log, in English.
std::string durationInWords(std::int64_t seconds);
// The same in the interface language.
std::string localDurationInWords(std::int64_t seconds);

// Unix seconds as ISO 8601 UTC, "2026-12-21T06:15:47Z".
std::string isoUtc(std::int64_t seconds);
