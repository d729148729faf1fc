/*
 * Reads a file in blocks after checking its kind and size, first by name and then on the open
 * descriptor. `reason` doubles as the state of the work: empty means go on, and the first text put
 * in it ends the loop and becomes the result.
 */
#include "exchange/whole_file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "i18n/translate.h"
#include "logging/logger.h"

namespace {

// Why `entry` cannot be read as a file, or empty when it can.
std::string refusal(const struct stat& entry, std::size_t largest) {
    if (S_ISDIR(entry.st_mode)) return std::strerror(EISDIR);
    if (!S_ISREG(entry.st_mode)) return tr("it is not a regular file");
    // Only reached for regular files, where st_size is the length in bytes. A file of exactly
    // `largest` bytes passes.
    if (static_cast<std::size_t>(entry.st_size) > largest)
        return trFormat("it is larger than %zu MiB", largest >> 20);
    return {};
}

}  // namespace

FileRead readWholeFile(const std::string& path, std::size_t largest, std::string& bytes, std::string& reason) {
    bytes.clear();
    // A look before opening, so that a device is never opened at all.
    struct stat entry {};
    if (::stat(path.c_str(), &entry) != 0) {
        reason = std::strerror(errno);
        log(LogLevel::Error, "%s could not be opened: %s", path.c_str(), reason.c_str());
        return FileRead::NotOpened;
    }
    reason = refusal(entry, largest);
    if (reason.empty()) {
        // O_NONBLOCK keeps the open from waiting if a pipe has taken the name, and O_NOCTTY keeps
        // a terminal from becoming the controlling one.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            reason = std::strerror(errno);
            log(LogLevel::Error, "%s could not be opened: %s", path.c_str(), reason.c_str());
            return FileRead::NotOpened;
        }
        // The name may have been given to something else since the look above.
        if (::fstat(fd, &entry) != 0) reason = std::strerror(errno);
        else reason = refusal(entry, largest);
        char buffer[65536];
        // The total is checked again for each block, because the file can grow after its size was
        // taken.
        while (reason.empty()) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) reason = std::strerror(errno);
            else if (n == 0) break;
            else if (bytes.size() + static_cast<std::size_t>(n) > largest)
                reason = trFormat("it is larger than %zu MiB", largest >> 20);
            else bytes.append(buffer, static_cast<std::size_t>(n));
        }
        ::close(fd);
    }
    if (reason.empty()) return FileRead::Read;
    // Drops the blocks already read, so a failure never hands over part of a file.
    bytes.clear();
    log(LogLevel::Error, "%s could not be read: %s", path.c_str(), reason.c_str());
    return FileRead::NotRead;
}
