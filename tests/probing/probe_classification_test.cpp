/*
 * Fixes how the outcome of a connect, a UDP receive or a failed ICMP send maps to a probe status.
 * Each connect outcome runs through both the plain and the TLS classifier, because the two differ
 * on the same input. The other classifiers work from a byte count and an errno value, or from
 * errno alone, so no socket is needed.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "probing/probe_classification.h"

namespace {

using Kind = ConnectOutcome::Kind;

struct ConnectCase {
    ConnectOutcome outcome;
    ProbeStatus plain;  // TCP and HTTP
    ProbeStatus tls;    // HTTPS
};

class ConnectClassificationTest : public ::testing::TestWithParam<ConnectCase> {};

TEST_P(ConnectClassificationTest, GivesTheStatusOfEachProbe)
{
    const ConnectCase& c = GetParam();
    EXPECT_EQ(classifyPlainConnect(c.outcome), c.plain);
    EXPECT_EQ(classifyTlsConnect(c.outcome), c.tls);
}

// A failure at once is refused for ECONNREFUSED and an error otherwise, in both columns. The
// columns part after waiting: plain calls a time-out Timeout and other failures Refused, while TLS
// keeps Refused for ECONNREFUSED and reports the rest as Error.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, ConnectClassificationTest,
    ::testing::Values(
        ConnectCase{{Kind::Connected, 0}, ProbeStatus::Available, ProbeStatus::Available},
        ConnectCase{{Kind::FailedAtOnce, ECONNREFUSED}, ProbeStatus::Refused, ProbeStatus::Refused},
        ConnectCase{{Kind::FailedAtOnce, ENETUNREACH}, ProbeStatus::Error, ProbeStatus::Error},
        ConnectCase{{Kind::FailedAtOnce, EACCES}, ProbeStatus::Error, ProbeStatus::Error},
        ConnectCase{{Kind::TimedOut, 0}, ProbeStatus::Timeout, ProbeStatus::Error},
        ConnectCase{{Kind::WaitFailed, ENOMEM}, ProbeStatus::Refused, ProbeStatus::Error},
        ConnectCase{{Kind::FailedDuringWait, ECONNREFUSED}, ProbeStatus::Refused, ProbeStatus::Refused},
        ConnectCase{{Kind::FailedDuringWait, EHOSTUNREACH}, ProbeStatus::Refused, ProbeStatus::Error},
        ConnectCase{{Kind::FailedDuringWait, ETIMEDOUT}, ProbeStatus::Refused, ProbeStatus::Error}));

TEST(UdpReceiveClassification, AnyDatagramIsAvailableEvenAnEmptyOne)
{
    // A received size of 0 is an empty datagram, not a closed connection as it would be with TCP.
    EXPECT_EQ(classifyUdpReceive(0, 0), ProbeStatus::Available);
    EXPECT_EQ(classifyUdpReceive(512, 0), ProbeStatus::Available);
}

TEST(UdpReceiveClassification, PortUnreachableIsRefusedAndEverythingElseATimeout)
{
    // UDP has no handshake: a closed port shows up as an ICMP message that the kernel reports on a
    // later call.
    EXPECT_EQ(classifyUdpReceive(-1, ECONNREFUSED), ProbeStatus::Refused);
    EXPECT_EQ(classifyUdpReceive(-1, ECONNRESET), ProbeStatus::Refused);
    for (int error : {EAGAIN, ETIMEDOUT, EHOSTUNREACH, EMSGSIZE, ENETUNREACH})
        EXPECT_EQ(classifyUdpReceive(-1, error), ProbeStatus::Timeout) << error;
}

TEST(IcmpSendErrorClassification, NoRouteCountsAsNoAnswer)
{
    EXPECT_EQ(classifyIcmpSendError(EHOSTUNREACH), ProbeStatus::Timeout);
    EXPECT_EQ(classifyIcmpSendError(ENETUNREACH), ProbeStatus::Timeout);
    EXPECT_EQ(classifyIcmpSendError(EPERM), ProbeStatus::Error);
    EXPECT_EQ(classifyIcmpSendError(ENOBUFS), ProbeStatus::Error);
}

}  // namespace
