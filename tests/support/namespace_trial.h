#pragma once

// Whether this machine lets the tests give a process a network namespace of its own
// with its loopback up and nftables rules in it. Decided by trying once, not by who
// runs the tests: root in a chroot or a container may be refused, and the reason the
// system gives is what a skipped test reports. Header-only.

#include <sys/wait.h>

#include <cstdio>
#include <optional>
#include <string>

namespace testsupport {

// Why such a namespace cannot be had here, or nothing when it can.
inline const std::optional<std::string>& networkNamespaceRefusal() {
    static const std::optional<std::string> refusal = []() -> std::optional<std::string> {
        FILE* pipe = ::popen("unshare --net -- sh -c 'ip link set lo up && nft list ruleset >/dev/null' 2>&1", "r");
        if (!pipe) return "cannot start unshare";
        std::string output;
        char buffer[512];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
        const int status = ::pclose(pipe);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return std::nullopt;
        while (!output.empty() && (output.back() == '\n' || output.back() == ' ')) output.pop_back();
        return "no network namespace with nftables here: " + (output.empty() ? std::string("unshare failed") : output);
    }();
    return refusal;
}

}  // namespace testsupport
