/*
 * Tests the settings dialog and the colours popup with real mouse and key input against a
 * temporary settings file and database. Most dialog tests change controls, end the dialog, then
 * read the settings file into a fresh config to see what a later run would get. The main window
 * tests open the dialog modally or toggle the popup from the sidebar. Palette and language belong
 * to the whole process, so the fixture puts both back after each test. A clock moved by hand
 * decides when a closed popup may open again.
 */
#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/modalhook.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "appearance/palette.h"
#include "appearance/theme_registry.h"
#include "base/clock.h"
#include "config/app_config.h"
#include "dialog_script.h"
#include "i18n/languages.h"
#include "retention/history_upkeep.h"
#include "storage/database_manager.h"
#include "storage/target_registry.h"
#include "support/program_runner.h"
#include "themed_gui_environment.h"
#include "ui/colors_popup.h"
#include "ui/controls/themed_button.h"
#include "ui/controls/themed_check_box.h"
#include "ui/controls/themed_choice.h"
#include "ui/controls/themed_list_box.h"
#include "ui/controls/themed_radio_button.h"
#include "ui/controls/themed_slider.h"
#include "ui/controls/themed_spin_ctrl.h"
#include "ui/main_frame.h"
#include "ui/main_window/sidebar.h"
#include "ui/main_window/target_view.h"
#include "ui/metric_card.h"
#include "ui/service_catalogue_window.h"
#include "ui/settings_metrics_texts.h"
#include "ui/settings_window.h"

namespace {

using namespace std::chrono_literals;
using dialog_script::WhenModal;
using themed_gui::pump;
using themed_gui::pumpUntil;

// The steady clock stands still until the test moves it, so the popup's reopen guard
// can be checked without waiting.
class SteppedClock : public Clock {
public:
    // Fixed, so results stored relative to "now" fall on the same side of the history limit on
    // each run.
    std::int64_t wallSeconds() const override { return 1'800'000'000; }
    std::chrono::steady_clock::time_point steadyNow() const override { return now; }
    // Tests add to this directly. The main window is given the same clock, so it sees the new time
    // at its next reading, while real time spent pumping events does not count.
    std::chrono::steady_clock::time_point now = std::chrono::steady_clock::time_point{} + 1000s;
};

// Cancels the toolkit's file dialogs before they show and notes their titles.
class FileDialogCanceller : public wxModalDialogHook {
public:
    // The hook works from construction to destruction, so it covers the modal dialogs opened while
    // the object is in scope.
    FileDialogCanceller() { Register(); }
    ~FileDialogCanceller() override { Unregister(); }
    std::vector<wxString> messages;

private:
    int Enter(wxDialog* dialog) override {
        auto* files = dynamic_cast<wxFileDialog*>(dialog);
        // wxID_NONE lets a dialog run as usual, so the settings dialog still opens. Another value,
        // such as the wxID_CANCEL below, becomes the result of ShowModal without the dialog being
        // shown.
        if (!files) return wxID_NONE;
        messages.push_back(files->GetMessage());
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

// Searches depth first and returns the first button with this exact label, or null. The label is
// the displayed text, so it has to be given in the language the dialog was built in.
ui::ThemedButton* buttonLabelled(wxWindow& parent, const wxString& label) {
    for (wxWindow* child : parent.GetChildren()) {
        if (auto* button = dynamic_cast<ui::ThemedButton*>(child); button && button->GetLabel() == label) return button;
        if (ui::ThemedButton* inside = buttonLabelled(*child, label)) return inside;
    }
    return nullptr;
}

// The dialog's list starts with "System default" at 0, which moves each language down by one: the
// first available language is entry 1. An unknown code gives -1.
int languageEntry(const std::string& code) {
    const auto& languages = availableLanguages();
    for (std::size_t i = 0; i < languages.size(); ++i)
        if (languages[i].code == code) return static_cast<int>(i) + 1;
    return -1;
}

// A settings file and a database in a temporary home, a registry of the test's own.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        config = std::make_shared<AppConfig>(home.settingsFile().string());
        // The directory must exist before the database file can be opened in it.
        std::filesystem::create_directories(home.dataDir());
        database = std::make_shared<DatabaseManager>();
        ASSERT_TRUE(database->open(home.databaseFile().string()));
        ASSERT_TRUE(database->migrate());
        // The order matters: the tables come from migrate, the seeded services go into them, and
        // load then reads them. The catalogue has to have an entry by the time front() is called
        // below.
        database->seedDefaultServices();
        registry.load(database);
        Target alpha;
        alpha.hostname = "alpha";
        alpha.ipAddress = "127.0.0.2";
        alpha.services = {registry.catalogue().front()};
        registry.addTarget(alpha);
        resetPalette();
    }
    void TearDown() override {
        // Null if the test opened no main window or has already destroyed it.
        if (frame) frame->Destroy();
        // Destroy on a frame is carried out later by the event loop, so the loop is run here while
        // the config, database and registry are still alive.
        pump(50);
        resetPalette();
        applyLanguage("en");
    }

