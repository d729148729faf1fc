#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <vector>

#include "loopback_servers.h"
#include "probing/sensor.h"
#include "support/log_capture.h"

namespace {

// Takes every free file descriptor of the process for the object's life.
class DescriptorsUsedUp {
public:
    DescriptorsUsedUp()
    {
        ::getrlimit(RLIMIT_NOFILE, &saved_);
        rlimit low = saved_;
        low.rlim_cur = std::min<rlim_t>(saved_.rlim_cur, 4096);
        ::setrlimit(RLIMIT_NOFILE, &low);
        for (int fd; (fd = ::dup(0)) >= 0;) taken_.push_back(fd);
    }
    ~DescriptorsUsedUp()
    {
        for (int fd : taken_) ::close(fd);
        ::setrlimit(RLIMIT_NOFILE, &saved_);
    }
    DescriptorsUsedUp(const DescriptorsUsedUp&) = delete;
    DescriptorsUsedUp& operator=(const DescriptorsUsedUp&) = delete;

private:
    rlimit saved_{};
    std::vector<int> taken_;
};

TEST(ProbeResources, SocketsThatCannotBeMadeAreLoggedOncePerRunAndEachProbeSaysWhy)
{
    probetest::TcpListener listener;
    const std::unique_ptr<Sensor> sensor = createSensor();
    testsupport::LogCapture& logs = testsupport::LogCapture::process();
    logs.clear();
    {
        const DescriptorsUsedUp exhausted;
        for (int round = 0; round < 3; ++round) {
            for (const ProbeResult& result :
                 {sensor->probeTcp("127.0.0.1", listener.port(), 300), sensor->probeUdp("127.0.0.1", 9, 300),
                  sensor->probeHttp("127.0.0.1", listener.port(), 200, 300)}) {
                EXPECT_EQ(result.status, ProbeStatus::Error);
                EXPECT_NE(result.reason.find("socket: Too many open files"), std::string::npos) << result.reason;
            }
        }
    }
    EXPECT_EQ(logs.count("[ERROR] Could not open a TCP socket: Too many open files"), 1u);
    EXPECT_EQ(logs.count("[ERROR] Could not open a UDP socket: Too many open files"), 1u);
    EXPECT_EQ(logs.lines(LogLevel::Error).size(), 2u);
    EXPECT_EQ(sensor->probeTcp("127.0.0.1", listener.port(), 1000).status, ProbeStatus::Available);
}

}  // namespace
