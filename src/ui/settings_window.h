#pragma once

#include <wx/timer.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "ui/controls/themed_dialog.h"
#include "ui/dialog_parts.h"

class AppConfig;
class HistoryUpkeep;
class TargetRegistry;
class wxSizer;
class wxTextCtrl;

namespace ui {

class ThemedButton;
class ThemedCheckBox;
class ThemedChoice;
class ThemedRadioButton;
class ThemedSpinCtrl;

// The label under "SERVICE CATALOGUE": how many services the catalogue holds.
wxString catalogueCountText(std::size_t services);

// "Database size: 12.3 MB".
wxString databaseSizeText(std::int64_t bytes);

// The modal dialog of the general preferences. OK stores them in the settings; the
// catalogue editor and the export and import commands are callables its owner gives.
class SettingsWindow : public ThemedDialog {
public:
    // Without `upkeep` the history section has nothing to compact.
    SettingsWindow(wxWindow* parent, AppConfig& settings, const TargetRegistry& registry,
                   HistoryUpkeep* upkeep = nullptr);
    ~SettingsWindow() override;

    // Runs the catalogue editor over the given parent; true when it changed the catalogue.
    void setCatalogueEditor(std::function<bool(wxWindow*)> editor) { catalogueEditor_ = std::move(editor); }
    void setExportCallback(std::function<void()> callback) { exportCallback_ = std::move(callback); }
    void setImportCallback(std::function<void()> callback) { importCallback_ = std::move(callback); }

    // Without a notification area the tray box is off and disabled, with a note why,
    // and OK leaves the stored choice as it was.
    void setTrayAvailable(bool available);
    wxStaticText* trayNote() const { return trayNote_; }

    bool catalogueChanged() const { return catalogueChanged_; }
    bool languageChanged() const { return languageChanged_; }

    ThemedChoice* languageChoice() const { return languageChoice_; }
    ThemedCheckBox* hideToTrayBox() const { return hideToTrayBox_; }
    ThemedCheckBox* notificationBox() const { return notificationBox_; }
    ThemedSpinCtrl* scanPeriodField() const { return scanPeriod_; }
    ThemedRadioButton* alarmModeButton(int mode) const { return alarmModeButtons_.at(static_cast<std::size_t>(mode)); }
    wxStaticText* catalogueCountLabel() const { return catalogueCount_; }
    ThemedSpinCtrl* historyDaysField() const { return historyDays_; }
    ThemedCheckBox* outageOnRefusedBox() const { return refusedBox_; }
    ThemedCheckBox* outageOnErrorBox() const { return errorBox_; }
    ThemedSpinCtrl* confirmAfterField() const { return confirmAfter_; }
    wxTextCtrl* alertCommandField() const { return alertCommandField_; }
    ThemedSpinCtrl* certificateWarningDaysField() const { return certificateWarningDays_; }
    wxStaticText* databaseSizeLabel() const { return databaseSize_; }
    ThemedButton* compactButton() const { return compactButton_; }

    // The metrics endpoint's fields; the notice says how it fared at its last start.
    void setMetricsNotice(const wxString& text);
    ThemedCheckBox* metricsBox() const { return metricsBox_; }
    ThemedSpinCtrl* metricsPortField() const { return metricsPort_; }
    ThemedChoice* metricsAddressChoice() const { return metricsAddress_; }
    wxTextCtrl* metricsTokenField() const { return metricsToken_; }
    wxStaticText* metricsNoticeLabel() const { return metricsNotice_; }

private:
    wxPanel* addSection(wxSizer& column, const wxString& title);
    wxStaticText* addSecondaryLabel(wxWindow* parent, const wxString& text);
    wxStaticText* addExplanation(wxWindow* parent, const wxString& text);
    void wrapExplanations();
    void fitWithMinimumWidth();
    void buildGeneral(wxSizer& column);
    void buildAlarmSound(wxSizer& column);
    void buildCatalogue(wxSizer& column);
    void buildHistory(wxSizer& column);
    void buildOutages(wxSizer& column);
    void fillOutages();
    void restyleOutages();
    void storeOutages();
    void buildCertificates(wxSizer& column);
    void showDatabaseSize();
    void compact();
    void watchCompaction();
    void buildHostsAndServices(wxSizer& column);
    void buildMetrics(wxSizer& column);
    void fillMetrics();
    void storeMetrics();
    void restyleMetrics();
    void fillFromSettings();
    void applyColours();
    void editCatalogue();
    void store();
    void finishAndRun(const std::function<void()>& callback);

    AppConfig& settings_;
    const TargetRegistry& registry_;
    bool catalogueChanged_ = false;
    bool languageChanged_ = false;
    bool trayAvailable_ = true;
    wxStaticText* trayNote_ = nullptr;
    ThemedChoice* languageChoice_ = nullptr;
    ThemedCheckBox* hideToTrayBox_ = nullptr;
    ThemedCheckBox* notificationBox_ = nullptr;
    ThemedSpinCtrl* scanPeriod_ = nullptr;
    std::vector<ThemedRadioButton*> alarmModeButtons_;
    wxStaticText* catalogueCount_ = nullptr;
    HistoryUpkeep* upkeep_ = nullptr;
    ThemedSpinCtrl* historyDays_ = nullptr;
    ThemedCheckBox* timeoutBox_ = nullptr;
    ThemedCheckBox* refusedBox_ = nullptr;
    ThemedCheckBox* errorBox_ = nullptr;
    ThemedSpinCtrl* confirmAfter_ = nullptr;
    wxTextCtrl* alertCommandField_ = nullptr;
    ThemedSpinCtrl* certificateWarningDays_ = nullptr;
    wxStaticText* databaseSize_ = nullptr;
    ThemedButton* compactButton_ = nullptr;
    wxTimer compactionTimer_;
    unsigned compactionDoneAt_ = 0;
    ThemedCheckBox* metricsBox_ = nullptr;
    ThemedSpinCtrl* metricsPort_ = nullptr;
    ThemedChoice* metricsAddress_ = nullptr;
    wxTextCtrl* metricsToken_ = nullptr;
    wxStaticText* metricsNotice_ = nullptr;
    std::function<bool(wxWindow*)> catalogueEditor_;
    std::function<void()> exportCallback_;
    std::function<void()> importCallback_;
    FormParts parts_;
    std::vector<std::pair<wxStaticText*, wxString>> explanations_;
};

}  // namespace ui
