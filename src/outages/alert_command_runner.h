#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Runs the user's alert command through /bin/sh -c, off the caller's thread. What
// the command is about reaches it only as environment variables, never as part of
// the command text. At most `maxRunning` run at once; the rest wait in a queue that
// drops its oldest entries beyond `queueCapacity`; each is killed, with the children
// it started, after `timeLimit`. The exit status and the first line of the error
// output go to the log.
class AlertCommandRunner {
public:
    struct Limits {
        unsigned maxRunning = 4;
        std::size_t queueCapacity = 100;
        std::chrono::milliseconds timeLimit{30000};
    };
    using Environment = std::vector<std::pair<std::string, std::string>>;

    AlertCommandRunner();
    explicit AlertCommandRunner(Limits limits);
    // Drops what waits and kills what runs.
    ~AlertCommandRunner();
    AlertCommandRunner(const AlertCommandRunner&) = delete;
    AlertCommandRunner& operator=(const AlertCommandRunner&) = delete;

    // `label` names the run in the log; `environment` is added to the program's own.
    void submit(std::string command, Environment environment, std::string label);

    std::size_t waiting() const;
    std::size_t dropped() const;

private:
    struct Job {
        std::string command;
        Environment environment;
        std::string label;
    };

    void workerLoop();
    void run(const Job& job);

    const Limits limits_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    std::vector<std::thread> workers_;
    std::set<pid_t> runningGroups_;
    unsigned idle_ = 0;
    std::size_t dropped_ = 0;
    bool overflowWarned_ = false;
    bool stopping_ = false;
};
