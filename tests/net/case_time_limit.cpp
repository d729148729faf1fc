// Linked into the probe test programs: a case that has not ended within its bound ends
// the run with its name. A probe called on the test thread that never returns would
// otherwise be seen only at ctest's time-out, many minutes later.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace {

constexpr std::chrono::seconds kCaseBound{120};

class CaseTimeLimit : public ::testing::EmptyTestEventListener {
public:
    CaseTimeLimit() : watch_([this] { watch(); }) {}
    ~CaseTimeLimit() override {
        {
            std::lock_guard lock(mutex_);
            ending_ = true;
        }
        changed_.notify_one();
        watch_.join();
    }

    void OnTestStart(const ::testing::TestInfo& info) override {
        std::lock_guard lock(mutex_);
        name_ = std::string(info.test_suite_name()) + "." + info.name();
        deadline_ = std::chrono::steady_clock::now() + kCaseBound;
        running_ = true;
        changed_.notify_one();
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        std::lock_guard lock(mutex_);
        running_ = false;
        changed_.notify_one();
    }

private:
    void watch() {
        std::unique_lock lock(mutex_);
        while (!ending_) {
            if (!running_) {
                changed_.wait(lock);
            } else if (changed_.wait_until(lock, deadline_) == std::cv_status::timeout && running_ &&
                       std::chrono::steady_clock::now() >= deadline_) {
                std::fprintf(stderr, "%s did not end within %lld s (a probe that never returns?)\n", name_.c_str(),
                             static_cast<long long>(kCaseBound.count()));
                std::fflush(nullptr);
                std::_Exit(1);
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::string name_;
    std::chrono::steady_clock::time_point deadline_{};
    bool running_ = false;
    bool ending_ = false;
    std::thread watch_;
};

}  // namespace

namespace {

// gtest owns the listener from here on and ends it when the program ends.
const bool kRegistered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new CaseTimeLimit);
    return true;
}();

}  // namespace
