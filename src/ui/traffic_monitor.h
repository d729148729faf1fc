#pragma once

#include <wx/timer.h>

#include <functional>

#include "net/adapter_counters.h"
#include "net/adapter_info.h"
#include "net/traffic_sampler.h"

class Clock;

namespace ui {

class MetricCard;

// Samples one adapter's counters once a second and, while a card is attached, shows
// the rates on it: the total, the link utilisation and a download/upload chart.
class TrafficMonitor : public wxTimer {
public:
    using CounterReader = std::function<net::TrafficCounters(const net::AdapterInfo&)>;
    static constexpr int kIntervalMs = 1000;

    // Nothing is sampled until `start`. Without a reader the machine's counters are read.
    TrafficMonitor(net::AdapterInfo adapter, MetricCard* card);
    TrafficMonitor(net::AdapterInfo adapter, MetricCard* card, CounterReader reader, const Clock& clock);
    ~TrafficMonitor() override;

    void start();
    void Notify() override;
    // Null detaches; the attached card is drawn at once.
    void attachCard(MetricCard* card);
    // Takes the record when it describes the same interface (same `luid`).
    void updateAdapter(const net::AdapterInfo& adapter);

    const net::AdapterInfo& adapter() const { return adapter_; }
    const net::TrafficSampler& sampler() const { return sampler_; }
    MetricCard* card() const { return card_; }

private:
    void sample();
    void render();

    net::AdapterInfo adapter_;
    MetricCard* card_;
    CounterReader reader_;
    const Clock& clock_;
    net::TrafficSampler sampler_;
};

}  // namespace ui
