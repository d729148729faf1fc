/*
 * Prepares the outage counts of the group headers and the texts of headers and tooltips. The
 * counts are indexed by row, while the conditions are indexed by target, with targetIndex linking
 * the two.
 */
#include "ui/host_list_marks.h"

#include "i18n/translate.h"
#include "outages/outage_tracker.h"
#include "outages/reason_text.h"
#include "ui/result_texts.h"

namespace ui {

std::vector<int> headerOutageCounts(const std::vector<HostRow>& rows, const std::vector<HostCondition>& conditions) {
    std::vector<int> counts(rows.size(), 0);
    // The row count stands for no header so far, so hosts ahead of the first header are counted
    // nowhere.
    std::size_t header = rows.size();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].isHeader) {
            header = i;
            continue;
        }
        const auto index = static_cast<std::size_t>(rows[i].targetIndex);
        // Header, host in outage, answering host, header, host in outage gives 1, 0, 0, 1, 0.
        if (header < rows.size() && index < conditions.size() && conditions[index] == HostCondition::InOutage)
            ++counts[header];
    }
    return counts;
}

std::string headerWithCount(const std::string& title, int down) {
    if (down <= 0) return title;
    return title + " \u00b7 " + trFormat("%d down", down);
}

std::string hostTooltip(const Target& target, const OutageTracker& tracker, bool scanningPaused) {
    std::string text = target.hostname;
    // A target entered by its address would otherwise show the same text twice.
    if (!target.ipAddress.empty() && target.ipAddress != target.hostname) text += "\n" + target.ipAddress;
    if (!target.description.empty()) text += "\n" + target.description;
    // Disabled is tested first, so a disabled host never gets the note about paused scanning as
    // well.
    if (!target.enabled) text += "\n" + tr("Disabled: not scanned");
    else if (hostCondition(target, tracker, scanningPaused) == HostCondition::Paused)
        text += "\n" + tr("No network connection: scanning paused");
    for (const Service& service : target.services) {
        const std::optional<ServiceState> state = tracker.stateOf(target.hostname, service.name);
        std::string line = service.name + ": ";
        // A service may be unknown to the tracker or known but not yet scanned; both read the
        // same.
        if (!state || !state->scanned) {
            line += tr("not scanned yet");
        } else {
            // A temporary result carries the stored status and latency into statusText, so the
            // wording is shared with other results.
            ScanResult latest;
            latest.status = state->status;
            latest.latencyMs = state->latencyMs;
            line += statusText(&latest);
            if (state->inOutage)
                line += ", " + trFormat("down since %s", localMinuteText(state->outageStartedAt).c_str());
            if (!state->reason.empty()) line += " \u2014 " + translatedReason(state->reason);
        }
        text += "\n" + line;
    }
    return text;
}

}  // namespace ui
