/*
 * Uses up the process's file descriptors, then checks that TCP, UDP and HTTP probes report the
 * socket failure as an Error result while the log gets one line per socket type.
 */
#include <gtest/gtest.h>

#include <vector>

#include "loopback_servers.h"
#include "probing/sensor.h"
#include "support/descriptors_used_up.h"
#include "support/log_capture.h"

namespace {

using testsupport::DescriptorsUsedUp;

TEST(ProbeResources, SocketsThatCannotBeMadeAreLoggedOncePerRunAndEachProbeSaysWhy)
{
    probetest::TcpListener listener;
    const std::unique_ptr<Sensor> sensor = createSensor();
    testsupport::LogCapture& logs = testsupport::LogCapture::process();
    logs.clear();
    {
        // Lives just for this block, after the listener and sensor exist, so that they get their
        // own descriptors first.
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
    // Nine probes fail here, three in each of three rounds, yet two error lines remain: the HTTP
    // probes add none of their own.
    EXPECT_EQ(logs.lines(LogLevel::Error).size(), 2u);
    EXPECT_EQ(sensor->probeTcp("127.0.0.1", listener.port(), 1000).status, ProbeStatus::Available);
}

}  // namespace
