/*
 * Formats scan results, percentages and times for display, and turns results into the numbers a
 * chart draws. In latencies and percentages a negative number means there is no value, so it must
 * not reach the formatted text.
 */
#include "ui/result_texts.h"

#include <algorithm>
#include <ctime>

#include "i18n/translate.h"
#include "model/host_address.h"
#include "outages/reason_text.h"

namespace ui {

std::string statusText(const ScanResult* result) {
    if (!result) return "--";
    switch (result->status) {
        case ProbeStatus::Available:
            // Answered, but without a latency to show.
            if (result->latencyMs < 0) return tr("up");
            return trFormat("%lld ms", static_cast<long long>(result->latencyMs));
        case ProbeStatus::Timeout:
            return tr("timeout");
        case ProbeStatus::Refused:
            return tr("refused");
        case ProbeStatus::Error:
            return tr("error");
    }
    return "--";
}

std::vector<CardRow> reasonRows(const ScanResult* result) {
    if (!result || result->status == ProbeStatus::Available || result->reason.empty()) return {};
    return {{tr("Reason"), translatedReason(result->reason)}};
}

std::string percentText(double percent) {
    if (percent < 0) return "--";
    return trFormat("%.1f%%", percent);
}

std::string serviceSubtitle(const std::string& hostname, Protocol protocol, std::uint16_t port) {
    std::string text = displayHostText(hostname) + " \u2022 " + protocolName(protocol);
    // ICMP has no ports, so the number is left out.
    if (protocol != Protocol::ICMP) text += "/" + std::to_string(port);
    return text;
}

std::string localMinuteText(std::int64_t seconds) {
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm local{};
    // Fills our own struct, where localtime() would share one static buffer between callers.
    localtime_r(&time, &local);
    char text[32];
    // strftime() returns 0 when the text does not fit and leaves the buffer unspecified, so an
    // empty string is returned then.
    return std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local) ? text : "";
}

std::string millisecondsText(std::int64_t milliseconds) {
    if (milliseconds < 0) return "--";
    return trFormat("%lld ms", static_cast<long long>(milliseconds));
}

double historyValue(const ScanResult& result) {
    if (result.status != ProbeStatus::Available) return -1;
    // An answer without a latency becomes 0, since a negative value would read as a failure.
    return static_cast<double>(std::max<std::int64_t>(result.latencyMs, 0));
}

void appendHistory(std::vector<double>& history, double value) {
    if (history.size() >= kHistoryLength) {
        // Makes room for one value. With 145 stored, the values from index 1 move to the front,
        // 144 remain and the push brings back 145; a history of 150 starts from index 6 and also
        // ends at 145.
        std::move(history.begin() + static_cast<std::ptrdiff_t>(history.size() - kHistoryLength + 1), history.end(),
                  history.begin());
        history.resize(kHistoryLength - 1);
    }
    history.push_back(value);
}

std::vector<double> historyFromResults(const std::vector<ScanResult>& newestFirst) {
    std::vector<double> history;
    history.reserve(newestFirst.size());
    // The length is not cut to kHistoryLength here; a longer history is trimmed by the next
    // appendHistory().
    for (auto it = newestFirst.rbegin(); it != newestFirst.rend(); ++it) history.push_back(historyValue(*it));
    return history;
}

}  // namespace ui
