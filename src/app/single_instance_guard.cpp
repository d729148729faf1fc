/*
 * Binds a socket to a name and holds the descriptor for as long as the object lives; a bind
 * refused with EADDRINUSE is how another running copy is recognised.
 */
#include "app/single_instance_guard.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "logging/logger.h"

SingleInstanceGuard::SingleInstanceGuard(const std::string& name) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A leading zero byte puts the name in the abstract namespace.
    const std::size_t length = std::min(name.size(), sizeof address.sun_path - 1);
    std::memcpy(address.sun_path + 1, name.data(), length);
    // Every byte inside the length counts as part of an abstract name, zeros too, so the length
    // stops after the last copied character.
    const auto addressLength = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int error = errno;
    if (fd >= 0) {
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), addressLength) == 0) {
            handle_ = fd;
            return;
        }
        // Kept before close, which may overwrite errno.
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
}
