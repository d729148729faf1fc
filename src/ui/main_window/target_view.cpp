/*
 * Shows one target as a grid of cards and keeps them current from two sources: the database when a
 * target is chosen, and batches of fresh results afterwards. Both paths end in updateServiceCard,
 * which draws from what is remembered per service (history, certificate end) and per card (latest
 * result). A card's index is its position in the target's service list, and click handlers,
 * lookups and the detail popup rely on that. Everything remembered belongs to the current target,
 * so clearCards has to run before another target's cards are built.
 */
#include "ui/main_window/target_view.h"

#include <wx/sizer.h>

#include <stdexcept>

#include "appearance/theme_registry.h"
#include "base/clock.h"
#include "i18n/translate.h"
#include "logging/logger.h"
#include "model/host_address.h"
#include "storage/database_manager.h"
#include "storage/scan_days.h"
#include "ui/card_accent.h"
#include "ui/card_page_view.h"
#include "ui/certificate_row.h"
#include "ui/metric_card.h"
#include "ui/result_texts.h"
#include "ui/target_selection.h"

namespace ui {
namespace {

// A bullet (U+2022) between spaces, joining the parts of the uptime card's subtitle.
constexpr const char* kSeparator = " \u2022 ";
constexpr std::int64_t kDaySeconds = 86400;
constexpr std::int64_t kWeekSeconds = 604800;

// A week of results at the shortest period, with room to spare.
constexpr int kMaxRangeResults = 50000;

wxString fromUtf8(const std::string& text) { return wxString::FromUTF8(text); }

// Stored results, or none when a row is damaged: that must not take the window down.
template <typename Read>
std::vector<ScanResult> guardedRead(const std::string& hostname, const std::string& serviceName, Read read) {
    // Only std::invalid_argument becomes an empty history; other exceptions pass on to the caller.
    try {
        return read();
    } catch (const std::invalid_argument& error) {
        log(LogLevel::Error, "history of %s / %s could not be read: %s", hostname.c_str(), serviceName.c_str(),
            error.what());
        return {};
    }
}

}  // namespace

// The clock is kept by reference and must outlive the view, while the database is shared. The card
// pages are a child window of this panel, which destroys them with itself.
TargetView::TargetView(wxWindow* parent, std::shared_ptr<DatabaseManager> database, const Clock& clock)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE, "panel"),
      database_(std::move(database)),
      clock_(clock) {
    cardPages_ = new CardPageView(this, 3, 1, wxSize(284, 189));
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(cardPages_, 1, wxEXPAND);
    SetSizer(column);
}

// The popup goes first, because closing it still turns its card to the front and so needs that
// card alive. target_ is left alone; the callers replace or reset it themselves.
void TargetView::clearCards() {
    forgetDetailCards();
    cardPages_->clearCards();
    uptimeCard_ = nullptr;
    lastUptimeRefresh_ = 0;
    uptimeHasFigures_ = false;
    latestByCard_.clear();
    serviceCards_.clear();
    cardIndexByService_.clear();
    historyByService_.clear();
    certificateEnds_.clear();
}

void TargetView::showTarget(const Target& target) {
    clearCards();
    // This must be set before refreshUptimeCard below, which returns at once when there is no
    // target.
    target_ = target;

    wxPanel* grid = cardPages_->gridPanel();
    uptimeCard_ = new MetricCard(grid, _("UPTIME"), accentForPosition(0));
    refreshUptimeCard(true);

    // The reasons of the latest results, which the history rows do not keep.
    std::map<std::string, std::string> reasons;
    if (database_)
        for (const ScanResult& latest : database_->latestResults(target.hostname)) reasons[latest.serviceName] = latest.reason;
    for (const Service& service : target.services) {
        // Taken before the push, so n is both the card's index and the service's position in
        // target.services; openServiceDetail uses one index for both.
        const std::size_t n = serviceCards_.size();
        // Position 0 belongs to the uptime card, so the first service (n = 0) takes accent
        // position 1. Every other place that colours a service adds the same 1.
        auto* card = new MetricCard(grid, fromUtf8(service.name), accentForPosition(n + 1));
        card->setAxisFormatter([](double x) { return fromUtf8(trFormat("%.0f ms", x)); });
        cardIndexByService_[service.name] = n;
        serviceCards_.push_back(card);
        card->setClickHandler([this, n] { openServiceDetail(n); });
        const std::vector<ScanResult> results =
            storedHistory(target.hostname, service.name, static_cast<int>(kHistoryLength));
        historyByService_[service.name] = historyFromResults(results);
        // The entry is made even when no end is stored; the optional is then empty and
        // certificateRow decides whether a line appears.
        if (service.protocol == Protocol::HTTPS && database_)
            certificateEnds_[service.name] = database_->latestCertificateEnd(target.hostname, service.name);
        // Without stored results the card is still drawn, from a null result, and latestByCard_
        // gets no entry for it.
        if (results.empty()) {
            refreshServiceCard(service, target, nullptr);
            continue;
        }
        // Stored results come newest first, so the front one is the latest. A service without a
        // reason in the map gets an empty string from operator[].
        ScanResult newest = results.front();
        newest.reason = reasons[service.name];
        refreshServiceCard(service, target, &newest);
    }

    // The uptime card leads and the services follow in target order, which matches their accent
    // positions.
    std::vector<MetricCard*> cards{uptimeCard_};
    cards.insert(cards.end(), serviceCards_.begin(), serviceCards_.end());
    cardPages_->setCards(cards);
    Layout();
    Refresh();
}

