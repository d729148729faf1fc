#pragma once

// A small file system that a test can fill up: a tmpfs mounted in a mount
// namespace of the calling thread's own, and a file that takes its free space.
// Whether the system allows that is found out by trying: root in a chroot, where /
// is no mount point, is refused as a normal user is, and `refusal()` says why.

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// A small tmpfs on `folder`, seen only by this thread and the processes it starts.
class PrivateTmpfs {
public:
    PrivateTmpfs(const std::filesystem::path& folder, const char* size) : folder_(folder) {
        const std::string options = std::string("size=") + size + ",mode=0700";
        if (::unshare(CLONE_NEWNS) != 0)
            refusal_ = "no mount namespace of its own: ";
        else if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            refusal_ = "cannot keep mounts private (is / a mount point?): ";
        else if (::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
            refusal_ = "cannot mount a tmpfs: ";
        else
            mounted_ = true;
        if (!mounted_) refusal_ += std::strerror(errno);
    }
    ~PrivateTmpfs() {
        if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    }
    PrivateTmpfs(const PrivateTmpfs&) = delete;
    PrivateTmpfs& operator=(const PrivateTmpfs&) = delete;
    bool mounted() const { return mounted_; }
    const std::string& refusal() const { return refusal_; }

private:
    std::filesystem::path folder_;
    bool mounted_ = false;
    std::string refusal_;
};

// A file that takes every free byte of its file system and gives some back on demand.
class DiskFiller {
public:
    explicit DiskFiller(const std::filesystem::path& path)
        : fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600)) {
        const std::vector<char> chunk(64 * 1024, 'x');
        for (;;) {
            const ssize_t written = ::write(fd_, chunk.data(), chunk.size());
            if (written <= 0) break;
            size_ += written;
        }
        full_ = errno == ENOSPC;
    }
    ~DiskFiller() {
        if (fd_ >= 0) ::close(fd_);
    }
    DiskFiller(const DiskFiller&) = delete;
    DiskFiller& operator=(const DiskFiller&) = delete;
    bool filledTheDisk() const { return fd_ >= 0 && full_; }
    bool release(off_t bytes) {
        size_ = std::max<off_t>(size_ - bytes, 0);
        return ::ftruncate(fd_, size_) == 0;
    }

private:
    int fd_;
    off_t size_ = 0;
    bool full_ = false;
};

}  // namespace testsupport
