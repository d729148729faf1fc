// The detail popup a service card opens: the service's statistics and its longer
// history, anchored to the card, which turns to its back while the popup is open.
#include "base/clock.h"
#include "i18n/translate.h"
#include "storage/database_manager.h"
#include "ui/card_accent.h"
#include "ui/main_window/target_view.h"
#include "ui/metric_card.h"
#include "ui/outage_rows.h"
#include "ui/result_texts.h"
#include "ui/service_detail_popup.h"
#include "ui/service_detail_rows.h"

namespace ui {
namespace {

constexpr int kDetailHistoryLength = 300;
constexpr std::size_t kDetailOutages = 3;

}  // namespace

TargetView::~TargetView() {
    // The popups live on the top-level window and may outlast the view.
    for (ServiceDetailPopup* popup : {openDetailPopup_, closingDetailPopup_})
        if (popup) popup->setCloseCallback({});
}

void TargetView::openServiceDetail(std::size_t cardIndex) {
    if (!database_ || cardIndex >= serviceCards_.size() || !target_) return;
    MetricCard* card = serviceCards_[cardIndex];
    if (card == openDetailCard_) {
        closeServiceDetail();
        return;
    }
    if (card == lastClosedDetailCard_ && !detailReopenGuard_.mayOpen(clock_.steadyNow())) return;
    closeServiceDetail();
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

    const ServiceStats stats = database_->serviceStats(target.hostname, service.name, 0);
    const std::vector<ScanResult> history = storedHistory(target.hostname, service.name, kDetailHistoryLength);
    if (stats.hasData) {
        const DetailHeadline headline = detailHeadline(stats, history.empty() ? nullptr : &history.front());
        big->setValue(wxString::FromUTF8(headline.value), wxString::FromUTF8(headline.subtitle), headline.alert);
        std::vector<CardRow> rows = serviceDetailRows(stats);
        const std::int64_t now = clock_.wallSeconds();
        for (const OutageRecord& outage : database_->serviceOutages(target.hostname, service.name, kDetailOutages))
            rows.push_back({tr("Outage"), outageSummary(outage, now)});
        popup->setDetails(rows);
    } else {
        big->setUnavailable(_("no checks recorded yet"));
    }
    ChartSeries series;
    series.values = historyFromResults(history);
    series.accent = accent;
    series.capacity = kDetailHistoryLength;
    big->setSeries({series});

    popup->setCloseCallback([this, popup] {
        if (openDetailPopup_ == popup) closeServiceDetail();
    });
    openDetailPopup_ = popup;
    openDetailCard_ = card;
    popup->showAnchored(card);
    card->flipToBack();
}

void TargetView::closeServiceDetail() {
    if (!openDetailPopup_) return;
    ServiceDetailPopup* popup = openDetailPopup_;
    MetricCard* card = openDetailCard_;
    lastClosedDetailCard_ = card;
    openDetailPopup_ = nullptr;
    openDetailCard_ = nullptr;
    detailReopenGuard_.noteClosed(clock_.steadyNow());
    popup->Dismiss();
    if (closingDetailPopup_) closingDetailPopup_->Destroy();
    closingDetailPopup_ = popup;
    if (card) card->flipToFront();
}

void TargetView::forgetDetailCards() {
    closeServiceDetail();
    lastClosedDetailCard_ = nullptr;
}

}  // namespace ui
