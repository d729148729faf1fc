#pragma once

#include <cstdint>
#include <optional>

// History rows older than the returned time (Unix seconds) may go; none when
// everything is kept. The days count back from the clock or from the newest stored
// result, whichever is earlier, so a clock set ahead of the stored history never
// takes recent rows with it.
std::optional<std::int64_t> historyCutoff(int historyDays, std::int64_t clockNow,
                                          std::optional<std::int64_t> newestStored);