void TargetView::showNoTarget() {
    clearCards();
    target_.reset();
    Layout();
    Refresh();
}

std::vector<ScanResult> TargetView::storedHistory(const std::string& hostname, const std::string& serviceName,
                                                 int limit) {
    if (!database_) return {};
    return guardedRead(hostname, serviceName, [&] { return database_->recentResults(hostname, serviceName, limit); });
}

// The cap of 50000 results covers a week at one result about every 12 seconds (604800 / 50000 =
// 12.1).
std::vector<ScanResult> TargetView::storedHistorySince(const std::string& hostname, const std::string& serviceName,
                                                       std::int64_t since) {
    if (!database_) return {};
    return guardedRead(hostname, serviceName,
                       [&] { return database_->resultsSince(hostname, serviceName, since, kMaxRangeResults); });
}

// A service without a card is skipped quietly, so callers need not check first.
void TargetView::refreshServiceCard(const Service& service, const Target& target, const ScanResult* result) {
    const auto found = cardIndexByService_.find(service.name);
    if (found == cardIndexByService_.end() || found->second >= serviceCards_.size()) return;
    updateServiceCard(found->second, service.name,
                      fromUtf8(serviceSubtitle(target.hostname, service.protocol, service.port)), result);
}

void TargetView::updateServiceCard(std::size_t cardIndex, const std::string& serviceName, const wxString& subtitle,
                                   const ScanResult* result) {
    MetricCard* card = serviceCards_[cardIndex];
    // A null result keeps the remembered one. Coming from relabel, the pointer refers to this very
    // entry, which is then assigned to itself.
    if (result) latestByCard_[cardIndex] = *result;
    // The last argument is true only for a known result that is not Available; a service without
    // results is not marked.
    card->setValue(fromUtf8(statusText(result)), subtitle, result && result->status != ProbeStatus::Available);
    ChartSeries series;
    const auto history = historyByService_.find(serviceName);
    if (history != historyByService_.end()) series.values = history->second;
    series.accent = accentForPosition(cardIndex + 1);
    series.capacity = kHistoryLength;
    card->setSeries({series});
    // Has to follow the assignment to latestByCard_ above, since the reason row is read from there
    // and not from the argument.
    showServiceRows(cardIndex, serviceName);
}

void TargetView::showServiceRows(std::size_t cardIndex, const std::string& serviceName) {
    const auto latest = latestByCard_.find(cardIndex);
    std::vector<CardRow> rows = reasonRows(latest == latestByCard_.end() ? nullptr : &latest->second);
    const auto certificate = certificateEnds_.find(serviceName);
    // An entry comes from storage for HTTPS services, or from any result that carried an expiry
    // time; the protocol itself is not checked here.
    if (certificate != certificateEnds_.end())
        if (const std::optional<CardRow> row =
                certificateRow(certificate->second, clock_.wallSeconds(), certificateWarningDays_))
            rows.push_back(*row);
    serviceCards_[cardIndex]->setRows(rows);
}

void TargetView::setCertificateWarningDays(int days) {
    if (days == certificateWarningDays_) return;
    certificateWarningDays_ = days;
    // Only the rows depend on the warning days, so value and chart stay as they are and nothing is
    // read from the database.
    for (const auto& [serviceName, cardIndex] : cardIndexByService_) {
        if (cardIndex >= serviceCards_.size()) continue;
        showServiceRows(cardIndex, serviceName);
        serviceCards_[cardIndex]->Refresh();
    }
}

