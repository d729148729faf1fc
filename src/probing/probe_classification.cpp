/*
 * Maps the ways a connect, a UDP receive or an ICMP send can end to a ProbeStatus, and a connect
 * outcome to a readable text. The functions keep no state and work on the error numbers they are
 * given, so the caller has to save errno in time.
 */
#include "probing/probe_classification.h"

#include <cerrno>
#include <cstring>

ProbeStatus classifyPlainConnect(const ConnectOutcome& outcome)
{
    switch (outcome.kind) {
        case ConnectOutcome::Kind::Connected: return ProbeStatus::Available;
        case ConnectOutcome::Kind::TimedOut: return ProbeStatus::Timeout;
        case ConnectOutcome::Kind::WaitFailed:
        // Any failure during the wait is Refused here, so EHOSTUNREACH is Refused if it comes late
        // and Error if connect reports it at once.
        case ConnectOutcome::Kind::FailedDuringWait: return ProbeStatus::Refused;
        case ConnectOutcome::Kind::FailedAtOnce:
            return outcome.error == ECONNREFUSED ? ProbeStatus::Refused : ProbeStatus::Error;
    }
    return ProbeStatus::Error;
}

ProbeStatus classifyTlsConnect(const ConnectOutcome& outcome)
{
    switch (outcome.kind) {
        case ConnectOutcome::Kind::Connected: return ProbeStatus::Available;
        case ConnectOutcome::Kind::FailedAtOnce:
        case ConnectOutcome::Kind::FailedDuringWait:
            return outcome.error == ECONNREFUSED ? ProbeStatus::Refused : ProbeStatus::Error;
        // Unlike in classifyPlainConnect, a time-out is an Error here.
        case ConnectOutcome::Kind::TimedOut:
        case ConnectOutcome::Kind::WaitFailed: return ProbeStatus::Error;
    }
    return ProbeStatus::Error;
}

ProbeStatus classifyUdpReceive(ssize_t received, int error)
{
    // The error number counts for a failed receive alone, so an old errno does not matter after a
    // success.
    if (received >= 0) return ProbeStatus::Available;
    if (error == ECONNREFUSED || error == ECONNRESET) return ProbeStatus::Refused;
    return ProbeStatus::Timeout;
}

ProbeStatus classifyIcmpSendError(int error)
{
    // No route to the host or network is treated like silence, as if the echo had gone unanswered.
    return error == EHOSTUNREACH || error == ENETUNREACH ? ProbeStatus::Timeout : ProbeStatus::Error;
}

std::string describeConnectOutcome(const ConnectOutcome& outcome, int timeoutMs)
{
    switch (outcome.kind) {
        case ConnectOutcome::Kind::Connected: return {};
        case ConnectOutcome::Kind::TimedOut:
            return "the connection was not answered within " + std::to_string(timeoutMs) + " ms";
        case ConnectOutcome::Kind::WaitFailed:
            return std::string("waiting for the connection failed: ") + std::strerror(outcome.error);
        case ConnectOutcome::Kind::FailedAtOnce:
        case ConnectOutcome::Kind::FailedDuringWait:
            return std::string("the connection failed: ") + std::strerror(outcome.error);
    }
    return {};
}