    // The common starting point: theme 0, saturation 8, bloom and bold borders on. The popup test
    // also uses it to wipe the live palette before it simulates a restart.
    static void resetPalette() { appearance::applyAppearanceSettings(0, 8, true, true); }

    // What a new run of the program would read.
    std::shared_ptr<AppConfig> reloaded() const {
        // A separate object read from the file, so a value that was set in memory but not saved
        // does not show up here.
        auto fromFile = std::make_shared<AppConfig>(home.settingsFile().string());
        fromFile->load();
        return fromFile;
    }

    // The window has to be on screen, as the pointer is really moved there. The pump afterwards
    // lets the click be handled before the caller checks its effect.
    void click(wxWindow& window) {
        themed_gui::moveToCentre(input, window);
        input.MouseClick();
        pump(60);
    }
    void clickAt(wxWindow& window, wxPoint point) {
        themed_gui::moveTo(input, window, point);
        input.MouseClick();
        pump(60);
    }
    void typeScanPeriod(ui::SettingsWindow& dialog, const char* text) {
        wxTextCtrl* field = dialog.scanPeriodField()->textField();
        click(*field);
        // Selecting the old text makes the typed text replace it. Key presses arrive through the
        // event loop, hence the wait until the field shows exactly what was typed.
        field->SelectAll();
        input.Text(text);
        ASSERT_TRUE(pumpUntil([&] { return field->GetValue() == text; }));
    }

    void openFrame() {
        // A plain pointer, because wxWidgets frees a frame through Destroy. TearDown does that
        // unless the test has done so and set the pointer to null.
        frame = new ui::MainFrame(config, database, registry, clock);
        frame->Show();
        pump(200);
    }
    void openColorsPopup() {
        // This is a toggle, so call it with the popup closed. After a close the clock must first
        // be moved on by 200 ms, or the request is ignored and the next check fails.
        frame->sidebar().toggleColorsPopup();
        ASSERT_NE(frame->sidebar().colorsPopup(), nullptr);
        ASSERT_TRUE(pumpUntil([&] { return frame->sidebar().colorsPopup()->IsShown(); }));
        pump(100);
    }
    // The centre of a row of the popup's theme list.
    wxPoint themeRowCentre(int row) {
        const ui::ListBoxGeometry g = frame->sidebar().colorsPopup()->themeList()->geometry();
        // Half a row is added to reach the middle: with rows 20 pixels high, row 1 gives 20 + 10 =
        // 30. The scroll offset is not counted, so the list must be at its top.
        return {g.usableWidth() / 2, row * g.rowHeight + g.rowHeight / 2};
    }

