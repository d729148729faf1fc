#pragma once

#include <cstdint>
#include <string>

enum class Protocol : std::uint8_t { ICMP = 0, TCP = 1, UDP = 2, HTTP = 3, HTTPS = 4 };

// Stored in the database and summed by its queries, so the numbers are fixed.
enum class ProbeStatus : std::uint8_t { Available = 0, Timeout = 1, Refused = 2, Error = 3 };

// "ICMP", "TCP", "UDP", "HTTP", "HTTPS"; "Unknown" for anything else.
const char* protocolName(Protocol protocol);

// "available", "timeout", "refused", "error": the words scripts and alert commands see.
const char* statusWord(ProbeStatus status);

// The protocol whose text is exactly `text`; throws std::invalid_argument otherwise.
Protocol parseProtocol(const std::string& text);
