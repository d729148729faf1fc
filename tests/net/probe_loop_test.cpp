// The sensor's probe loop and the scheduler on it against thousands of answering and
// silent loopback peers in a network namespace of the test's own (root only).
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>

#include "base/clock.h"
#include "config/app_config.h"
#include "loopback_servers.h"
#include "many_peers.h"
#include "probing/sensor.h"
#include "scheduling/scan_scheduler.h"
#include "storage/database_manager.h"
#include "storage/target_registry.h"
#include "support/log_capture.h"
#include "support/program_runner.h"

namespace {

using namespace std::chrono_literals;
using probetest::ManyPeers;
using probetest::peerAddress;
using Steady = std::chrono::steady_clock;

// Peers are numbered 0 to 1999. Two probes each make 4000 in the first test, and three services
// each make 6000 results in the full pass.
constexpr int kPeers = 2000;
// Odd numbers are silent, so 1000 of the 2000 peers time out, evenly mixed with those that answer.
bool silentPeer(int index) { return index % 2 == 1; }

// Takes the kernel's count, which includes threads started by libraries. The 8 skips "Threads:"
// and stoi skips the white space after it, so a line ending in 5 gives 5; -1 means the line was
// not found.
int processThreads() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
    return -1;
}

// The iteration holds a descriptor of its own, which is counted too. It is there on each call, so
// comparing two counts stays exact.
int openDescriptors() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

// Results as they come from the loop, with the time each arrived.
class Collected {
public:
    // Gives a callback that files its result under index, so results can arrive in any order and
    // still be matched to their probe. The callback keeps a plain pointer to this object, which
    // must outlive the probe. A second result for the same index replaces the first and does not
    // raise the size.
    std::function<void(ProbeResult)> slot(std::size_t index) {
        return [this, index](ProbeResult result) {
            std::lock_guard lock(mutex_);
            results_[index] = {std::move(result), Steady::now()};
            changed_.notify_all();
        };
    }
    // Counts distinct indexes and returns false when the limit passes with fewer. The condition is
    // checked under the lock before waiting, so results that came earlier are not missed.
    bool waitFor(std::size_t count, std::chrono::seconds limit) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [&] { return results_.size() >= count; });
    }
    std::size_t size() {
        std::lock_guard lock(mutex_);
        return results_.size();
    }
    // Returns a copy made under the lock, so the caller can walk it while callbacks may still be
    // adding results.
    std::map<std::size_t, std::pair<ProbeResult, Steady::time_point>> taken() {
        std::lock_guard lock(mutex_);
        return results_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::size_t, std::pair<ProbeResult, Steady::time_point>> results_;
};

class ProbeLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, so the tests use ManyPeers without
        // asking again.
        if (const auto reason = ManyPeers::unavailableReason()) GTEST_SKIP() << *reason;
    }
};

