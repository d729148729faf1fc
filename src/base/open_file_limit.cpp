/*
 * Reads and raises the process's soft limit on open files through getrlimit and setrlimit. Both
 * public functions pass their result through one conversion, so an unlimited value looks the same
 * from either.
 */
#include "base/open_file_limit.h"

#include <sys/resource.h>

#include <cerrno>
#include <cstring>
#include <limits>

#include "logging/logger.h"

namespace {

// RLIM_INFINITY is the platform's own marker, so it is mapped to the largest uint64_t by name.
std::uint64_t asLimit(rlim_t value) {
    return value == RLIM_INFINITY ? std::numeric_limits<std::uint64_t>::max() : static_cast<std::uint64_t>(value);
}

}  // namespace

std::uint64_t openFileLimit() {
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) != 0) return 0;
    return asLimit(files.rlim_cur);
}

std::uint64_t raiseOpenFileLimit() {
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) != 0) {
        log(LogLevel::Warn, "The limit on open files could not be read: %s", std::strerror(errno));
        return 0;
    }
    // Kept because the structure is overwritten below; the log lines and the failure result need
    // the old value.
    const rlim_t before = files.rlim_cur;
    // A process may raise its soft limit up to the hard one without privileges. When they are
    // equal there is nothing to set.
    if (files.rlim_cur != files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        if (::setrlimit(RLIMIT_NOFILE, &files) != 0) {
            log(LogLevel::Warn, "The limit on open files stays at %llu: %s", static_cast<unsigned long long>(before),
                std::strerror(errno));
            return asLimit(before);
        }
    }
    log(LogLevel::Info, "Open files: limit %llu (was %llu)", static_cast<unsigned long long>(files.rlim_cur),
        static_cast<unsigned long long>(before));
    return asLimit(files.rlim_cur);
}
