/*
 * Asks the file system for free space and file sizes, and derives a limit for the write-ahead log.
 */
#include "retention/disk_space.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>

std::optional<std::int64_t> freeDiskBytes(const std::string& path) {
    struct statvfs info {};
    if (::statvfs(path.c_str(), &info) != 0) return std::nullopt;
    return static_cast<std::int64_t>(info.f_bavail) * static_cast<std::int64_t>(info.f_frsize);
}

std::int64_t databaseFileBytes(const std::string& path) {
    std::int64_t total = 0;
    for (const std::string& file : {path, path + "-wal"}) {
        struct stat info {};
        if (::stat(file.c_str(), &info) == 0) total += static_cast<std::int64_t>(info.st_size);
    }
    return total;
}

// Unknown free space gets the smallest limit. Otherwise 64 MiB free gives 67108864 / 64 / 1024 =
// 1024 pages, and 1 GiB gives 16384, cut to 4096.
int upkeepLogPages(std::optional<std::int64_t> freeBytes) {
    constexpr std::int64_t kFewest = 256;
    constexpr std::int64_t kMost = 4096;
    if (!freeBytes) return kFewest;
    return static_cast<int>(std::clamp<std::int64_t>(*freeBytes / 64 / 1024, kFewest, kMost));
}
