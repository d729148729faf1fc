#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "model/address_family.h"
#include "model/protocol.h"

// One probe as asked for on the command line.
struct ProbeRequest {
    Protocol protocol = Protocol::ICMP;
    std::string host;
    std::uint16_t port = 0;
    std::int32_t expectedStatus = 200;
    std::int32_t timeoutMs = 5000;
    AddressFamily family = AddressFamily::Automatic;  // -4, -6
};

struct HelpRequested {};
struct AdaptersRequested {};

// A probe, a request for help or for the adapter list, or the reason the command line is wrong.
using ParsedCommandLine = std::variant<ProbeRequest, HelpRequested, AdaptersRequested, std::string>;

ParsedCommandLine parseProbeCommandLine(int argc, const char* const argv[]);

std::string probeUsage(const char* programName);