TEST_F(ProbeLoopTest, ThousandsOfPeersAnswerOrTimeOutAtTheirBoundWithoutAThreadEach) {
    ManyPeers::run(kPeers, silentPeer, [] {
        // Bound to the wildcard address, so this one listener can answer for all the peers that
        // are not silent.
        const probetest::TcpListener listener("0.0.0.0", 4096);
        const probetest::WildcardUdpResponder udp(ManyPeers::kUdpPort);
        ASSERT_TRUE(udp.ready());
        const std::unique_ptr<Sensor> sensor = createSensor();
        ASSERT_TRUE(sensor->runsWithoutThread(Protocol::TCP));
        ASSERT_TRUE(sensor->runsWithoutThread(Protocol::UDP));
        EXPECT_FALSE(sensor->runsWithoutThread(Protocol::HTTP)) << "web probes keep their threads";

        constexpr std::int32_t kTimeoutMs = 1500;
        // Read after the servers and the sensor exist, so the later comparison covers the threads
        // that starting the probes adds.
        const int threadsBefore = processThreads();
        Collected collected;
        std::vector<Steady::time_point> started;
        for (int i = 0; i < kPeers; ++i) {
            for (const auto& [protocol, port] : {std::pair{Protocol::TCP, listener.port()},
                                                 std::pair{Protocol::UDP, ManyPeers::kUdpPort}}) {
                // Stamped before the start, so the measured wait is never shorter than the real
                // one and the lower bound holds. The position in this vector is also the slot
                // index: peer 3 has 6 for TCP and 7 for UDP, which the checks undo with index / 2
                // and index % 2.
                started.push_back(Steady::now());
                ASSERT_TRUE(sensor->startProbe({protocol, ProbeHost(peerAddress(i)), port, kTimeoutMs},
                                               collected.slot(started.size() - 1)));
            }
        }
        EXPECT_LE(processThreads(), threadsBefore + 1) << "one loop thread for all the probes";
        ASSERT_TRUE(collected.waitFor(started.size(), 30s)) << collected.size() << " of " << started.size();

        for (const auto& [index, entry] : collected.taken()) {
            const int peer = static_cast<int>(index / 2);
            const ProbeResult& result = entry.first;
            if (!silentPeer(peer)) {
                EXPECT_EQ(result.status, ProbeStatus::Available) << peerAddress(peer) << " " << index % 2 << " " << result.reason;
                EXPECT_GE(result.latencyMs, 0);
                continue;
            }
            EXPECT_EQ(result.status, ProbeStatus::Timeout) << peerAddress(peer);
            EXPECT_EQ(result.latencyMs, -1);
            // Never before its time-out, and not long after it however many end at once.
            const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(entry.second - started[index]);
            // The accepted window is 1500 to 4500 ms. The wide upper margin allows for the 2000
            // probes to silent peers, whose time-outs fall due close together.
            EXPECT_GE(waited.count(), kTimeoutMs) << peerAddress(peer);
            EXPECT_LE(waited.count(), kTimeoutMs + 3000) << peerAddress(peer);
        }
    });
}

TEST_F(ProbeLoopTest, EveryProtocolOnTheLoopClassifiesBothFamiliesAsTheBlockingProbes) {
    // No peers are asked for here; the test uses the namespace with its plain loopback addresses.
    ManyPeers::run(0, [](int) { return false; }, [] {
        const std::unique_ptr<Sensor> sensor = createSensor();
        for (const std::string address : {"127.0.0.1", "::1"}) {
            const probetest::TcpListener listener(address);
            const probetest::ClosedTcpPort closed(address);
            const probetest::UdpResponder udp(address, false, "pong");
            // No server is started on this port. The kernel answers a datagram to an unbound local
            // port with an ICMP port unreachable message, so the probe ends as refused and not as
            // a time-out.
            const std::uint16_t silentUdp = probetest::freeUdpPort(address);
            struct Case {
                Protocol protocol;
                std::uint16_t port;
                ProbeStatus expected;
            };
            const Case cases[] = {{Protocol::TCP, listener.port(), ProbeStatus::Available},
                                  {Protocol::TCP, closed.port(), ProbeStatus::Refused},
                                  {Protocol::UDP, udp.port(), ProbeStatus::Available},
                                  {Protocol::UDP, silentUdp, ProbeStatus::Refused},
                                  {Protocol::ICMP, 0, ProbeStatus::Available}};
            Collected collected;
            // All five cases are started before any is waited for, so they are in progress on the
            // loop together.
            for (std::size_t i = 0; i < std::size(cases); ++i)
                ASSERT_TRUE(sensor->startProbe({cases[i].protocol, ProbeHost(address), cases[i].port, 2000},
                                               collected.slot(i)));
            ASSERT_TRUE(collected.waitFor(std::size(cases), 10s)) << address;
            const auto taken = collected.taken();
            for (std::size_t i = 0; i < std::size(cases); ++i) {
                const ProbeResult& result = taken.at(i).first;
                EXPECT_EQ(result.status, cases[i].expected) << address << " case " << i << ": " << result.reason;
                // Repeats the case with the matching blocking call, UDP being the last branch.
                // Just the status is compared, since latency and wording may differ between two
                // runs.
                const ProbeResult blocking =
                    cases[i].protocol == Protocol::ICMP  ? sensor->probeIcmp(ProbeHost(address), 2000)
                    : cases[i].protocol == Protocol::TCP ? sensor->probeTcp(ProbeHost(address), cases[i].port, 2000)
                                                         : sensor->probeUdp(ProbeHost(address), cases[i].port, 2000);
                EXPECT_EQ(result.status, blocking.status) << address << " case " << i;
            }
        }
        // A name the resolver does not know ends at once, without the loop.
        Collected unknown;
        // The .invalid domain is reserved and never resolves, so the outcome does not depend on a
        // network. startProbe still returns true, and the failure arrives through the callback.
        ASSERT_TRUE(sensor->startProbe({Protocol::TCP, ProbeHost("no-such-host.invalid"), 80, 2000}, unknown.slot(0)));
        ASSERT_TRUE(unknown.waitFor(1, 10s));
        EXPECT_EQ(unknown.taken().at(0).first.status, ProbeStatus::Error);
    });
}

