#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "net/adapter_counters.h"
#include "net/adapter_info.h"

namespace net {

// Turns successive counter readings of one adapter into download and upload rates
// in KB/s (1 KB = 1000 bytes) and keeps the last rates, oldest first.
class TrafficSampler {
public:
    static constexpr std::size_t kHistoryLength = 145;

    // One reading taken at `steadyNanoseconds`. An invalid reading keeps the previous
    // one as the reference, so the next valid interval is simply longer.
    void sample(const TrafficCounters& counters, std::int64_t steadyNanoseconds);

    bool countersValid() const { return countersValid_; }
    double downloadRate() const { return downloadRate_; }
    double uploadRate() const { return uploadRate_; }
    const std::vector<double>& downloadHistory() const { return downloadHistory_; }
    const std::vector<double>& uploadHistory() const { return uploadHistory_; }

private:
    std::uint64_t lastReceived_ = 0;
    std::uint64_t lastSent_ = 0;
    std::int64_t lastSampleTime_ = 0;
    bool hasPrevious_ = false;
    bool countersValid_ = true;
    double downloadRate_ = 0;
    double uploadRate_ = 0;
    std::vector<double> downloadHistory_;
    std::vector<double> uploadHistory_;
};

// "1.2 MB/s", "15 MB/s", "999 KB/s", "9.5 KB/s" for a rate in KB/s.
std::string formatRate(double kilobytesPerSecond);

// The share of the link's capacity (frames against their size on the wire) that a
// total rate in KB/s takes, from 0 to 1; 0 when the link speed is unknown.
double linkUtilisation(double kilobytesPerSecond, std::uint64_t linkSpeed);

// The traffic card's subtitle: the adapter's name, and with a known link speed
// " • 50.0% of 1.0 Gbps".
std::string trafficSubtitle(const AdapterInfo& adapter, double kilobytesPerSecond);

}  // namespace net
