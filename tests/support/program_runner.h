#pragma once

// Starts the real program on a home folder of its own and watches what it does.
// Header-only so that any test executable can use it.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// A temporary folder removed when the object goes.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "skerrywatch-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A fresh HOME with the XDG folders inside it.
class TestHome {
public:
    TestHome() {
        std::filesystem::create_directories(configDir());
        std::filesystem::create_directories(dataHome());
        std::filesystem::create_directories(cacheDir());
    }
    std::filesystem::path home() const { return dir_.path(); }
    std::filesystem::path configDir() const { return home() / ".config"; }
    std::filesystem::path dataHome() const { return home() / ".local" / "share"; }
    std::filesystem::path cacheDir() const { return home() / ".cache"; }
    std::filesystem::path settingsFile() const { return configDir() / "skerrywatch.conf"; }
    std::filesystem::path dataDir() const { return dataHome() / "skerrywatch"; }
    std::filesystem::path databaseFile() const { return dataDir() / "skerrywatch.db"; }
    std::filesystem::path logFile() const { return cacheDir() / "skerrywatch.log"; }

    std::vector<std::string> environment() const {
        return {"HOME=" + home().string(), "XDG_CONFIG_HOME=" + configDir().string(),
                "XDG_DATA_HOME=" + dataHome().string(), "XDG_CACHE_HOME=" + cacheDir().string()};
    }

private:
    TempDir dir_;
};

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Runs a shell command and returns what it printed on standard output.
inline std::string commandOutput(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

// Polls `condition` every 50 ms until it holds or `timeout` passes.
template <typename Condition>
bool waitUntil(Condition condition, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return condition();
}

// How long a started program may take for a step before a test gives up on it. Only
// a hang should ever reach it: on a machine busy with the whole suite a start that
// takes a fraction of a second when idle can take many seconds.
inline constexpr std::chrono::milliseconds kProgramStepBound = std::chrono::seconds(60);

// One running copy of the program.
class ProgramRunner {
public:
    explicit ProgramRunner(const TestHome& home, std::string executable = SW_BINARY_DIR "/skerrywatch")
        : home_(home), executable_(std::move(executable)) {}
    ~ProgramRunner() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    ProgramRunner(const ProgramRunner&) = delete;
    ProgramRunner& operator=(const ProgramRunner&) = delete;

    // Programs that start the executable in turn, each replacing itself with the next
    // (such as "ip netns exec NAME env DISPLAY=:5"), so the process stays the program's.
    void setLauncher(std::vector<std::string> launcher) { launcher_ = std::move(launcher); }
    // What follows the executable on its command line.
    void setArguments(std::vector<std::string> arguments) { arguments_ = std::move(arguments); }

    // Starts the program; its standard output and error go to `outputFile()`.
    bool start(const std::string& outputName = "program-output.txt") {
        output_ = home_.home() / outputName;
        exitStatus_.reset();
        std::vector<std::string> env = home_.environment();
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            const auto key = entry.substr(0, entry.find('='));
            if (key != "HOME" && key.rfind("XDG_", 0) != 0) env.push_back(entry);
        }
        pid_ = ::fork();
        if (pid_ < 0) return false;
        if (pid_ == 0) {
            const int fd = ::open(output_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd >= 0) {
                ::dup2(fd, 1);
                ::dup2(fd, 2);
            }
            std::vector<char*> envp;
            for (auto& e : env) envp.push_back(e.data());
            envp.push_back(nullptr);
            std::vector<std::string> command = launcher_;
            command.push_back(executable_);
            command.insert(command.end(), arguments_.begin(), arguments_.end());
            std::vector<char*> argv;
            for (auto& part : command) argv.push_back(part.data());
            argv.push_back(nullptr);
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        return true;
    }

    pid_t pid() const { return pid_; }
    const std::filesystem::path& outputFile() const { return output_; }

    // A program that has ended writes no more: the wait ends with it, not at the bound.
    bool waitForLog(const std::string& text, std::chrono::milliseconds timeout = kProgramStepBound) {
        const auto logged = [&] { return readFile(home_.logFile()).find(text) != std::string::npos; };
        return waitUntil([&] { return logged() || ended(); }, timeout) && logged();
    }

    // Visible X windows that belong to the process.
    std::vector<std::string> visibleWindows() const {
        std::istringstream ids(commandOutput("timeout 5 xdotool search --onlyvisible --pid " +
                                             std::to_string(pid_) + " 2>/dev/null"));
        std::vector<std::string> windows;
        for (std::string id; std::getline(ids, id);)
            if (!id.empty()) windows.push_back(id);
        return windows;
    }

    bool waitForWindow(std::chrono::milliseconds timeout = kProgramStepBound) {
        return waitUntil([&] { return !visibleWindows().empty() || ended(); }, timeout) && pid_ > 0;
    }

    // The exit status once the process has ended within `timeout`.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout = kProgramStepBound) {
        waitUntil([&] { return ended(); }, timeout);
        return exitStatus_;
    }

    // Asks the program to quit as a logout would (or with another signal), and waits for it.
    std::optional<int> terminate(std::chrono::milliseconds timeout = kProgramStepBound, int signalNumber = SIGTERM) {
        if (pid_ <= 0) return exitStatus_;
        ::kill(pid_, signalNumber);
        return waitForExit(timeout);
    }

private:
    // True once the process has ended (or never started); its status is kept.
    bool ended() {
        if (pid_ <= 0) return true;
        int raw = 0;
        if (::waitpid(pid_, &raw, WNOHANG) != pid_) return false;
        exitStatus_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        pid_ = -1;
        return true;
    }

    const TestHome& home_;
    std::string executable_;
    std::vector<std::string> launcher_;
    std::vector<std::string> arguments_;
    std::filesystem::path output_;
    pid_t pid_ = -1;
    std::optional<int> exitStatus_;
};

}  // namespace testsupport
