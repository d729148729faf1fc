#pragma once

#include <wx/timer.h>

#include <functional>

#include "net/adapter_counters.h"
#include "net/adapter_info.h"
#include "net/traffic_sampler.h"

class Clock;

namespace ui {
class MetricCard;
}

namespace net {

// Samples one adapter's counters once a second and, while a card is attached, shows
// the rates on it: the total, the link utilisation and a download/upload chart.
class TrafficMonitor : public wxTimer {
public:
    using CounterReader = std::function<TrafficCounters(const AdapterInfo&)>;
    static constexpr int kIntervalMs = 1000;

    // Nothing is sampled until `start`. Without a reader the machine's counters are read.
    TrafficMonitor(AdapterInfo adapter, ui::MetricCard* card);
    TrafficMonitor(AdapterInfo adapter, ui::MetricCard* card, CounterReader reader, const Clock& clock);
    ~TrafficMonitor() override;

    void start();
    void Notify() override;
    // Null detaches; the attached card is drawn at once.
    void attachCard(ui::MetricCard* card);
    // Takes the record when it describes the same interface (same `luid`).
    void updateAdapter(const AdapterInfo& adapter);

    const AdapterInfo& adapter() const { return adapter_; }
    const TrafficSampler& sampler() const { return sampler_; }
    ui::MetricCard* card() const { return card_; }

private:
    void sample();
    void render();

    AdapterInfo adapter_;
    ui::MetricCard* card_;
    CounterReader reader_;
    const Clock& clock_;
    TrafficSampler sampler_;
};

}  // namespace net