TEST_F(ProbeLoopTest, InterruptingAFullLoopReturnsAtOnceAndEndsEveryProbe) {
    // With each peer silent and time-outs of 60 seconds, no probe is due to end by itself within
    // the test, so it is the interrupt that ends them.
    ManyPeers::run(kPeers, [](int) { return true; }, [] {
        const std::unique_ptr<Sensor> sensor = createSensor();
        const int descriptorsBefore = openDescriptors();
        Collected collected;
        for (int i = 0; i < kPeers; ++i)
            ASSERT_TRUE(sensor->startProbe({Protocol::TCP, ProbeHost(peerAddress(i)), ManyPeers::kTcpPort, 60000},
                                           collected.slot(static_cast<std::size_t>(i))));
        // One socket for each probe would add 2000 descriptors; the check asks for 1000, which
        // leaves room for some not being open at this moment.
        EXPECT_GE(openDescriptors(), descriptorsBefore + kPeers / 2) << "the probes hold their sockets";

        const auto before = Steady::now();
        // Has to return after the callbacks have run and the sockets are closed: the checks below
        // read both counts at once, without waiting.
        sensor->interruptProbes();
        EXPECT_LT(Steady::now() - before, 1s) << "the stop waits for none of the time-outs";
        EXPECT_LE(openDescriptors(), descriptorsBefore) << "every socket closed";
        EXPECT_EQ(collected.size(), static_cast<std::size_t>(kPeers)) << "every probe ended by the time it returned";

        // While interrupted a new probe ends at once; after resuming probes wait again.
        Collected later;
        EXPECT_TRUE(sensor->startProbe({Protocol::TCP, ProbeHost(peerAddress(0)), ManyPeers::kTcpPort, 60000},
                                       later.slot(0)));
        // Read without a wait, so the callback must already have run when startProbe returned.
        EXPECT_EQ(later.size(), 1u);
        sensor->resumeProbes();
        const auto resumed = Steady::now();
        ASSERT_TRUE(sensor->startProbe({Protocol::TCP, ProbeHost(peerAddress(1)), ManyPeers::kTcpPort, 300},
                                       later.slot(1)));
        ASSERT_TRUE(later.waitFor(2, 10s));
        EXPECT_EQ(later.taken().at(1).first.status, ProbeStatus::Timeout);
        // The clock was read before the start, so a probe that truly waited has used its full 300
        // ms. One still cut short by the interrupt would come back sooner.
        EXPECT_GE(Steady::now() - resumed, 300ms);
    });
}

// The real sensor, counting for every host the probes it has running.
class CountingSensor : public Sensor {
public:
    explicit CountingSensor(std::shared_ptr<Sensor> inner) : inner_(std::move(inner)) {}

