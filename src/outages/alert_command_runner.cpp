/*
 * Runs queued commands as child processes from a small pool of threads. submit queues a job and
 * adds a thread when none is idle and the limit allows it; workerLoop takes the oldest job and
 * passes it to run, which starts the shell, waits for its exit or the time limit and logs the
 * outcome. The mutex guards the queue, the counters and the set of running process groups, and is
 * released while a command runs. The destructor sets the stop flag, kills the registered groups
 * and then joins the threads.
 */
#include "outages/alert_command_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "logging/logger.h"

extern char** environ;

namespace {

constexpr std::size_t kLineLimit = 400;
constexpr const char* kOwnPrefix = "SKERRYWATCH_";

// The program's environment without variables of our prefix, which only the event
// itself may set, followed by the event's.
std::vector<std::string> childEnvironment(const AlertCommandRunner::Environment& event) {
    std::vector<std::string> entries;
    for (char** entry = environ; entry && *entry; ++entry)
        if (std::strncmp(*entry, kOwnPrefix, std::strlen(kOwnPrefix)) != 0) entries.emplace_back(*entry);
    for (const auto& [name, value] : event) entries.push_back(name + "=" + value);
    return entries;
}

// Sole owner of a descriptor, closed on reset or destruction. A negative value means none, so the
// result of a failed call can be held too.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    ~FileDescriptor() { reset(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    void reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

// Collects the first line of what the command writes to its error output.
struct FirstLine {
    std::string text;
    bool complete = false;

    // False at the end of the output.
    bool readFrom(int fd) {
        char buffer[1024];
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        // An interrupted read, or one with nothing to read yet, leaves the output open and the
        // caller polls again.
        if (count < 0) return errno == EINTR || errno == EAGAIN;
        if (count == 0) return false;
        // After the first line is complete, later output is still read and thrown away, so that a
        // talkative command does not block on a full pipe.
        for (ssize_t i = 0; i < count && !complete; ++i) {
            if (buffer[i] == '\n' || text.size() >= kLineLimit) complete = true;
            else text += buffer[i];
        }
        return true;
    }
};

int millisecondsUntil(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Never negative, because poll takes a negative timeout as waiting without limit.
    return left.count() <= 0 ? 0 : static_cast<int>(left.count());
}

}  // namespace

AlertCommandRunner::AlertCommandRunner() : AlertCommandRunner(Limits{}) {}

AlertCommandRunner::AlertCommandRunner(Limits limits) : limits_(limits) {}

AlertCommandRunner::~AlertCommandRunner() {
    std::set<pid_t> groups;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
        // A child that is spawned but not yet registered is missing from this copy; run finds
        // stopping_ set when it registers the child and kills it there.
        groups = runningGroups_;
    }
    wake_.notify_all();
    for (const pid_t group : groups) ::kill(-group, SIGKILL);
    // Each join waits until run has collected its killed child and workerLoop has seen the stop
    // flag.
    for (std::thread& worker : workers_) worker.join();
}

void AlertCommandRunner::submit(std::string command, Environment environment, std::string label) {
    bool warn = false;
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        // With a capacity of 0 the check below would hold even for an empty queue, and pop_front
        // must not be called on that.
        if (limits_.queueCapacity == 0) return;
        if (queue_.size() >= limits_.queueCapacity) {
            queue_.pop_front();
            ++dropped_;
            warn = !overflowWarned_;
            overflowWarned_ = true;
        }
        queue_.push_back({std::move(command), std::move(environment), std::move(label)});
        // Threads are created on demand and stay until destruction. A new one first waits for the
        // mutex held here, then finds the job already queued.
        if (idle_ == 0 && workers_.size() < limits_.maxRunning) workers_.emplace_back(&AlertCommandRunner::workerLoop, this);
    }
    if (warn)
        log(LogLevel::Warn, "alert commands: more than %zu events wait; the oldest are dropped",
            limits_.queueCapacity);
    wake_.notify_one();
}

std::size_t AlertCommandRunner::waiting() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

std::size_t AlertCommandRunner::dropped() const {
    std::lock_guard lock(mutex_);
    return dropped_;
}

void AlertCommandRunner::workerLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idle_;
        // The condition is tested before sleeping, so a job queued while this thread was busy is
        // taken without another notification.
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        --idle_;
        if (stopping_) return;
        const Job job = std::move(queue_.front());
        queue_.pop_front();
        // Once the queue has drained, a new flood is worth a warning of its own.
        if (queue_.empty()) overflowWarned_ = false;
        lock.unlock();
        run(job);
        lock.lock();
    }
}

