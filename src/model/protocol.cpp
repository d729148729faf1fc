/*
 * Maps protocols and probe statuses to their fixed words, and protocol words back to values.
 */
#include "model/protocol.h"

#include <stdexcept>

const char* protocolName(Protocol protocol) {
    switch (protocol) {
        case Protocol::ICMP: return "ICMP";
        case Protocol::TCP: return "TCP";
        case Protocol::UDP: return "UDP";
        case Protocol::HTTP: return "HTTP";
        case Protocol::HTTPS: return "HTTPS";
    }
    // Reached only by a value outside the enumerators, such as one cast from a number.
    return "Unknown";
}

const char* statusWord(ProbeStatus status) {
    switch (status) {
        case ProbeStatus::Available: return "available";
        case ProbeStatus::Timeout: return "timeout";
        case ProbeStatus::Refused: return "refused";
        case ProbeStatus::Error: return "error";
    }
    return "error";
}

Protocol parseProtocol(const std::string& text) {
    // Compares with protocolName's own words, so both directions agree; case matters, and "tcp"
    // throws.
    for (Protocol p : {Protocol::ICMP, Protocol::TCP, Protocol::UDP, Protocol::HTTP, Protocol::HTTPS}) {
        if (text == protocolName(p)) return p;
    }
    throw std::invalid_argument("Invalid protocol string: " + text);
}
