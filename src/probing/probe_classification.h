#pragma once

#include <sys/types.h>

#include <string>

#include "model/protocol.h"

// How a non-blocking connect ended.
struct ConnectOutcome {
    enum class Kind {
        Connected,
        FailedAtOnce,      // connect() itself failed; `error` holds errno
        TimedOut,          // nothing within the time-out
        WaitFailed,        // poll() failed; `error` holds errno
        FailedDuringWait,  // writable with a pending error; `error` holds SO_ERROR
    };
    Kind kind = Kind::FailedAtOnce;
    int error = 0;
};

// TCP and HTTP: refused at once or during the wait is refused, a failed wait too;
// only another immediate error is an error.
ProbeStatus classifyPlainConnect(const ConnectOutcome& outcome);

// HTTPS: only a refusal is refused; every other failure, a time-out included, is an
// error (the connect there is not bounded by the probe's own time-out).
ProbeStatus classifyTlsConnect(const ConnectOutcome& outcome);

// UDP: any datagram (even an empty one) is available; an ICMP port unreachable,
// reported as refused or reset on the connected socket, is refused; the rest is a
// time-out.
ProbeStatus classifyUdpReceive(ssize_t received, int error);

// Why a connect did not succeed, for a person; empty when it did.
std::string describeConnectOutcome(const ConnectOutcome& outcome, int timeoutMs);

// ICMP: the echo could not leave because the system knows no way there.
ProbeStatus classifyIcmpSendError(int error);
