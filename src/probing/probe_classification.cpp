#include "probing/probe_classification.h"

#include <cerrno>

ProbeStatus classifyPlainConnect(const ConnectOutcome& outcome)
{
    switch (outcome.kind) {
        case ConnectOutcome::Kind::Connected: return ProbeStatus::Available;
        case ConnectOutcome::Kind::TimedOut: return ProbeStatus::Timeout;
        case ConnectOutcome::Kind::WaitFailed:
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
        case ConnectOutcome::Kind::TimedOut:
        case ConnectOutcome::Kind::WaitFailed: return ProbeStatus::Error;
    }
    return ProbeStatus::Error;
}

ProbeStatus classifyUdpReceive(ssize_t received, int error)
{
    if (received >= 0) return ProbeStatus::Available;
    if (error == ECONNREFUSED || error == ECONNRESET) return ProbeStatus::Refused;
    return ProbeStatus::Timeout;
}

ProbeStatus classifyIcmpSendError(int error)
{
    return error == EHOSTUNREACH || error == ENETUNREACH ? ProbeStatus::Timeout : ProbeStatus::Error;
}
