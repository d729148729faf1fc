// The main window's commands that open windows of their own: the service detail
// popup of a card, and the log, help and about windows of the bottom bar.
#include <wx/filename.h>
#include <wx/utils.h>

#include <stdexcept>

#include "base/paths.h"
#include "i18n/translate.h"
#include "logging/logger.h"
#include "base/clock.h"
#include "storage/database_manager.h"
#include "ui/about_window.h"
#include "ui/card_accent.h"
#include "ui/controls/project_website.h"
#include "ui/help_window.h"
#include "ui/log_window.h"
#include "ui/main_frame.h"
#include "ui/metric_card.h"
#include "ui/result_texts.h"
#include "ui/service_detail_popup.h"
#include "ui/service_detail_rows.h"

namespace ui {

namespace {

// Serves both as the count asked of storedHistory and as the chart's capacity, so a full history
// exactly fills the detail chart.
constexpr int kDetailHistoryLength = 300;

// The online guide: the website without trailing slashes, then "/help".
wxString onlineHelpAddress() {
    // Slashes are stripped until none is left at the end, so an address ending in "//" still gives
    // a single slash before "help".
    wxString address = kProjectWebsite;
    while (address.EndsWith("/")) address.RemoveLast();
    return address + "/help";
}

}  // namespace

// A second click on the card whose popup is open closes it; a click on another card closes the old
// popup first, so at most one is open. Without a database, or with a card or target index out of
// range, nothing happens.
void MainFrame::openServiceDetail(std::size_t cardIndex) {
    if (!database_ || cardIndex >= serviceCards_.size() || selectedTarget_ >= targets_.size()) return;
    MetricCard* card = serviceCards_[cardIndex];
    if (card == openDetailCard_) {
        closeServiceDetail();
        return;
    }
    // The popup's own close callback may have run before this click arrives, and openDetailCard_
    // is then already null. The guard, told the closing time, keeps that click from opening the
    // same card again at once; other cards are not held back.
    if (card == lastClosedDetailCard_ && !detailReopenGuard_.mayOpen(clock_.steadyNow())) return;
    closeServiceDetail();
    // closeServiceDetail only parks the dismissed popup, so it is destroyed here before its
    // successor is built.
    if (closingDetailPopup_) {
        closingDetailPopup_->Destroy();
        closingDetailPopup_ = nullptr;
    }
    const Target& target = targets_[selectedTarget_];
    // The card list and the target's services are separate lists, so the index is checked against
    // both.
    if (cardIndex >= target.services.size()) return;
    const Service& service = target.services[cardIndex];

    const int accent = accentForPosition(cardIndex + 1);
    auto* popup = new ServiceDetailPopup(this, wxString::FromUTF8(service.name), accent);
    MetricCard* big = popup->card();
    big->setAxisFormatter([](double x) { return wxString::FromUTF8(trFormat("%.0f ms", x)); });
    big->setLinearTimeAxis(1);

    const ServiceStats stats = database_->serviceStats(target.hostname, service.name, 0);
    if (stats.hasData) {
        big->setValue(wxString::FromUTF8(millisecondsText(stats.averageMs)), wxString::FromUTF8(averageSubtitle(stats)),
                      false);
        popup->setDetails(serviceDetailRows(stats));
    } else {
        big->setUnavailable(_("no checks recorded yet"));
    }
    ChartSeries series;
    series.values = historyFromResults(storedHistory(target.hostname, service.name, kDetailHistoryLength));
    series.accent = accent;
    series.capacity = kDetailHistoryLength;
    big->setSeries({series});

    // The comparison makes a late callback from a replaced popup harmless to the one now open.
    popup->setCloseCallback([this, popup] {
        if (openDetailPopup_ == popup) closeServiceDetail();
    });
    openDetailPopup_ = popup;
    openDetailCard_ = card;
    popup->showAnchored(card);
    card->flipToBack();
}

// The open popup and card are cleared before Dismiss, so a close callback triggered by it finds no
// match and does not enter here again.
void MainFrame::closeServiceDetail() {
    if (!openDetailPopup_) return;
    ServiceDetailPopup* popup = openDetailPopup_;
    MetricCard* card = openDetailCard_;
    lastClosedDetailCard_ = card;
    openDetailPopup_ = nullptr;
    openDetailCard_ = nullptr;
    detailReopenGuard_.noteClosed(clock_.steadyNow());
    popup->Dismiss();
    if (closingDetailPopup_) closingDetailPopup_->Destroy();
    // This may run inside the popup's own callback, so the popup is kept until the next close or
    // opening instead of being destroyed here.
    closingDetailPopup_ = popup;
    if (card) card->flipToFront();
}

// Closing comes first because it flips the open card back and records it as last closed; that
// pointer is then dropped too, so no card is remembered.
void MainFrame::forgetDetailCards() {
    closeServiceDetail();
    lastClosedDetailCard_ = nullptr;
}

void MainFrame::openLog() {
    LogWindow window(this, wxString::FromUTF8(logFilePath()));
    window.ShowModal();
}

void MainFrame::openHelp() {
    auto* window = new HelpWindow(this);
    if (window->isLoaded()) {
        window->ShowModal();
        window->Destroy();
        return;
    }
    window->Destroy();
    const std::string englishPage = helpPath("en.html");
    // Without a loaded help window, the local English page goes to the browser, and the online
    // guide only if that file does not exist.
    const wxString address = wxFileName::FileExists(wxString::FromUTF8(englishPage))
                                 ? wxFileName::FileNameToURL(wxFileName(wxString::FromUTF8(englishPage)))
                                 : onlineHelpAddress();
    if (!wxLaunchDefaultBrowser(address))
        log(LogLevel::Error, "Could not open the help page: %s", address.utf8_str().data());
}

void MainFrame::openAbout() {
    AboutWindow window(this);
    window.ShowModal();
}

}  // namespace ui
