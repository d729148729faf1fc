/*
 * Each timer tick reads the adapter's counters through the reader, hands them with a steady-clock
 * time to the sampler, and draws the card from the sampler's rates and histories. Sampling goes on
 * while no card is attached, so a card attached later shows what was gathered meanwhile. The card
 * is a plain pointer that is not deleted here, and the clock is held by reference, so it must
 * outlive the monitor.
 */
#include "ui/traffic_monitor.h"

#include <chrono>

#include "base/clock.h"
#include "i18n/translate.h"
#include "logging/logger.h"
#include "net/adapter_texts.h"
#include "ui/metric_card.h"

namespace ui {
namespace {

wxString fromUtf8(const std::string& text) { return wxString::FromUTF8(text); }

}  // namespace

TrafficMonitor::TrafficMonitor(net::AdapterInfo adapter, MetricCard* card)
    : TrafficMonitor(std::move(adapter), card, [](const net::AdapterInfo& a) { return net::readCounters(a); }, systemClock())
{
}

TrafficMonitor::TrafficMonitor(net::AdapterInfo adapter, MetricCard* card, CounterReader reader, const Clock& clock)
    : adapter_(std::move(adapter)), card_(card), reader_(std::move(reader)), clock_(clock)
{
}

TrafficMonitor::~TrafficMonitor() { Stop(); }

void TrafficMonitor::start()
{
    // One sample and one drawing come before the timer starts, so the card need not wait a whole
    // interval.
    sample();
    render();
    Start(kIntervalMs, wxTIMER_CONTINUOUS);
}

void TrafficMonitor::Notify()
{
    sample();
    render();
}

void TrafficMonitor::sample()
{
    // Validity from before the sample is compared with that after it, so the warning comes once
    // when reading starts to fail, not every second while it goes on failing.
    const bool wasValid = sampler_.countersValid();
    const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(clock_.steadyNow().time_since_epoch());
    sampler_.sample(reader_(adapter_), now.count());
    if (adapter_.present && wasValid && !sampler_.countersValid())
        log(LogLevel::Warn, "the traffic counters of adapter %s (index %llu) could not be read",
            adapter_.name.c_str(), static_cast<unsigned long long>(adapter_.luid));
}

void TrafficMonitor::attachCard(MetricCard* card)
{
    card_ = card;
    render();
}

void TrafficMonitor::updateAdapter(const net::AdapterInfo& adapter)
{
    // The sampler's history belongs to one interface; a record with another `luid` would mix two.
    if (adapter.luid != adapter_.luid) return;
    adapter_ = adapter;
    render();
}

void TrafficMonitor::render()
{
    if (!card_) return;
    if (!adapter_.present) {
        card_->setUnavailable(fromUtf8(net::noActiveAdapterText()));
        return;
    }
    if (!sampler_.countersValid()) {
        card_->setUnavailable(fromUtf8(net::adapterGoneText()));
        return;
    }
    const double total = sampler_.downloadRate() + sampler_.uploadRate();
    // A link of unknown speed shows an empty gauge rather than the last adapter's.
    card_->setGauge(net::linkUtilisation(total, adapter_.linkSpeed), MetricCard::kVerticalGauge);
    card_->setValue(fromUtf8(net::formatRate(total)), fromUtf8(net::trafficSubtitle(adapter_, total)), false);
    card_->setAxisFormatter([](double x) { return fromUtf8(net::formatRate(x)); });
    card_->setSeries({{sampler_.downloadHistory(), 0, tr("Download"), net::TrafficSampler::kHistoryLength},
                      {sampler_.uploadHistory(), 1, tr("Upload"), net::TrafficSampler::kHistoryLength}});
}

}  // namespace ui
