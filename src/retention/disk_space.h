#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Bytes free for an ordinary user on the file system holding `path`; none when it
// cannot be asked.
std::optional<std::int64_t> freeDiskBytes(const std::string& path);

// The size of a database file with its write-ahead log; 0 for a missing file.
std::int64_t databaseFileBytes(const std::string& path);

// Pages the write-ahead log may gather between two copies back while the history's
// upkeep runs: a few megabytes spare the disk flushes of a copy after every step (they
// are most of a run's time on a busy disk), but never more than a small share of the
// free space, which recording needs more.
int upkeepLogPages(std::optional<std::int64_t> freeBytes);