    // The blocking probes are passed on uncounted; mostAtOnce_ covers probes begun with
    // startProbe.
    ProbeResult probeIcmp(const ProbeHost& host, std::int32_t timeoutMs) override { return inner_->probeIcmp(host, timeoutMs); }
    ProbeResult probeTcp(const ProbeHost& host, std::uint16_t port, std::int32_t timeoutMs) override {
        return inner_->probeTcp(host, port, timeoutMs);
    }
    ProbeResult probeUdp(const ProbeHost& host, std::uint16_t port, std::int32_t timeoutMs) override {
        return inner_->probeUdp(host, port, timeoutMs);
    }
    ProbeResult probeHttp(const ProbeHost& host, std::uint16_t port, std::int32_t expected, std::int32_t timeoutMs) override {
        return inner_->probeHttp(host, port, expected, timeoutMs);
    }
    ProbeResult probeHttps(const ProbeHost& host, std::uint16_t port, std::int32_t expected, std::int32_t timeoutMs) override {
        return inner_->probeHttps(host, port, expected, timeoutMs);
    }
    bool runsWithoutThread(Protocol protocol) const override { return inner_->runsWithoutThread(protocol); }
    bool startProbe(const ProbeTask& request, std::function<void(ProbeResult)> done) override {
        // Copied because request is a reference, while the callback that needs the name can run
        // long after this call has returned.
        const std::string host = request.host.name;
        {
            std::lock_guard lock(mutex_);
            const int running = ++running_[host];
            // A single peak for all hosts is enough: a value of 1 means that no host ever had two
            // probes running.
            mostAtOnce_ = std::max(mostAtOnce_, running);
        }
        // The count is already raised and the lock released here, since the inner sensor may call
        // back before startProbe returns. The callback holds this, so the wrapper must outlive its
        // probes.
        return inner_->startProbe(request, [this, host, done = std::move(done)](ProbeResult result) {
            {
                std::lock_guard lock(mutex_);
                // Lowered before done is called, because done may lead to the next probe of the
                // same host, which would otherwise be counted as a second one at the same time.
                // The lock is dropped first too, as a nested startProbe takes the same mutex,
                // which is not recursive.
                --running_[host];
            }
            done(std::move(result));
        });
    }
    void interruptProbes() override { inner_->interruptProbes(); }
    void resumeProbes() override { inner_->resumeProbes(); }

    int mostAtOnceForOneHost() {
        std::lock_guard lock(mutex_);
        return mostAtOnce_;
    }

private:
    std::shared_ptr<Sensor> inner_;
    std::mutex mutex_;
    std::map<std::string, int> running_;
    int mostAtOnce_ = 0;
};

// Puts a scheduler with a real database and registry on top of the counting sensor. The fixture
// owns all that the scheduler uses, and each test keeps the scheduler in a local variable, so it
// is gone before these members are.
class LoopScheduler : public ProbeLoopTest {
protected:
    // Copies openPort and closedPort into the targets, so a test has to set them before the call.
    // The checks are EXPECT because the ASSERT macros cannot be used in a function that returns a
    // value.
    std::unique_ptr<ScanScheduler> makeScheduler(int hosts) {
        EXPECT_TRUE(database->open((dir.path() / "skerrywatch.db").string()));
        EXPECT_TRUE(database->migrate());
        // The full-pass test wants exactly three results per host, so a second pass must not begin
        // while it is still collecting.
        config->setScanPeriod(600);
        registry.load(database);
        for (int i = 0; i < hosts; ++i) {
            Target target;
            target.hostname = peerAddress(i);
            target.services = {Service("open", Protocol::TCP, openPort),
                               Service("udp", Protocol::UDP, ManyPeers::kUdpPort),
                               Service("closed", Protocol::TCP, closedPort)};
            registry.addTarget(target);
        }
        ScanScheduler::Seams seams;
        seams.registry = &registry;
        // Hands out the same counting sensor at each call, so its peak covers all the probes of
        // the scheduler.
        seams.makeSensor = [this] { return sensor; };
        // Four workers for 2000 hosts: the pass can have many probes waiting at once only if a
        // waiting probe holds no worker.
        seams.workerCount = 4;
        return std::make_unique<ScanScheduler>(config, database, nullptr, std::move(seams));
    }

    // Declared first because the initialiser of config uses its path, and therefore destroyed
    // last, after the members that work in the folder.
    testsupport::TempDir dir;
    std::shared_ptr<AppConfig> config = std::make_shared<AppConfig>((dir.path() / "skerrywatch.conf").string());
    std::shared_ptr<DatabaseManager> database = std::make_shared<DatabaseManager>();
    TargetRegistry registry;
    std::shared_ptr<CountingSensor> sensor = std::make_shared<CountingSensor>(std::shared_ptr<Sensor>(createSensor()));
    // Enough for a test whose peers are all silent; the full pass replaces both with the ports its
    // own servers hold.
    std::uint16_t openPort = ManyPeers::kTcpPort;
    std::uint16_t closedPort = ManyPeers::kTcpPort + 2;
};

