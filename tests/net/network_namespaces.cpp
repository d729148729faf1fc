/*
 * Makes a client and a server network namespace joined by a veth pair, by running the ip command,
 * and runs callables or nft inside them. The constructor records each namespace in created_, the
 * list its own failure path and the destructor use for deletion. Commands go through runProgram,
 * whose false ip() turns into an exception with the command and its output. The methods
 * dereference what findProgram returns, so unavailableReason has to have returned nothing before a
 * pair is made.
 */
#include "network_namespaces.h"

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "support/program_runner.h"

extern char** environ;

namespace probetest {

namespace {

// Keeps the names of several pairs in one process apart; the pid in the same tag does so between
// processes.
std::atomic<int> pairCounter{0};

// Searches fixed folders because posix_spawn, unlike posix_spawnp, does not look through PATH and
// needs the full path. The first executable match wins, so /usr/sbin/ip is taken before /bin/ip.
std::optional<std::string> findProgram(const std::string& name)
{
    for (const char* folder : {"/usr/sbin", "/sbin", "/usr/bin", "/bin"}) {
        const std::filesystem::path candidate = std::filesystem::path(folder) / name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return std::nullopt;
}

}  // namespace

bool runProgram(const std::vector<std::string>& argv, std::string* output)
{
    int pipeFds[2];
    // Both ends close on exec, but the copies made on 1 and 2 do not carry that flag, so the child
    // keeps just its output and error streams.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    std::vector<char*> arguments;
    // The pointers refer to the strings in argv, which outlive the spawn call. argv must hold at
    // least the program path, as argv[0] is read below.
    for (const std::string& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    std::string text;
    char buffer[1024];
    // The parent's write end has to be closed by now, or read would never report the end. Reading
    // everything before waitpid also keeps a program that writes more than the pipe holds from
    // blocking while the parent waits for it.
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    if (output) *output = text;
    // A failed spawn leaves no child, so waitpid must not be reached: given a pid of -1 it would
    // wait for any child of the test process.
    if (spawned != 0) return false;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::optional<std::string> NamespacePair::unavailableReason()
{
    if (!findProgram("ip")) return "network namespace tests need the ip command (iproute2)";
    if (!findProgram("nft")) return "network namespace tests need the nft command (nftables)";
    // Tried once rather than assumed from the user: root in a chroot or a container
    // may be refused too, and the refusal says why.
    static const std::optional<std::string> refusal = []() -> std::optional<std::string> {
        // Namespace names are shared by the whole machine, so the pid keeps trials of test
        // processes running side by side apart.
        const std::string trial = "swprobe-" + std::to_string(::getpid()) + "-trial";
        std::string output;
        if (!runProgram({*findProgram("ip"), "netns", "add", trial}, &output)) {
            while (!output.empty() && output.back() == '\n') output.pop_back();
            return "no network namespace here: " + output;
        }
        runProgram({*findProgram("ip"), "netns", "delete", trial});
        return std::nullopt;
    }();
    return refusal;
}

void NamespacePair::waitForCarrier(const std::string& space, const std::string& link)
{
    // 100 attempts with 50 ms between them give the link about 5 seconds, plus the time the ip
    // calls take, before the throw.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string output;
        if (runProgram({*findProgram("ip"), "-n", space, "-o", "link", "show", "dev", link}, &output) &&
            output.find("LOWER_UP") != std::string::npos && output.find("state UP") != std::string::npos)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    throw std::runtime_error("link " + link + " in " + space + " did not come up");
}

NamespacePair::NamespacePair()
{
    // With pid 4242 the first tag is 4242n0 and the client link is swp4242n0c. Linux allows 15
    // characters in an interface name, so a seven-digit pid leaves three digits for the counter.
    const std::string tag = std::to_string(::getpid()) + "n" + std::to_string(pairCounter++);
    client_ = "swprobe-" + tag + "-client";
    server_ = "swprobe-" + tag + "-server";
    clientLink_ = "swp" + tag + "c";
    serverLink_ = "swp" + tag + "s";
    try {
        for (const std::string* name : {&client_, &server_}) {
            ip({"netns", "add", *name});
            // Recorded after the add succeeded, so that cleanup deletes just what this object
            // made, even if the second add fails.
            created_.push_back(*name);
        }
        ip({"link", "add", clientLink_, "netns", client_, "type", "veth", "peer", "name", serverLink_, "netns",
            server_});
        // A /30 has two host addresses, here .1 and .2, so each end reaches the other directly
        // without a route being added.
        ip({"-n", client_, "addr", "add", std::string(kClientAddress) + "/30", "dev", clientLink_});
        ip({"-n", server_, "addr", "add", std::string(kServerAddress) + "/30", "dev", serverLink_});
        for (const auto& [space, link] : {std::pair{client_, clientLink_}, std::pair{server_, serverLink_}}) {
            ip({"-n", space, "link", "set", "lo", "up"});
            ip({"-n", space, "link", "set", link, "up"});
        }
        // Until the kernel has seen the carrier, the link drops what it is given; a
        // probe sent then would time out for a reason the test is not about.
        for (const auto& [space, link] : {std::pair{client_, clientLink_}, std::pair{server_, serverLink_}})
            waitForCarrier(space, link);
    } catch (...) {
        // The destructor does not run for an object whose constructor threw, so the deletion is
        // repeated here.
        for (const std::string& name : created_) runProgram({*findProgram("ip"), "netns", "delete", name});
        throw;
    }
}

NamespacePair::~NamespacePair()
{
    // Deleting a namespace removes its end of the veth pair, and so the pair.
    for (const std::string& name : created_) runProgram({*findProgram("ip"), "netns", "delete", name});
}

void NamespacePair::ip(const std::vector<std::string>& arguments) const
{
    std::vector<std::string> argv{*findProgram("ip")};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::string output;
    if (!runProgram(argv, &output)) {
        std::string command;
        for (const std::string& part : argv) command += part + " ";
        throw std::runtime_error(command + "failed: " + output);
    }
}

std::vector<std::string> NamespacePair::execIn(const std::string& space)
{
    return {*findProgram("ip"), "netns", "exec", space};
}

void NamespacePair::setClientLinkUp(bool up) const
{
    ip({"-n", client_, "link", "set", clientLink_, up ? "up" : "down"});
    if (up) waitForCarrier(client_, clientLink_);
}

void NamespacePair::addIpv6Addresses() const
{
    ip({"-n", client_, "addr", "add", std::string(kClientAddress6) + "/64", "dev", clientLink_, "nodad"});
    ip({"-n", server_, "addr", "add", std::string(kServerAddress6) + "/64", "dev", serverLink_, "nodad"});
    ip({"-n", client_, "addr", "add", "fe80::1/64", "dev", clientLink_, "nodad"});
    ip({"-n", server_, "addr", "add", std::string(kServerLinkLocal) + "/64", "dev", serverLink_, "nodad"});
}

void NamespacePair::loadServerRules(const std::string& ruleset) const
{
    // A folder of our own: a name guessable in the shared temporary folder could be
    // pre-created or linked elsewhere by another user before root writes to it.
    const testsupport::TempDir folder;
    const std::filesystem::path file = folder.path() / "rules.nft";
    // The temporary stream closes at the end of this statement, so the rules are flushed to the
    // file before nft reads it.
    std::ofstream(file) << ruleset;
    std::string output;
    const bool loaded = runProgram({*findProgram("ip"), "netns", "exec", server_, *findProgram("nft"), "-f", file.string()}, &output);
    if (!loaded) throw std::runtime_error("nft -f failed: " + output);
}

void NamespacePair::setClientSysctl(const std::string& name, const std::string& value) const
{
    // /proc/sys/net shows the settings of the network namespace of the thread that looks it up,
    // hence the detour through inClient.
    inClient([&] {
        std::ofstream file("/proc/sys/net/" + name);
        file << value;
        // The value may reach the kernel only on this flush, so a refused write shows in the
        // stream state after the close, not before it.
        file.close();
        if (!file) throw std::runtime_error("cannot set net/" + name);
    });
}

void NamespacePair::inClient(const std::function<void()>& work) const
{
    inNamespace(client_, work);
}

void NamespacePair::inServer(const std::function<void()>& work) const
{
    inNamespace(server_, work);
}

void NamespacePair::inClientWithHosts(const std::string& hostsFile, const std::function<void()>& work) const
{
    inNamespace(client_, work, hostsFile);
}

// setns and unshare act on the calling thread alone, so a thread made for the call takes the
// change and ends with it, and the caller never has to switch back. Sockets that work opens stay
// in the namespace after the thread is gone.
void NamespacePair::inNamespace(const std::string& name, const std::function<void()>& work,
                                const std::string& hostsFile)
{
    std::exception_ptr failure;
    std::thread thread([&] {
        try {
            // A mount namespace of this thread's own, so the other /etc/hosts is
            // seen by it and its children only.
            if (!hostsFile.empty() &&
                (::unshare(CLONE_FS | CLONE_NEWNS) != 0 ||
                 ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                 ::mount(hostsFile.c_str(), "/etc/hosts", nullptr, MS_BIND, nullptr) != 0))
                throw std::runtime_error("cannot put " + hostsFile + " in place of /etc/hosts");
            const int fd = ::open(("/run/netns/" + name).c_str(), O_RDONLY | O_CLOEXEC);
            const bool entered = fd >= 0 && ::setns(fd, CLONE_NEWNET) == 0;
            if (fd >= 0) ::close(fd);
            if (!entered) throw std::runtime_error("cannot enter namespace " + name);
            work();
        } catch (...) {
            // An exception leaving a thread function would terminate the process, so it is kept
            // here and rethrown on the caller's thread after the join.
            failure = std::current_exception();
        }
    });
    thread.join();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace probetest