    // Declared first and so destroyed last, after the config and database whose files lie in it.
    testsupport::TestHome home;
    std::shared_ptr<AppConfig> config;
    std::shared_ptr<DatabaseManager> database;
    TargetRegistry registry;
    SteppedClock clock;
    ui::MainFrame* frame = nullptr;
    wxUIActionSimulator input;
};

TEST_F(SettingsTest, TheDialogShowsTheStoredValues) {
    // Each value differs from the default the other tests rely on, such as a scan period of 60 and
    // alarm mode 1, so a dialog that ignored the config would fail.
    config->setHideToTray(true);
    config->setOsNotifications(false);
    config->setScanPeriod(240);
    config->setAlarmMode(2);
    config->setLanguage("fr");
    ui::SettingsWindow dialog(nullptr, *config, registry);
    EXPECT_EQ(dialog.GetTitle(), "Settings");
    EXPECT_TRUE(dialog.hideToTrayBox()->GetValue());
    EXPECT_FALSE(dialog.notificationBox()->GetValue());
    EXPECT_EQ(dialog.scanPeriodField()->value(), 240);
    EXPECT_EQ(dialog.scanPeriodField()->minimum(), 30);
    EXPECT_EQ(dialog.scanPeriodField()->maximum(), 600);
    EXPECT_FALSE(dialog.alarmModeButton(0)->GetValue());
    EXPECT_FALSE(dialog.alarmModeButton(1)->GetValue());
    EXPECT_TRUE(dialog.alarmModeButton(2)->GetValue());
    EXPECT_EQ(dialog.languageChoice()->GetSelection(), languageEntry("fr"));
    EXPECT_EQ(dialog.catalogueCountLabel()->GetLabel(),
              wxString::Format("%zu services a host can be watched on", registry.catalogue().size()));

    const auto& languages = availableLanguages();
    ASSERT_EQ(dialog.languageChoice()->GetCount(), languages.size() + 1);
    EXPECT_EQ(dialog.languageChoice()->GetString(0), "System default");
    // The literal is split because a hex escape takes in as many hex digits as follow it, and the
    // "a" of "ais" is one.
    EXPECT_EQ(dialog.languageChoice()->GetString(static_cast<unsigned>(languageEntry("fr"))),
              wxString::FromUTF8("Fran\xC3\xA7" "ais"));
    EXPECT_GE(dialog.GetSize().x, 440);
}

TEST_F(SettingsTest, CatalogueCountNamesOneServiceAlone) {
    EXPECT_EQ(ui::catalogueCountText(1), "1 service a host can be watched on");
    // Zero takes the plural; the singular is for exactly one.
    EXPECT_EQ(ui::catalogueCountText(0), "0 services a host can be watched on");
    EXPECT_EQ(ui::catalogueCountText(12), "12 services a host can be watched on");
}

TEST_F(SettingsTest, OkStoresEveryValueInTheSettingsFile) {
    ui::SettingsWindow dialog(nullptr, *config, registry);
    dialog.Show();
    pump(200);
    click(*dialog.hideToTrayBox());
    click(*dialog.notificationBox());
    click(*dialog.alarmModeButton(2));
    // Button 1 is the default mode, so choosing button 2 must have cleared it.
    EXPECT_FALSE(dialog.alarmModeButton(1)->GetValue()) << "one group";
    typeScanPeriod(dialog, "125");
    // Set from code, without an event. The choice still counts, since the stored language is "de"
    // after OK.
    dialog.languageChoice()->SetSelection(languageEntry("de"));
    EXPECT_EQ(config->scanPeriod(), 60) << "nothing is stored before OK";

    click(*buttonLabelled(dialog, "OK"));
    EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
    EXPECT_FALSE(dialog.IsShown());
    EXPECT_TRUE(dialog.languageChanged());
    EXPECT_FALSE(dialog.catalogueChanged());
    EXPECT_EQ(currentLanguage(), "de") << "switched at once";

    // The file is read afresh, and the last line checks that the config in memory was updated
    // along with it.
    const auto stored = reloaded();
    EXPECT_TRUE(stored->hideToTray());
    EXPECT_FALSE(stored->osNotifications());
    EXPECT_EQ(stored->alarmMode(), 2);
    EXPECT_EQ(stored->scanPeriod(), 125);
    EXPECT_EQ(stored->language(), "de");
    EXPECT_EQ(config->scanPeriod(), 125);
}

TEST_F(SettingsTest, HistoryDaysAreStoredOnOkAndCompactNowPrunesAtOnce) {
    // A year of hourly results for alpha, up to the clock's now.
    const std::int64_t now = clock.wallSeconds();
    std::vector<ScanResult> year;
    // Both ends are included, which makes 365 * 24 + 1 = 8761 results.
    for (std::int64_t at = now - 365 * 86400; at <= now; at += 3600) {
        ScanResult r;
        r.hostname = "alpha";
        r.serviceName = "ICMP Ping";
        r.status = ProbeStatus::Available;
        r.latencyMs = 9;
        r.scannedAt = at;
        year.push_back(r);
    }
    ASSERT_EQ(database->saveScanResults(year), year.size());
    config->setHistoryDays(30);
    HistoryUpkeep::Pace pace;
    // The first run of its own is put off by an hour, so the pruning seen below comes from the
    // Compact button. The zero breather keeps the test from waiting between steps.
    pace.firstRun = std::chrono::hours(1);
    pace.breather = std::chrono::milliseconds(0);
    HistoryUpkeep upkeep(database, home.databaseFile().string(), clock, pace);
    upkeep.setHistoryDays(config->historyDays());
    upkeep.start();

    // Declared after upkeep, so the dialog is destroyed first and its pointer stays valid for as
    // long as it exists.
    ui::SettingsWindow dialog(nullptr, *config, registry, &upkeep);
    dialog.Show();
    pump(200);
    EXPECT_EQ(dialog.historyDaysField()->value(), 30);
    EXPECT_EQ(dialog.historyDaysField()->minimum(), 0);
    EXPECT_EQ(dialog.historyDaysField()->maximum(), 3650);
    EXPECT_TRUE(dialog.databaseSizeLabel()->GetLabel().StartsWith("Database size: "));

    click(*dialog.compactButton());
    EXPECT_FALSE(dialog.compactButton()->IsEnabled());
    // The button is disabled while the work runs and comes back when it ends, which makes it the
    // signal to wait for. The limit is a generous 60 seconds.
    ASSERT_TRUE(pumpUntil([&] { return dialog.compactButton()->IsEnabled(); }, 60000));
    EXPECT_TRUE(dialog.databaseSizeLabel()->GetLabel().StartsWith("Database size: "));
    // Thirty days of hourly results plus the one exactly on the limit make 30 * 24 + 1 = 721. The
    // 100000 is well above the 8761 stored, so it cannot hide a failed prune.
    EXPECT_EQ(database->resultsSince("alpha", "ICMP Ping", 0, 100000).size(), 30u * 24u + 1u);

    wxTextCtrl* field = dialog.historyDaysField()->textField();
    click(*field);
    field->SelectAll();
    input.Text("45");
    ASSERT_TRUE(pumpUntil([&] { return field->GetValue() == "45"; }));
    EXPECT_EQ(config->historyDays(), 30) << "nothing is stored before OK";
    click(*buttonLabelled(dialog, "OK"));
    EXPECT_EQ(reloaded()->historyDays(), 45);
    upkeep.stop();
}

TEST(DatabaseSizeText, ChoosesAUnitThatReads) {
    EXPECT_EQ(ui::databaseSizeText(0), "Database size: 0 kB");
    EXPECT_EQ(ui::databaseSizeText(300 * 1024), "Database size: 300 kB");
    // 300 kB is 300 / 1024 = 0.29 MB, so the sum of 5.29 is shown with one decimal as 5.3.
    EXPECT_EQ(ui::databaseSizeText(5 * 1024 * 1024 + 300 * 1024), "Database size: 5.3 MB");
    // The 64-bit operand is needed because 3 * 1024 * 1024 * 1024 = 3221225472 does not fit in a
    // 32-bit int.
    EXPECT_EQ(ui::databaseSizeText(std::int64_t{3} * 1024 * 1024 * 1024), "Database size: 3.00 GB");
}

TEST_F(SettingsTest, AScanPeriodOutsideTheLimitsIsStoredClamped) {
    ui::SettingsWindow dialog(nullptr, *config, registry);
    dialog.Show();
    pump(200);
    // The field accepts 5 as text while it is being typed. The lower limit of 30 is applied by the
    // time OK stores the value.
    typeScanPeriod(dialog, "5");
    click(*buttonLabelled(dialog, "OK"));
    EXPECT_EQ(reloaded()->scanPeriod(), 30);
}

TEST_F(SettingsTest, TheMetricsEndpointIsOffUntilTurnedOnAndItsTokenIsMadeOnce) {
    ui::SettingsWindow dialog(nullptr, *config, registry);
    dialog.Show();
    pump(200);
    EXPECT_FALSE(dialog.metricsBox()->GetValue());
    EXPECT_EQ(dialog.metricsPortField()->minimum(), 1024);
    EXPECT_EQ(dialog.metricsPortField()->maximum(), 65535);
    EXPECT_EQ(dialog.metricsAddressChoice()->GetCount(), 4u);
    EXPECT_EQ(dialog.metricsAddressChoice()->GetSelection(), 0);
    EXPECT_EQ(dialog.metricsAddressChoice()->GetString(0), "127.0.0.1 (this machine only)");
    // Building the dialog was enough to create and save the token, since OK has not been pressed
    // yet when the file is read below.
    const std::string token = dialog.metricsTokenField()->GetValue().utf8_string();
    EXPECT_EQ(token.size(), 64u);
    EXPECT_EQ(reloaded()->metricsToken(), token) << "stored as soon as it is shown";
    EXPECT_FALSE(dialog.metricsNoticeLabel()->IsShown());

    click(*dialog.metricsBox());
    dialog.metricsPortField()->setValue(9464);
    // The last of the four entries, stored as the IPv6 address "::".
    dialog.metricsAddressChoice()->SetSelection(3);
    click(*buttonLabelled(dialog, "OK"));
    const auto stored = reloaded();
    EXPECT_EQ(stored->metricsPort(), 9464);
    EXPECT_EQ(stored->metricsAddress(), "::");

    // A second dialog on the same config shows that the stored port and address lead back to the
    // same controls, and that an existing token is kept.
    ui::SettingsWindow again(nullptr, *config, registry);
    EXPECT_TRUE(again.metricsBox()->GetValue());
    EXPECT_EQ(again.metricsPortField()->value(), 9464);
    EXPECT_EQ(again.metricsAddressChoice()->GetSelection(), 3);
    EXPECT_EQ(again.metricsTokenField()->GetValue().utf8_string(), token) << "made only once";
    again.Show();
    pump(100);
    // The box starts ticked, so this click clears it. The port is then stored as 0, which means
    // off, even though the field was showing 9464.
    click(*again.metricsBox());
    click(*buttonLabelled(again, "OK"));
    EXPECT_EQ(reloaded()->metricsPort(), 0) << "unticked turns it off";
}

TEST_F(SettingsTest, APortInUseShowsItsNoticeInTheWarningColour) {
    ui::SettingsWindow dialog(nullptr, *config, registry);
    dialog.setMetricsNotice(ui::metricsNoticeText(metrics::MetricsEndpoint::Status::PortInUse, 9464));
    EXPECT_TRUE(dialog.metricsNoticeLabel()->IsShown());
    // Find gives the position of the match, so 0 means the notice starts with these words.
    EXPECT_EQ(dialog.metricsNoticeLabel()->GetLabel().Find("Port 9464 is in use by another program"), 0)
        << dialog.metricsNoticeLabel()->GetLabel();
    EXPECT_EQ(dialog.metricsNoticeLabel()->GetForegroundColour(), appearance::themeForPainting().Warning());
    EXPECT_GT(dialog.metricsNoticeLabel()->GetSize().y, 0);
    // Screen coordinates let the label and the dialog be compared directly. The notice was set
    // after construction, so the dialog has to make room for it.
    const wxRect notice = dialog.metricsNoticeLabel()->GetScreenRect();
    EXPECT_TRUE(dialog.GetScreenRect().Contains(notice)) << "inside the dialog, not cut off";
    EXPECT_TRUE(ui::metricsNoticeText(metrics::MetricsEndpoint::Status::Serving, 9464).empty());
    EXPECT_TRUE(ui::metricsNoticeText(metrics::MetricsEndpoint::Status::Off, 0).empty());
}

TEST_F(SettingsTest, OkWithTheSameLanguageDoesNotSwitchIt) {
    config->setLanguage("en");
    ui::SettingsWindow dialog(nullptr, *config, registry);
    dialog.Show();
    pump(100);
    click(*buttonLabelled(dialog, "OK"));
    // OK alone does not count as a change of language: the chosen entry has to differ from the
    // stored code.
    EXPECT_FALSE(dialog.languageChanged());
    EXPECT_EQ(reloaded()->language(), "en");
}

TEST_F(SettingsTest, AnUnknownStoredLanguageShowsSystemDefaultAndOkStoresTheEmptyCode) {
    config->setLanguage("xx");
    ui::SettingsWindow dialog(nullptr, *config, registry);
    dialog.Show();
    pump(100);
    // "xx" matches no available language, so the choice falls back to entry 0. Pressing OK then
    // replaces the stored code and is reported as a change.
    EXPECT_EQ(dialog.languageChoice()->GetSelection(), 0);
    click(*buttonLabelled(dialog, "OK"));
    EXPECT_TRUE(dialog.languageChanged());
    EXPECT_EQ(reloaded()->language(), "");
}

TEST_F(SettingsTest, CancelAndEscapeStoreNothing) {
    // Each pass builds a new dialog and makes the same edits, so the two ways out are held to the
    // same result.
    for (const bool escape : {false, true}) {
        ui::SettingsWindow dialog(nullptr, *config, registry);
        dialog.Show();
        pump(200);
        click(*dialog.hideToTrayBox());
        click(*dialog.alarmModeButton(0));
        if (escape) {
            // Typed keys go to the window with the focus, so the dialog takes it before Escape is
            // sent.
            dialog.SetFocus();
            pump(50);
            input.Char(WXK_ESCAPE);
            ASSERT_TRUE(pumpUntil([&] { return !dialog.IsShown(); }));
        } else {
            click(*buttonLabelled(dialog, "Cancel"));
        }
        EXPECT_EQ(dialog.GetReturnCode(), wxID_CANCEL);
        const auto stored = reloaded();
        EXPECT_FALSE(stored->hideToTray()) << (escape ? "Escape" : "Cancel");
        EXPECT_EQ(stored->alarmMode(), 1);
    }
}

TEST_F(SettingsTest, ExportAndImportEndTheDialogWithoutStoringItsEdits) {
    for (const char* button : {"Export...", "Import..."}) {
        ui::SettingsWindow dialog(nullptr, *config, registry);
        std::string ran;
        // Starts as true, so the check below also fails if the callback is not called at all.
        bool shownWhileRunning = true;
        // Both callbacks append their name to one string, which shows up a wrong button, a second
        // call or no call.
        dialog.setExportCallback([&] {
            ran += "export";
            shownWhileRunning = dialog.IsShown();
        });
        dialog.setImportCallback([&] {
            ran += "import";
            shownWhileRunning = dialog.IsShown();
        });
        dialog.Show();
        pump(200);
        typeScanPeriod(dialog, "300");
        click(*dialog.hideToTrayBox());

        click(*buttonLabelled(dialog, button));
        EXPECT_EQ(ran, std::string(button) == "Export..." ? "export" : "import");
        EXPECT_FALSE(shownWhileRunning) << "the dialog is closed before the command runs";
        // The dialog ends with wxID_OK although its edits were dropped, so a caller cannot take
        // that code as proof that the settings were stored.
        EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
        EXPECT_EQ(config->scanPeriod(), 60) << button;
        const auto stored = reloaded();
        EXPECT_EQ(stored->scanPeriod(), 60) << button;
        EXPECT_FALSE(stored->hideToTray()) << button;
    }
}

TEST_F(SettingsTest, TheCatalogueEditorRunsOverTheDialogAndItsChangeIsReported) {
    ui::SettingsWindow dialog(nullptr, *config, registry);
    wxWindow* editorParent = nullptr;
    bool change = false;
    // Returns whether the catalogue was changed, and the dialog goes by this answer. `change` is
    // captured by reference, so the same callback serves for both clicks.
    dialog.setCatalogueEditor([&](wxWindow* parent) {
        editorParent = parent;
        if (change) registry.addCatalogueService(Service("Mail", Protocol::TCP, 2525, false, 200));
        return change;
    });
    dialog.Show();
    pump(200);
    const std::size_t before = registry.catalogue().size();

    click(*buttonLabelled(dialog, "Edit..."));
    EXPECT_EQ(editorParent, &dialog);
    EXPECT_FALSE(dialog.catalogueChanged());

    change = true;
    click(*buttonLabelled(dialog, "Edit..."));
    EXPECT_TRUE(dialog.catalogueChanged());
    // The count is refreshed while the dialog is still open, from the catalogue that has just
    // grown by one.
    EXPECT_EQ(dialog.catalogueCountLabel()->GetLabel(), ui::catalogueCountText(before + 1));
    EXPECT_TRUE(dialog.IsShown()) << "the catalogue editor does not end the dialog";

    click(*buttonLabelled(dialog, "Cancel"));
    EXPECT_TRUE(dialog.catalogueChanged()) << "catalogue edits are not undone by Cancel";
    // Read from the database, so the new service was saved by the registry and did not wait for
    // OK.
    EXPECT_EQ(database->loadCatalogue().size(), before + 1);
}

TEST_F(SettingsTest, TheMainWindowActsOnTheDialogsResult) {
    openFrame();
    ASSERT_NE(frame->targetView().uptimeCard(), nullptr);
    // Must be in place before openSettings, which blocks until the dialog ends. The language is
    // still English at this point, so the button is found as "OK".
    WhenModal<ui::SettingsWindow> steps([&](ui::SettingsWindow& dialog) {
        pump(200);
        click(*dialog.alarmModeButton(0));
        dialog.languageChoice()->SetSelection(languageEntry("de"));
        click(*buttonLabelled(dialog, "OK"));
    });
    frame->openSettings();
    ASSERT_TRUE(steps.ran);
    EXPECT_EQ(config->alarmMode(), 0);
    EXPECT_EQ(config->language(), "de");
    // The card is asked for again after the dialog has closed, so the check does not depend on the
    // old card having been kept.
    EXPECT_EQ(frame->targetView().uptimeCard()->title(), wxString::FromUTF8("VERF\xC3\x9C" "GBARKEIT")) << "relabelled";
}

TEST_F(SettingsTest, TheDialogsButtonsLeadToTheCatalogueAndTheExportAndImportCommands) {
    openFrame();
    dialog_script::ModalGuard guard;
    bool catalogueShown = false;
    WhenModal<ui::SettingsWindow> editing([&](ui::SettingsWindow& dialog) {
        pump(200);
        // Set up from within the settings dialog and ahead of the click, because the click does
        // not return until the catalogue window has ended.
        WhenModal<ui::ServiceCatalogueWindow> inCatalogue([&](ui::ServiceCatalogueWindow& catalogue) {
            catalogueShown = catalogue.GetParent() == &dialog;
            catalogue.EndModal(wxID_CANCEL);
        });
        click(*buttonLabelled(dialog, "Edit..."));
        click(*buttonLabelled(dialog, "Cancel"));
    });
    frame->openSettings();
    EXPECT_TRUE(catalogueShown) << "over the settings dialog";

    // Stays in scope to the end of the test, so it would also catch a file dialog opened by the
    // import below.
    FileDialogCanceller files;
    WhenModal<ui::SettingsWindow> exporting([&](ui::SettingsWindow& dialog) {
        pump(200);
        click(*buttonLabelled(dialog, "Export..."));
    });
    frame->openSettings();
    EXPECT_EQ(files.messages, (std::vector<wxString>{"Export hosts and services"}));

    // Import asks first; answered No it opens no file dialog.
    dialog_script::MessageRecorder no(wxID_NO);
    WhenModal<ui::SettingsWindow> importing([&](ui::SettingsWindow& dialog) {
        pump(200);
        click(*buttonLabelled(dialog, "Import..."));
    });
    frame->openSettings();
    EXPECT_EQ(no.titles, (std::vector<std::string>{"Import hosts and services"}));
    // Still the single entry from the export, so the import stopped at the question.
    EXPECT_EQ(files.messages.size(), 1u);
}

TEST_F(SettingsTest, ColorsPopupAppliesEachChangeLiveAndTheValuesSurviveARestart) {
    openFrame();
    openColorsPopup();
    ui::ColorsPopup* popup = frame->sidebar().colorsPopup();
    EXPECT_EQ(popup->themeList()->count(), 5);
    EXPECT_EQ(popup->themeList()->selection(), 0);
    const appearance::Theme* blue = appearance::themeAt(1);
    ASSERT_NE(blue, nullptr);

    // One click has to reach the live palette, the config, the main window and the popup, without
    // closing the popup.
    clickAt(*popup->themeList(), themeRowCentre(1));
    EXPECT_EQ(appearance::currentThemeIndex(), 1);
    EXPECT_EQ(config->theme(), 1) << "stored at once";
    EXPECT_EQ(frame->GetBackgroundColour(), blue->Background()) << "the main window is re-coloured";
    EXPECT_EQ(frame->contentPanel()->GetBackgroundColour(), blue->Background());
    EXPECT_EQ(popup->contentPanel()->GetBackgroundColour(), blue->Surface()) << "and the popup itself";
    EXPECT_EQ(frame->sidebar().colorsPopup(), popup) << "still open";

    ui::ThemedSlider* slider = popup->saturationSlider();
    // One pixel from the left edge at mid height, which puts the slider at its lowest level, 0.
    clickAt(*slider, wxPoint(1, slider->GetClientSize().y / 2));
    EXPECT_EQ(appearance::saturationLevel(), 0);
    EXPECT_EQ(config->saturation(), 0);
    click(*popup->bloomBox());
    EXPECT_FALSE(appearance::bloom());
    click(*popup->boldBordersBox());
    EXPECT_FALSE(appearance::boldBorders());

    frame->sidebar().closeColorsPopup();
    frame->Destroy();
    // Cleared so that TearDown does not destroy the frame a second time. The pump then lets the
    // pending deletion happen before a new frame is made.
    frame = nullptr;
    pump(50);
    // Wipes the live palette, so the colours seen in the second run must come from the settings
    // file.
    resetPalette();

    // The next run: the settings from the file, handed to the palette as at start-up.
    config = reloaded();
    EXPECT_EQ(config->theme(), 1);
    EXPECT_EQ(config->saturation(), 0);
    EXPECT_FALSE(config->bloom());
    EXPECT_FALSE(config->boldBorders());
    appearance::applyAppearanceSettings(config->theme(), config->saturation(), config->bloom(), config->boldBorders());
    openFrame();
    EXPECT_EQ(frame->GetBackgroundColour(), blue->Background());
    openColorsPopup();
    popup = frame->sidebar().colorsPopup();
    EXPECT_EQ(popup->themeList()->selection(), 1);
    EXPECT_EQ(popup->saturationSlider()->value(), 0);
    EXPECT_FALSE(popup->bloomBox()->GetValue());
    EXPECT_FALSE(popup->boldBordersBox()->GetValue());
}

TEST_F(SettingsTest, ColorsButtonTogglesThePopupAndAQuickReopenIsIgnored) {
    openFrame();
    openColorsPopup();
    // A weak reference turns null when the window is destroyed, which lets the test tell a hidden
    // popup from a deleted one.
    wxWeakRef<ui::ColorsPopup> first = frame->sidebar().colorsPopup();

    frame->sidebar().toggleColorsPopup();
    EXPECT_EQ(frame->sidebar().colorsPopup(), nullptr) << "a second toggle closes it";
    pump(50);
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->IsShown()) << "hidden and kept";

