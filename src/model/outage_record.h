#pragma once

#include <cstdint>
#include <string>

#include "model/protocol.h"

// One outage of one service of one host, as the outage table keeps it.
struct OutageRecord {
    std::int64_t id = 0;  // the table's row; 0 before it is stored
    std::string hostname;
    std::string serviceName;
    Protocol protocol = Protocol::ICMP;
    std::uint16_t port = 0;
    std::int64_t startedAt = 0;  // scan time of the first failed check, Unix seconds
    std::int64_t endedAt = 0;    // scan time of the first available result; 0 while ongoing
    std::int64_t failedChecks = 0;
    ProbeStatus status = ProbeStatus::Timeout;  // the first failure's
    std::string reason;                         // the first failure's

    bool ongoing() const { return endedAt == 0; }
    // Seconds from start to end, or to `now` while ongoing; never negative.
    std::int64_t seconds(std::int64_t now) const {
        const std::int64_t end = ongoing() ? now : endedAt;
        return end > startedAt ? end - startedAt : 0;
    }
};
