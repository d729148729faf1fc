// The detail popup a service card opens: the service's statistics and its longer
// history over a range of time the user picks, anchored to the card, which turns to
// its back while the popup is open; the shown range can be saved as CSV.
#include <wx/filedlg.h>

#include <algorithm>

#include "base/clock.h"
#include "exchange/file_replacement.h"
#include "exchange/history_csv.h"
#include "i18n/translate.h"
#include "logging/logger.h"
#include "storage/database_manager.h"
#include "ui/card_accent.h"
#include "ui/certificate_row.h"
#include "ui/main_window/target_view.h"
#include "ui/message_dialog.h"
#include "ui/metric_card.h"
#include "ui/outage_rows.h"
#include "ui/result_texts.h"
#include "ui/service_detail_popup.h"
#include "ui/service_detail_rows.h"
#include "ui/time_axis.h"
#include "ui/time_chart_data.h"

namespace ui {
namespace {

// Used for the query, the chart's capacity and the CSV alike, so the saved file covers as many
// results as the recent chart can hold.
constexpr int kDetailHistoryLength = 300;
constexpr std::size_t kDetailOutages = 3;

// "alpha-HTTPS.csv", with the characters a file name should not hold replaced.
std::string csvFileName(const std::string& hostname, const std::string& serviceName) {
    // "alpha:80" and "Web UI" give "alpha_80-Web_UI.csv". The cast matters where char is signed:
    // bytes of non-ASCII UTF-8 letters would be negative, count as below 0x20 and be replaced.
    std::string name = hostname + "-" + serviceName;
    for (char& c : name)
        if (c == '/' || c == '\\' || c == ':' || c == ' ' || static_cast<unsigned char>(c) < 0x20) c = '_';
    return name + ".csv";
}

}  // namespace

TargetView::~TargetView() {
    // The popups live on the top-level window and may outlast the view.
    for (ServiceDetailPopup* popup : {openDetailPopup_, closingDetailPopup_})
        if (popup) popup->setCloseCallback({});
}

void TargetView::openServiceDetail(std::size_t cardIndex) {
    if (!database_ || cardIndex >= serviceCards_.size() || !target_) return;
    MetricCard* card = serviceCards_[cardIndex];
    // A click on the card whose popup is open works as a toggle.
    if (card == openDetailCard_) {
        closeServiceDetail();
        return;
    }
    // The click that dismisses a popup can also land on its card, which by then is no longer the
    // open one. The guard keeps that click from opening the popup again; other cards are not held
    // back.
    if (card == lastClosedDetailCard_ && !detailReopenGuard_.mayOpen(clock_.steadyNow())) return;
    closeServiceDetail();
    // closeServiceDetail parks the popup it closes instead of destroying it, so the previous one
    // is disposed of here before a new one is made.
    if (closingDetailPopup_) {
        closingDetailPopup_->Destroy();
        closingDetailPopup_ = nullptr;
    }
    const Target& target = *target_;
    if (cardIndex >= target.services.size()) return;
    const Service& service = target.services[cardIndex];

    const int accent = accentForPosition(cardIndex + 1);
    auto* popup = new ServiceDetailPopup(wxGetTopLevelParent(this), wxString::FromUTF8(service.name), accent);
    MetricCard* big = popup->card();
    big->setAxisFormatter([](double x) { return wxString::FromUTF8(trFormat("%.0f ms", x)); });
    big->setLinearTimeAxis(1);
    popup->setRangeCallback([this](DetailRange range) { showDetailRange(range); });
    popup->setSaveCallback([this] { saveDetailCsv(); });
    // Popup and index must be set before showDetailRange, which finds its service through both.
    openDetailPopup_ = popup;
    detailIndex_ = cardIndex;
    showDetailRange(DetailRange::Recent);

    popup->setCloseCallback([this, popup] {
        // closeServiceDetail clears openDetailPopup_ before dismissing, so a callback caused by
        // that dismissal, or by an older popup, does nothing here.
        if (openDetailPopup_ == popup) closeServiceDetail();
    });
    openDetailCard_ = card;
    popup->showAnchored(card);
    card->flipToBack();
}

// The pointer leads into target_ and holds only until the target is replaced or reset. A non-null
// result also means that target_ is set, which the callers rely on.
const Service* TargetView::detailService() const {
    if (!openDetailPopup_ || !target_ || detailIndex_ >= target_->services.size()) return nullptr;
    return &target_->services[detailIndex_];
}

void TargetView::showDetailRange(DetailRange range) {
    const Service* service = detailService();
    if (!service || !database_) return;
    detailRange_ = range;
    const std::string& hostname = target_->hostname;
    const RangeSpan span = rangeSpan(range, clock_.wallSeconds());
    ServiceStats stats;
    // Recent takes its statistics from the whole history (start 0), although its chart shows at
    // most 300 results. Daily ranges start at a day number, the others at a moment in seconds.
    if (range == DetailRange::Recent) stats = database_->serviceStats(hostname, service->name, 0);
    else if (isDailyRange(range)) stats = database_->serviceStatsFromDay(hostname, service->name, firstDayOf(span));
    else stats = database_->serviceStats(hostname, service->name, span.start);

    // The last results, whose newest also says whether the service answers now.
    const std::vector<ScanResult> recent =
        storedHistory(hostname, service->name, range == DetailRange::Recent ? kDetailHistoryLength : 1);

    ServiceDetailPopup* popup = openDetailPopup_;
    MetricCard* big = popup->card();
    if (stats.hasData) {
        const DetailHeadline headline = detailHeadline(stats, recent.empty() ? nullptr : &recent.front());
        big->setValue(wxString::FromUTF8(headline.value), wxString::FromUTF8(headline.subtitle), headline.alert);
        std::vector<CardRow> rows = serviceDetailRows(stats);
        const std::int64_t now = clock_.wallSeconds();
        // No range is passed, so the same outages, at most three, appear whichever range is
        // chosen.
        for (const OutageRecord& outage : database_->serviceOutages(hostname, service->name, kDetailOutages))
            rows.push_back({tr("Outage"), outageSummary(outage, now)});
        if (const std::optional<CardRow> certificate =
                certificateRow(stats.certificateExpiresAt, now, certificateWarningDays_))
            rows.push_back(*certificate);
        popup->setDetails(rows);
    } else {
        big->setUnavailable(range == DetailRange::Recent ? _("no checks recorded yet") : _("no checks in this range"));
        popup->setDetails({});
    }

    ChartSeries series;
    series.accent = accentForPosition(detailIndex_ + 1);
    // Stays empty for Recent, so that setTimeChart below replaces the ticks, lows, highs and
    // outage shares of a range shown before.
    TimeChartDecor decor;
    if (range == DetailRange::Recent) {
        series.values = historyFromResults(recent);
        series.capacity = kDetailHistoryLength;
    } else {
        // Daily ranges are charted from one summary per day, shorter ones from the single results.
        const TimeChartData chart =
            isDailyRange(range) ? chartFromDays(database_->daySummaries(hostname, service->name, firstDayOf(span)), span)
                                : chartFromResults(storedHistorySince(hostname, service->name, span.start), span);
        series.values = chart.averages;
        series.capacity = span.buckets;
        decor = {timeAxisTicks(range, span), chart.lows, chart.highs, chart.outageShares};
    }
    big->setSeries({series});
    big->setTimeChart(std::move(decor));
    popup->markRange(range);
}

void TargetView::saveDetailCsv() {
    const Service* service = detailService();
    if (!service) return;
    wxFileDialog dialog(wxGetTopLevelParent(this), _("Save as CSV"), wxEmptyString,
                        wxString::FromUTF8(csvFileName(target_->hostname, service->name)), _("CSV files (*.csv)|*.csv"),
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK) return;
    // The modal dialog lets events through, so the popup may have closed meanwhile; the service is
    // therefore looked up again there instead of being passed on.
    saveDetailCsvTo(dialog.GetPath());
}

bool TargetView::saveDetailCsvTo(const wxString& path) {
    const Service* service = detailService();
    if (!service || !database_) return false;
    const std::string& hostname = target_->hostname;
    // Worked out afresh from the current time, so the file can hold results that came in after the
    // chart was drawn.
    const RangeSpan span = rangeSpan(detailRange_, clock_.wallSeconds());
    std::string csv;
    if (detailRange_ == DetailRange::Recent) {
        std::vector<ScanResult> results = storedHistory(hostname, service->name, kDetailHistoryLength);
        // storedHistory gives the newest first; reversing puts this file in the same oldest-first
        // order as storedHistorySince.
        std::reverse(results.begin(), results.end());
        csv = resultsCsv(results);
    } else if (isDailyRange(detailRange_)) {
        csv = daysCsv(database_->daySummaries(hostname, service->name, firstDayOf(span)));
    } else {
        csv = resultsCsv(storedHistorySince(hostname, service->name, span.start));
    }
    std::string reason;
    if (replaceFileContents(path.utf8_string(), csv, reason) != FileReplacement::Written) {
        log(LogLevel::Error, "CSV of %s / %s could not be written to %s: %s", hostname.c_str(), service->name.c_str(),
            path.utf8_string().c_str(), reason.c_str());
        showError(wxGetTopLevelParent(this), _("Saving failed"),
                  wxString::Format(_("The file could not be written: %s."), wxString::FromUTF8(reason)));
        return false;
    }
    return true;
}

void TargetView::closeServiceDetail() {
    if (!openDetailPopup_) return;
    ServiceDetailPopup* popup = openDetailPopup_;
    MetricCard* card = openDetailCard_;
    lastClosedDetailCard_ = card;
    // Both members are cleared before Dismiss, which may run the close callback; that callback
    // then sees no open popup and does not come back in here.
    openDetailPopup_ = nullptr;
    openDetailCard_ = nullptr;
    detailReopenGuard_.noteClosed(clock_.steadyNow());
    popup->Dismiss();
    // This call may come from the popup's own callback, so the popup is not destroyed now but kept
    // until the next close or opening. Only the one parked earlier goes.
    if (closingDetailPopup_) closingDetailPopup_->Destroy();
    closingDetailPopup_ = popup;
    if (card) card->flipToFront();
}

void TargetView::forgetDetailCards() {
    closeServiceDetail();
    // A card of the next target could get the same address as the old one, and the reopen guard
    // would then refuse its first click.
    lastClosedDetailCard_ = nullptr;
}

}  // namespace ui