    // Real time has passed in pump, but the stepped clock has not moved, so this request falls at
    // the very moment of the close and is ignored.
    frame->sidebar().toggleColorsPopup();
    EXPECT_EQ(frame->sidebar().colorsPopup(), nullptr) << "at the moment of the close";
    clock.now += 199ms;
    frame->sidebar().toggleColorsPopup();
    EXPECT_EQ(frame->sidebar().colorsPopup(), nullptr) << "199 ms after it";
    EXPECT_TRUE(first);

    // Brings the total to 199 + 1 = 200 ms, the first moment at which the popup may open again.
    clock.now += 1ms;
    openColorsPopup();
    EXPECT_NE(frame->sidebar().colorsPopup(), first.get());
    pump(50);
    EXPECT_FALSE(first) << "the hidden popup goes when the next one opens";
}

// Escape closes the popup also after a click inside it picked a theme.
TEST_F(SettingsTest, EscapeClosesThePopup) {
    openFrame();
    openColorsPopup();
    // Picking a theme re-colours the windows and moves the focus about, and the key sent next must
    // still reach the popup.
    clickAt(*frame->sidebar().colorsPopup()->themeList(), themeRowCentre(1));
    ASSERT_NE(frame->sidebar().colorsPopup(), nullptr);
    input.Char(WXK_ESCAPE);
    EXPECT_TRUE(pumpUntil([&] { return frame->sidebar().colorsPopup() == nullptr; }));

    // Moves past the 200 ms in which a reopen is ignored. The second popup gets Escape without a
    // click inside it first.
    clock.now += 1s;
    openColorsPopup();
    input.Char(WXK_ESCAPE);
    EXPECT_TRUE(pumpUntil([&] { return frame->sidebar().colorsPopup() == nullptr; })) << "straight after opening";
}

TEST_F(SettingsTest, AClickOutsideClosesThePopupWithoutDestroyingItFromItsOwnCallback) {
    openFrame();
    openColorsPopup();
    wxWeakRef<ui::ColorsPopup> popup = frame->sidebar().colorsPopup();
    // A point on the main window's content, 20 pixels from its top, away from the popup.
    clickAt(*frame->contentPanel(), wxPoint(frame->contentPanel()->GetClientSize().x / 2, 20));
    ASSERT_TRUE(pumpUntil([&] { return frame->sidebar().colorsPopup() == nullptr; }));
    // Leaves time for a pending deletion to run, so the next check shows that the popup was hidden
    // and kept, not merely not yet deleted.
    pump(100);
    ASSERT_TRUE(popup);
    EXPECT_FALSE(popup->IsShown());

    clock.now += 200ms;
    openColorsPopup();
    // Opening the next popup is what frees the hidden one, by the time openColorsPopup has pumped
    // the event loop.
    EXPECT_FALSE(popup);
}

}  // namespace
