/*
 * Turns the stored statistics of a service into the table rows and headline texts of its detail
 * popup.
 */
#include "ui/service_detail_rows.h"

#include <wx/string.h>
#include <wx/translation.h>

#include <ctime>

#include "i18n/translate.h"
#include "ui/result_texts.h"

namespace ui {

namespace {

std::string countText(std::int32_t count) { return std::to_string(count); }

}  // namespace

std::vector<CardRow> serviceDetailRows(const ServiceStats& stats) {
    // No checks give 0 instead of a division by zero. The 100.0 forces floating point: 2 of 3
    // gives 66.67, not 66.
    const double uptime = stats.total < 1 ? 0.0 : stats.available * 100.0 / stats.total;
    std::vector<CardRow> rows = {
        {tr("Uptime"), percentText(uptime)},
        {tr("Fastest"), millisecondsText(stats.fastestMs)},
        {tr("Slowest"), millisecondsText(stats.slowestMs)},
        {tr("Timed out"), countText(stats.timeouts)},
        {tr("Refused"), countText(stats.refused)},
        {tr("Errors"), countText(stats.errors)},
    };
    if (stats.lastAvailableAt > 0) rows.push_back({tr("Last answered"), localMinuteText(stats.lastAvailableAt)});
    return rows;
}

std::string averageSubtitle(const ServiceStats& stats) {
    // The first total picks the plural form, the second fills in the number.
    return wxString::Format(wxPLURAL("average of %d check", "average of %d checks", stats.total), stats.total)
        .utf8_string();
}

DetailHeadline detailHeadline(const ServiceStats& stats, const ScanResult* latest) {
    // Without a latest result the service is treated as answering, which also keeps the null
    // pointer away from statusText.
    if (!latest || latest->status == ProbeStatus::Available)
        return {millisecondsText(stats.averageMs), averageSubtitle(stats), false};
    return {statusText(latest), millisecondsText(stats.averageMs) + " \u2022 " + averageSubtitle(stats), true};
}

}  // namespace ui
