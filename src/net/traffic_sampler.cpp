/*
 * Derives rates from the difference between two counter readings and the steady time between them,
 * and adds each download and upload rate to its history together, so both stay equally long. The
 * free functions format a rate and relate it to the link's capacity for the subtitle.
 */
#include "net/traffic_sampler.h"

#include <algorithm>
#include <cstdio>

namespace net {
namespace {

constexpr double kBytesPerKilobyte = 1000;
// An Ethernet frame of 1518 bytes takes 1538 on the wire.
constexpr double kFrameEfficiency = 1518.0 / 1538.0;

double rateOf(std::uint64_t now, std::uint64_t before, double seconds)
{
    if (now < before) return 0;  // a reset or a wrap
    // 3,000,000 bytes more after 2 seconds give 1500 KB/s.
    return static_cast<double>(now - before) / seconds / kBytesPerKilobyte;
}

void append(std::vector<double>& history, double value)
{
    history.push_back(value);
    if (history.size() > TrafficSampler::kHistoryLength)
        history.erase(history.begin(), history.end() - TrafficSampler::kHistoryLength);
}

}  // namespace

void TrafficSampler::sample(const TrafficCounters& counters, std::int64_t steadyNanoseconds)
{
    countersValid_ = counters.valid;
    if (!counters.valid) return;
    // The first valid reading only sets the reference; rates start with the second.
    if (hasPrevious_) {
        const double seconds = static_cast<double>(steadyNanoseconds - lastSampleTime_) / 1e9;
        // Without time between the readings there is nothing to divide by, so the rates and
        // histories stay as they are.
        if (seconds > 0) {
            downloadRate_ = rateOf(counters.received, lastReceived_, seconds);
            uploadRate_ = rateOf(counters.sent, lastSent_, seconds);
            append(downloadHistory_, downloadRate_);
            append(uploadHistory_, uploadRate_);
        }
    }
    lastReceived_ = counters.received;
    lastSent_ = counters.sent;
    lastSampleTime_ = steadyNanoseconds;
    hasPrevious_ = true;
}

std::string formatRate(double x)
{
    char text[64];
    if (x >= 10000)
        std::snprintf(text, sizeof text, "%.0f MB/s", x / 1000);
    else if (x >= 1000)
        std::snprintf(text, sizeof text, "%.1f MB/s", x / 1000);
    else if (x >= 10)
        std::snprintf(text, sizeof text, "%.0f KB/s", x);
    else
        std::snprintf(text, sizeof text, "%.1f KB/s", x);
    return text;
}

double linkUtilisation(double kilobytesPerSecond, std::uint64_t linkSpeed)
{
    if (linkSpeed == 0) return 0;
    // The speed is in bits per second: 1,000,000,000 become 125,000 KB/s, and about 123,375 KB/s
    // after the frame factor.
    const double capacity = static_cast<double>(linkSpeed) * 0.125 / kBytesPerKilobyte * kFrameEfficiency;
    // Download and upload added together can exceed the capacity of one direction on a full-duplex
    // link; the share then stays at 1.
    return std::clamp(kilobytesPerSecond / capacity, 0.0, 1.0);
}

std::string trafficSubtitle(const AdapterInfo& adapter, double kilobytesPerSecond)
{
    std::string subtitle = adapter.name;
    if (adapter.linkSpeed == 0) return subtitle;
    char share[96];
    std::snprintf(share, sizeof share, "%.1f%% of %s", linkUtilisation(kilobytesPerSecond, adapter.linkSpeed) * 100,
                  adapter.linkSpeedText.c_str());
    return subtitle + " \u2022 " + share;
}

}  // namespace net