void TargetView::refreshUptimeCard(bool force) {
    if (!uptimeCard_ || !target_) return;
    if (!database_) {
        uptimeCard_->setUnavailable(_("no scan history available"));
        return;
    }
    const std::int64_t now = clock_.wallSeconds();
    // Four uptime queries follow, so unforced calls run them only when a refresh is due. A forced
    // call also restarts the waiting time, because the moment is stored either way.
    if (!force && !uptimeRefreshDue(lastUptimeRefresh_, now)) return;
    lastUptimeRefresh_ = now;

    const std::string& hostname = target_->hostname;
    const double allTime = database_->hostUptime(hostname, 0);
    const double lastDay = database_->hostUptime(hostname, now - kDaySeconds);
    const double lastWeek = database_->hostUptime(hostname, now - kWeekSeconds);
    // Counted in whole days with today included: if today is day 1000, the range starts at day 971
    // and spans 30 days. The other two periods go back an exact number of seconds.
    const double lastMonth = database_->hostUptimeFromDay(hostname, scanDay(now) - 29);
    // A negative uptime means that nothing is recorded. While this is false, showResults forces
    // the refresh with each batch that reaches a card.
    uptimeHasFigures_ = allTime >= 0;
    if (allTime < 0) {
        uptimeCard_->setUnavailable(_("no scans recorded yet"));
        uptimeCard_->setRows({});
        uptimeCard_->setOptionalRows({});
        return;
    }
    // The description says which machine this is; it goes between the name and the period.
    const std::string& description = target_->description;
    // For host "alpha" described as "Web server" the subtitle reads "alpha • Web server • all
    // time"; without a description it reads "alpha • all time".
    const std::string lead =
        displayHostText(hostname) + kSeparator + (description.empty() ? "" : description + kSeparator);
    uptimeCard_->setValue(fromUtf8(percentText(allTime)), fromUtf8(lead) + _("all time"), false);
    uptimeCard_->setRows({{tr("Last 24 hours"), percentText(lastDay)}, {tr("Last 7 days"), percentText(lastWeek)}});
    uptimeCard_->setOptionalRows({{tr("Last 30 days"), percentText(lastMonth)}});
    // The gauge takes a fraction, so 99.5 percent is passed as 0.995.
    uptimeCard_->setGauge(allTime / 100, MetricCard::kHorizontalGauge);
    // With the headline font and the rows it must show, the uptime card may need more
    // than the grid's least card height.
    if (cardPages_->setLeastCardHeight(uptimeCard_->heightForRows()) && onHeightChanged_) onHeightChanged_();
}

void TargetView::showResults(const std::vector<ScanResult>& results) {
    if (!target_) return;
    // Every result reaches its history; each card is then redrawn once, with the
    // last result of the batch for it.
    const std::string& hostname = target_->hostname;
    // Holds pointers into the caller's batch, which is valid because they are used only within
    // this call. With three results for one service, its history grows by three values and its
    // card is drawn once, from the third.
    std::map<std::size_t, const ScanResult*> latestByCard;
    for (const ScanResult& result : results) {
        if (result.hostname != hostname) continue;
        const auto history = historyByService_.find(result.serviceName);
        if (history == historyByService_.end()) continue;
        appendHistory(history->second, historyValue(result));
        // A result without an expiry time, such as a failed probe, leaves the last known end in
        // place.
        if (result.certificateExpiresAt) certificateEnds_[result.serviceName] = result.certificateExpiresAt;
        const auto card = cardIndexByService_.find(result.serviceName);
        if (card == cardIndexByService_.end() || card->second >= serviceCards_.size()) continue;
        latestByCard[card->second] = &result;
    }
    for (const auto& [cardIndex, result] : latestByCard) {
        updateServiceCard(cardIndex, result->serviceName,
                          fromUtf8(serviceSubtitle(result->hostname, result->protocol, result->port)), result);
    }
    // A batch that reached no card of this target costs neither uptime queries nor a repaint.
    if (latestByCard.empty()) return;
    // A target shown before its first scan gets its figures with its first results.
    refreshUptimeCard(!uptimeHasFigures_);
    Refresh(false);
}

void TargetView::pageCards(int direction) {
    const std::size_t page = cardPages_->page();
    // The page number is unsigned, so going back from page 0 would wrap round to a huge number.
    if (direction < 0 && page == 0) return;
    cardPages_->goToPage(direction < 0 ? page - 1 : page + 1);
}

void TargetView::applyTheme() {
    SetBackgroundColour(appearance::themeForPainting().Background());
    cardPages_->applyTheme();
    Refresh();
    if (uptimeCard_) uptimeCard_->Refresh();
    for (MetricCard* card : serviceCards_) card->Refresh();
}

void TargetView::relabel() {
    if (!uptimeCard_ || !target_) return;
    uptimeCard_->setTitle(_("UPTIME"));
    // Forced, because the texts must change language now even if the figures are not yet due for a
    // refresh.
    refreshUptimeCard(true);
    // The values and subtitles are texts too; each card is drawn again from its latest result.
    for (const Service& service : target_->services) {
        const auto card = cardIndexByService_.find(service.name);
        if (card == cardIndexByService_.end()) continue;
        const auto latest = latestByCard_.find(card->second);
        // Cards without a result pass null and get the matching status text again. This also
        // rebuilds the rows, whose labels are translated too.
        refreshServiceCard(service, *target_, latest == latestByCard_.end() ? nullptr : &latest->second);
    }
}

}  // namespace ui
