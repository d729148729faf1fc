#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <ctime>
#include <memory>
#include <string>

#include "base/clock.h"
#include "config/app_config.h"
#include "editor_fixture.h"
#include "i18n/languages.h"
#include "ui/controls/themed_check_box.h"
#include "ui/main_window/target_view.h"
#include "ui/metric_card.h"
#include "ui/settings_window.h"

// What the cards and the settings say: true from the first result on, in the
// language just picked, and honest about a desktop without a notification area.
namespace {

using themed_gui::pump;

class Readouts : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        applyLanguage("en");
        config = std::make_shared<AppConfig>(home.settingsFile().string());
        target.hostname = target.ipAddress = "127.0.0.2";
        target.services = {registry.catalogue()[static_cast<std::size_t>(catalogueIndex("ICMP Ping"))]};
        frame = new wxFrame(nullptr, wxID_ANY, "readouts");
        view = new ui::TargetView(frame, database, systemClock());
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(view, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->SetClientSize(1000, 700);
        frame->Show();
        pump(100);
    }
    void TearDown() override {
        frame->Destroy();
        pump(50);
        applyLanguage("en");
        EditorFixture::TearDown();
    }

    ScanResult result(ProbeStatus status) const {
        ScanResult r;
        r.hostname = target.hostname;
        r.serviceName = target.services[0].name;
        r.protocol = target.services[0].protocol;
        r.status = status;
        r.latencyMs = status == ProbeStatus::Available ? 4 : -1;
        r.scannedAt = std::time(nullptr);
        return r;
    }

    std::shared_ptr<AppConfig> config;
    Target target;
    wxFrame* frame = nullptr;
    ui::TargetView* view = nullptr;
};

TEST_F(Readouts, ANewTargetsUptimeCardTakesItsFirstResultsAtOnce) {
    view->showTarget(target);
    ASSERT_NE(view->uptimeCard(), nullptr);
    EXPECT_EQ(view->uptimeCard()->subtitle(), "no scans recorded yet");

    const ScanResult first = result(ProbeStatus::Available);
    ASSERT_TRUE(database->saveScanResult(first));
    view->showResults({first});
    EXPECT_EQ(view->uptimeCard()->valueText(), "100.0%") << "not a minute later";
    EXPECT_EQ(view->uptimeCard()->rows().size(), 2u);
    EXPECT_EQ(view->uptimeCard()->subtitle(), wxString::FromUTF8("127.0.0.2 \u2022 all time"));

    target.description = "Backup server";
    view->showTarget(target);
    EXPECT_EQ(view->uptimeCard()->subtitle(), wxString::FromUTF8("127.0.0.2 \u2022 Backup server \u2022 all time"))
        << "the description says which machine it is";
}

TEST_F(Readouts, CardValuesSpeakANewLanguageAtOnce) {
    view->showTarget(target);
    view->showResults({result(ProbeStatus::Timeout)});
    ASSERT_EQ(view->serviceCards().at(0)->valueText(), "timeout");
    ASSERT_EQ(applyLanguage("de"), "de");
    view->relabel();
    EXPECT_EQ(view->serviceCards()[0]->valueText(), wxString::FromUTF8("Zeitüberschreitung"))
        << "before the next result comes";
    EXPECT_EQ(view->uptimeCard()->title(), wxString::FromUTF8("VERFÜGBARKEIT"));
}

TEST_F(Readouts, WithoutANotificationAreaTheTrayBoxIsOffDisabledAndExplained) {
    config->setHideToTray(true);
    ui::SettingsWindow dialog(nullptr, *config, registry);
    EXPECT_FALSE(dialog.trayNote()->IsShown()) << "a desktop with a tray needs no note";
    dialog.setTrayAvailable(false);
    dialog.Show();
    pump(150);
    EXPECT_FALSE(dialog.hideToTrayBox()->IsEnabled());
    EXPECT_FALSE(dialog.hideToTrayBox()->GetValue());
    EXPECT_TRUE(dialog.trayNote()->IsShown());
    EXPECT_EQ(dialog.trayNote()->GetLabel(), "This desktop has no notification area.");
    EXPECT_TRUE(dialog.trayNote()->GetScreenRect().Intersects(dialog.GetScreenRect())) << "inside the dialog";
}

}  // namespace