TEST_F(LoopScheduler, AFullPassRunsOneProbePerHostAtATimeOnAFewThreads) {
    ManyPeers::run(kPeers, silentPeer, [this] {
        const probetest::TcpListener listener("0.0.0.0", 4096);
        openPort = listener.port();
        const probetest::ClosedTcpPort closed("0.0.0.0");
        closedPort = closed.port();
        const probetest::WildcardUdpResponder udp(ManyPeers::kUdpPort);
        ASSERT_TRUE(udp.ready());
        std::unique_ptr<ScanScheduler> scheduler = makeScheduler(kPeers);
        scheduler->start();

        std::map<std::string, std::map<std::string, ProbeStatus>> seen;
        int peakThreads = 0;
        const auto deadline = Steady::now() + 60s;
        std::size_t count = 0;
        // Ends at 6000 results or after 60 seconds, so a pass that stalls fails the count below
        // instead of hanging the test.
        while (count < static_cast<std::size_t>(kPeers) * 3 && Steady::now() < deadline) {
            std::this_thread::sleep_for(50ms);
            // Sampled about every 50 ms, so it shows threads that stay rather than very brief
            // ones.
            peakThreads = std::max(peakThreads, processThreads());
            for (const ScanResult& result : scheduler->takeResults()) {
                seen[result.hostname][result.serviceName] = result.status;
                ++count;
            }
        }
        ASSERT_EQ(count, static_cast<std::size_t>(kPeers) * 3);
        EXPECT_EQ(sensor->mostAtOnceForOneHost(), 1) << "one probe per host at a time";
        EXPECT_EQ(scheduler->liveWorkers(), scheduler->workerCount()) << "the pool never grew";
        // A bound far below the 2000 hosts, with room for threads of the test servers and the
        // process besides the four workers.
        EXPECT_LT(peakThreads, 64);
        for (int i = 0; i < kPeers; ++i) {
            const auto& services = seen[peerAddress(i)];
            const ProbeStatus answered = silentPeer(i) ? ProbeStatus::Timeout : ProbeStatus::Available;
            // at() throws when a service has no result, so a duplicate that filled the count in
            // place of a missing result would still be noticed.
            EXPECT_EQ(services.at("open"), answered) << peerAddress(i);
            EXPECT_EQ(services.at("udp"), answered) << peerAddress(i);
            // A silent peer does not even refuse, so its closed port times out like the others; an
            // answering peer refuses the connection.
            EXPECT_EQ(services.at("closed"), silentPeer(i) ? ProbeStatus::Timeout : ProbeStatus::Refused)
                << peerAddress(i);
        }
        scheduler->stop();
    });
}

TEST_F(LoopScheduler, StopDuringAFullLoopReturnsAtOnce) {
    ManyPeers::run(kPeers, [](int) { return true; }, [this] {
        std::unique_ptr<ScanScheduler> scheduler = makeScheduler(kPeers);
        // The log is shared by the process, so lines of earlier tests have to go before the count
        // of exactly one can mean this pass.
        testsupport::LogCapture::process().clear();
        scheduler->start();
        // Every host's first probe waits on its silent peer.
        ASSERT_TRUE(testsupport::waitUntil(
            [&] { return testsupport::LogCapture::process().count("Scan scheduler: scan pass starting") == 1; }, 10s));
        // The log line marks the start of the pass; the half second gives probes time to go out,
        // so that stop meets them still waiting.
        std::this_thread::sleep_for(500ms);
        const auto before = Steady::now();
        scheduler->stop();
        EXPECT_LT(Steady::now() - before, 2s) << "no probe's time-out is waited for";
        // Probes cut short by the stop must leave no results behind, or they could be taken for
        // the state of their hosts.
        EXPECT_TRUE(scheduler->takeResults().empty());
    });
}

}  // namespace
