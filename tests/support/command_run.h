/*
 * Starts the program with posix_spawn, its output and error streams each on a pipe, and polls both
 * pipes together until they end; only then does it wait for the exit code. Reading one stream to
 * its end first could hang, with the child blocked on the other, full pipe.
 */
#pragma once

// Runs a program to its end with the given arguments and environment, and returns its
// exit code and what it printed on each stream. Header-only.

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace testsupport {

struct CommandRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// `environment` replaces the test's own when it is given.
inline CommandRun runCommand(const std::string& executable, const std::vector<std::string>& arguments,
                             const std::vector<std::string>* environment = nullptr) {
    std::vector<std::string> argv{executable};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // These point into the strings of argv, which must not change until the spawn.
    std::vector<char*> pointers;
    for (std::string& argument : argv) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    std::vector<std::string> envCopy = environment ? *environment : std::vector<std::string>{};
    std::vector<char*> envPointers;
    for (std::string& entry : envCopy) envPointers.push_back(entry.data());
    envPointers.push_back(nullptr);

    int outPipe[2];
    int errPipe[2];
    // The child's copies on descriptors 1 and 2 lack the close-on-exec flag, so only they survive
    // there.
    if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    pid_t pid = -1;
    // There is no PATH search, so executable must be a path.
    const int spawned = ::posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, pointers.data(),
                                      environment ? envPointers.data() : environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(outPipe[1]);
    ::close(errPipe[1]);

    CommandRun run;
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* targets[2] = {&run.out, &run.err};
    int open = 2;
    while (open > 0 && ::poll(fds, 2, 10000) > 0) {
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buffer[1024];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                targets[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                ::close(fds[i].fd);
                // poll skips negative descriptors, so the finished stream drops out while the
                // other goes on.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (const pollfd& entry : fds)
        if (entry.fd >= 0) ::close(entry.fd);
    if (spawned != 0) return run;
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal gives -1, like one that never started.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace testsupport
