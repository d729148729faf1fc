#pragma once

#include <cstdint>
#include <string>

#include "probing/sensor.h"

class TlsClientContext;

// GET / over plain TCP, classified by the status code of the answer and the
// status the service is expected to answer with (classifyHttpCode). The connect
// waits up to `timeoutMs`, every later send or receive as well, and the whole probe
// ends within twice `timeoutMs` of the connect's start.
ProbeResult probeHttpOverTcp(const ProbeHost& host, std::uint16_t port, std::int32_t expectedStatus, int timeoutMs);

// The same over TLS, with the server's certificate checked against `tls`'s trust
// store and against the probed host name or address. The server name indication
// carries the name, or an IPv4 literal as given; an IPv6 literal sends none. Without a context the
// result is an error.
ProbeResult probeHttpOverTls(const TlsClientContext* tls, const ProbeHost& host, std::uint16_t port,
                             std::int32_t expectedStatus, int timeoutMs);
