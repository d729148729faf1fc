/*
 * Replaces a file's contents so that a reader of the name sees either the old contents or the
 * complete new ones. replaceFileContents first resolves the path to a target that may be replaced,
 * then writes and flushes a temporary file in the target's folder, renames it over the target and
 * flushes the folder. A failure at any step before the rename leaves the target alone.
 */
#include "exchange/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "i18n/translate.h"
#include "logging/logger.h"

namespace {

// A write may accept only part of the data or be interrupted by a signal, so the loop goes on from
// the first unwritten byte.
bool writeAll(int fd, const std::string& bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

// Links followed before a chain counts as a loop, as the kernel's own limit.
constexpr int kLinkLimit = 40;

// The file a rename may replace: the end of the chain of links starting at `path`, or
// a new name in an existing folder. Empty, with `reason` set, for anything else.
std::filesystem::path replaceableTarget(const std::filesystem::path& path, std::string& reason) {
    std::filesystem::path current = path;
    for (int links = 0; links <= kLinkLimit; ++links) {
        struct stat entry {};
        if (::lstat(current.c_str(), &entry) != 0) {
            if (errno != ENOENT) {
                reason = std::strerror(errno);
                return {};
            }
            // A missing entry is acceptable as a new file name only when it is the path the caller
            // gave, not when a link led to it.
            if (links > 0) {
                reason = tr("the link points to a file that does not exist");
                return {};
            }
            std::filesystem::path folder = current.parent_path();
            if (folder.empty()) folder = ".";
            struct stat parent {};
            if (::stat(folder.c_str(), &parent) != 0) {
                reason = std::strerror(errno);
                return {};
            }
            if (!S_ISDIR(parent.st_mode)) {
                reason = std::strerror(ENOTDIR);
                return {};
            }
            return current;
        }
        if (S_ISREG(entry.st_mode)) return current;
        if (S_ISDIR(entry.st_mode)) {
            reason = std::strerror(EISDIR);
            return {};
        }
        if (!S_ISLNK(entry.st_mode)) {
            reason = tr("it is not a regular file");
            return {};
        }
        // Some links, such as those under /proc, report a size of 0, so 255 is assumed for them.
        std::string link(static_cast<std::size_t>(entry.st_size > 0 ? entry.st_size : 255) + 1, '\0');
        const ssize_t length = ::readlink(current.c_str(), link.data(), link.size());
        if (length < 0) {
            reason = std::strerror(errno);
            return {};
        }
        link.resize(static_cast<std::size_t>(length));
        const std::filesystem::path next(link);
        // A relative link counts from the folder that holds it: /a/b pointing to ../c becomes
        // /a/../c.
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    reason = std::strerror(ELOOP);
    return {};
}

void syncDirectory(const std::filesystem::path& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

FileReplacement replaceFileContents(const std::string& path, const std::string& bytes, std::string& reason) {
    const std::filesystem::path target = replaceableTarget(path, reason);
    if (target.empty()) {
        log(LogLevel::Error, "%s was not replaced: %s", path.c_str(), reason.c_str());
        return FileReplacement::Refused;
    }
    std::filesystem::path directory = target.parent_path();
    if (directory.empty()) directory = ".";
    // The temporary file sits in the target's folder because a rename cannot cross file systems.
    // For /d/a.csv the pattern is /d/.a.csv.XXXXXX, and mkstemp writes the real name into this
    // string, which the rename and the unlink then use.
    std::string temporary = (directory / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        reason = std::strerror(errno);
        log(LogLevel::Error, "no temporary file could be made beside %s: %s", path.c_str(), reason.c_str());
        return FileReplacement::NotOpened;
    }
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        ::fchmod(fd, existing.st_mode & 07777);

    // The data is flushed before the rename, otherwise a crash could leave the name pointing to an
    // incomplete file.
    bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    // The error number is saved at once because close may overwrite it; a close error is reported
    // only if nothing failed earlier.
    int failure = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        failure = errno;
    }
    if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) {
        ok = false;
        failure = errno;
    }
    if (!ok) {
        reason = std::strerror(failure);
        log(LogLevel::Error, "%s could not be written: %s", path.c_str(), reason.c_str());
        ::unlink(temporary.c_str());
        return FileReplacement::NotWritten;
    }
    // The rename itself is a change to the folder, so the folder is flushed too.
    syncDirectory(directory);
    return FileReplacement::Written;
}
