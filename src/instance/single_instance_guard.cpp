/*
 * Tells whether another copy already runs by taking two locks in turn: an flock on a file, then a
 * bind to an abstract socket name. A lock held elsewhere sets alreadyRunning_; any other failure
 * is logged and lets the program go on. Both descriptors stay open for the object's lifetime,
 * because closing them gives the locks up.
 */
#include "instance/single_instance_guard.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/paths.h"
#include "logging/logger.h"

namespace {

// The lock file's descriptor, -1 when it could not be had; `taken` tells whether
// another process holds it.
int lockDataFolder(const std::string& path, bool& taken) {
    const auto slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0) ensureDirectory(path.substr(0, slash), 0700);
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        log(LogLevel::Error, "single instance: the lock file %s could not be opened: %s", path.c_str(),
            std::strerror(errno));
        return -1;
    }
    // LOCK_NB makes a held lock fail at once with EWOULDBLOCK instead of waiting for the other
    // process to end.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
    // Saved first, since close() may overwrite errno.
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) taken = true;
    else log(LogLevel::Error, "single instance: the lock file %s could not be locked: %s", path.c_str(),
             std::strerror(error));
    return -1;
}

}  // namespace

SingleInstanceGuard::SingleInstanceGuard(const std::string& name, const std::string& lockFile) {
    bool taken = false;
    lockFile_ = lockDataFolder(lockFile, taken);
    if (taken) {
        alreadyRunning_ = true;
        return;
    }

    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A leading zero byte puts the name in the abstract namespace.
    const std::size_t length = std::min(name.size(), sizeof address.sun_path - 1);
    std::memcpy(address.sun_path + 1, name.data(), length);
    // Trailing zeros would count as part of an abstract name, so the length ends at the last byte
    // used: 2 + 1 + 26 = 29 for "Skerrywatch_SingleInstance".
    const auto addressLength = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int error = errno;
    if (fd >= 0) {
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), addressLength) == 0) {
            handle_ = fd;
            return;
        }
        error = errno;
        ::close(fd);
    }
    if (error == EADDRINUSE) {
        alreadyRunning_ = true;
        return;
    }
    log(LogLevel::Error, "single instance: the lock \"%s\" could not be taken (error %lu); this copy runs unguarded",
        name.c_str(), static_cast<unsigned long>(error));
}

SingleInstanceGuard::~SingleInstanceGuard() {
    if (handle_ >= 0) ::close(handle_);
    handle_ = -1;
    if (lockFile_ >= 0) ::close(lockFile_);
    lockFile_ = -1;
}
