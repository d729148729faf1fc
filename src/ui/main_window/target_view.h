#pragma once

#include <wx/panel.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/scan_result.h"
#include "model/target.h"
#include "ui/detail_range.h"
#include "ui/popup_reopen_guard.h"

class Clock;
class DatabaseManager;

namespace ui {

class CardPageView;
class MetricCard;
class ServiceDetailPopup;

// The cards of the selected target: its uptime card, one card per service with the
// service's recent history, and the detail popup a service card opens.
class TargetView : public wxPanel {
public:
    // `database` may be null: the cards then start empty and no popup opens.
    TargetView(wxWindow* parent, std::shared_ptr<DatabaseManager> database, const Clock& clock);
    ~TargetView() override;

    void showTarget(const Target& target);
    void showNoTarget();
    // Takes a batch of results from the scheduler; those of the shown target reach its cards.
    void showResults(const std::vector<ScanResult>& results);
    void refreshUptimeCard(bool force);
    // The previous (-1) or next (+1) page of cards.
    void pageCards(int direction);
    void openServiceDetail(std::size_t cardIndex);
    void closeServiceDetail();
    // What the open detail popup shows; its buttons lead here.
    void showDetailRange(DetailRange range);
    // Asks for a file and writes the shown range to it as CSV.
    void saveDetailCsv();
    // Writes the shown range as CSV to `path`; false after telling the user why not.
    bool saveDetailCsvTo(const wxString& path);
    DetailRange detailRange() const { return detailRange_; }

    void applyTheme();
    void relabel();
    // From how many days before its end a certificate shows in the warning colour.
    void setCertificateWarningDays(int days);
    // Called when the cards came to need more height than the view had as its least.
    void setOnHeightChanged(std::function<void()> handler) { onHeightChanged_ = std::move(handler); }

    CardPageView* cardPages() const { return cardPages_; }
    MetricCard* uptimeCard() const { return uptimeCard_; }
    const std::vector<MetricCard*>& serviceCards() const { return serviceCards_; }
    ServiceDetailPopup* detailPopup() const { return openDetailPopup_; }
    MetricCard* detailCard() const { return openDetailCard_; }

private:
    std::function<void()> onHeightChanged_;
    // The newest stored results of one service; empty without a database or when a row is damaged.
    std::vector<ScanResult> storedHistory(const std::string& hostname, const std::string& serviceName, int limit);
    // The same from a moment on, oldest first.
    std::vector<ScanResult> storedHistorySince(const std::string& hostname, const std::string& serviceName,
                                               std::int64_t since);
    // The service of the open detail popup; null when there is none.
    const Service* detailService() const;
    void clearCards();
    void refreshServiceCard(const Service& service, const Target& target, const ScanResult* result);
    void updateServiceCard(std::size_t cardIndex, const std::string& serviceName, const wxString& subtitle,
                           const ScanResult* result);
    // The certificate line of an HTTPS service's card; other cards keep no rows.
    // The reason of the card's latest result, and for HTTPS the certificate's days left.
    void showServiceRows(std::size_t cardIndex, const std::string& serviceName);
    // Before the cards of a target go: no popup may point at them afterwards.
    void forgetDetailCards();

    std::shared_ptr<DatabaseManager> database_;
    const Clock& clock_;
    std::optional<Target> target_;
    CardPageView* cardPages_ = nullptr;
    MetricCard* uptimeCard_ = nullptr;
    std::int64_t lastUptimeRefresh_ = 0;
    // The uptime card has figures; until then every batch of results may bring them.
    bool uptimeHasFigures_ = false;
    std::vector<MetricCard*> serviceCards_;
    std::map<std::string, std::size_t> cardIndexByService_;
    std::map<std::string, std::vector<double>> historyByService_;
    // The latest result of each card, for drawing its value again in another language.
    std::map<std::size_t, ScanResult> latestByCard_;
    // The end of the last certificate of each HTTPS service, as stored or just probed.
    std::map<std::string, std::optional<std::int64_t>> certificateEnds_;
    int certificateWarningDays_ = 0;
    ServiceDetailPopup* openDetailPopup_ = nullptr;
    MetricCard* openDetailCard_ = nullptr;
    std::size_t detailIndex_ = 0;
    DetailRange detailRange_ = DetailRange::Recent;
    ServiceDetailPopup* closingDetailPopup_ = nullptr;
    MetricCard* lastClosedDetailCard_ = nullptr;
    PopupReopenGuard detailReopenGuard_{std::chrono::milliseconds(250)};
};

}  // namespace ui