void AlertCommandRunner::run(const Job& job) {
    int errorPipe[2];
    // O_CLOEXEC keeps both ends out of children that other workers start at the same time. The
    // copy made by dup2 below loses the flag, so the command does keep its error output.
    if (::pipe2(errorPipe, O_CLOEXEC) != 0) {
        log(LogLevel::Error, "alert command for %s could not be started: %s", job.label.c_str(), std::strerror(errno));
        return;
    }
    FileDescriptor readEnd(errorPipe[0]);
    FileDescriptor writeEnd(errorPipe[1]);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), STDERR_FILENO);

    // A group of its own, so that a command killed for its time takes its children
    // along; the signal handling the program set up is not passed on.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t signals;
    sigemptyset(&signals);
    // The set is still empty here, so the child starts with no signal blocked; it is then filled
    // with the signals to be reset to their default action.
    posix_spawnattr_setsigmask(&attributes, &signals);
    for (const int number : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGCHLD, SIGUSR1, SIGUSR2})
        sigaddset(&signals, number);
    posix_spawnattr_setsigdefault(&attributes, &signals);

    std::vector<std::string> environment = childEnvironment(job.environment);
    std::vector<char*> environmentPointers;
    // These pointers refer into the strings of environment, which must stay unchanged until
    // posix_spawn returns.
    for (std::string& entry : environment) environmentPointers.push_back(entry.data());
    environmentPointers.push_back(nullptr);
    std::string shell = "/bin/sh", option = "-c", command = job.command;
    char* arguments[] = {shell.data(), option.data(), command.data(), nullptr};

    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, shell.c_str(), &actions, &attributes, arguments, environmentPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // As long as this process held a write end of its own, the read end would never report the end
    // of the output.
    writeEnd.reset();
    if (spawned != 0) {
        // posix_spawn returns its error number instead of setting errno.
        log(LogLevel::Error, "alert command for %s could not be started: %s", job.label.c_str(), std::strerror(spawned));
        return;
    }
    {
        std::lock_guard lock(mutex_);
        // The child leads its own group, so its pid is also the group's number and the negated
        // value signals the whole group.
        runningGroups_.insert(pid);
        if (stopping_) ::kill(-pid, SIGKILL);
    }

    // A pidfd becomes readable when the process exits, which lets one poll wait for the exit, the
    // output and the deadline. Where the call fails, the descriptor is -1.
    FileDescriptor exitWatch(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
    const auto deadline = std::chrono::steady_clock::now() + limits_.timeLimit;
    FirstLine firstLine;
    bool outputOpen = true;
    bool killed = false;
    for (bool exited = false; !exited;) {
        if (!killed && millisecondsUntil(deadline) == 0) {
            ::kill(-pid, SIGKILL);
            killed = true;
        }
        // poll ignores negative descriptors, so an output that has ended no longer wakes the loop.
        pollfd watched[2] = {{exitWatch.get(), POLLIN, 0}, {outputOpen ? readEnd.get() : -1, POLLIN, 0}};
        // Without an exit watch, the end of the error output stands for the exit.
        if (exitWatch.get() < 0 && !outputOpen) break;
        // After the kill the time left is 0, which would make the loop spin until the exit shows;
        // it waits up to a second per round instead.
        const int ready = ::poll(watched, 2, killed ? 1000 : millisecondsUntil(deadline));
        if (ready < 0 && errno != EINTR) break;
        if (watched[1].revents != 0) outputOpen = firstLine.readFrom(readEnd.get());
        if (watched[0].revents != 0) exited = true;
    }
    // What the command wrote just before it ended, unless a child of it holds the output open.
    for (pollfd pending{readEnd.get(), POLLIN, 0}; outputOpen && ::poll(&pending, 1, 0) > 0;)
        outputOpen = firstLine.readFrom(readEnd.get());

    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    {
        std::lock_guard lock(mutex_);
        runningGroups_.erase(pid);
    }

    const char* separator = firstLine.text.empty() ? "" : ": ";
    // Tested first, since a command killed for its time usually also reports a signal.
    if (killed) {
        log(LogLevel::Warn, "alert command for %s was killed after %lld s%s%s", job.label.c_str(),
            static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(limits_.timeLimit).count()),
            separator, firstLine.text.c_str());
    } else if (WIFSIGNALED(status)) {
        log(LogLevel::Warn, "alert command for %s was ended by signal %d%s%s", job.label.c_str(), WTERMSIG(status),
            separator, firstLine.text.c_str());
    } else {
        const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        log(code == 0 ? LogLevel::Info : LogLevel::Warn, "alert command for %s ended with exit status %d%s%s",
            job.label.c_str(), code, separator, firstLine.text.c_str());
    }
}
