/*
 * Feeds hand-made scan results to a target view and checks the words, row tones and painted
 * colours of its cards, then checks the tray option of the settings dialog. No scheduler or probe
 * takes part: a test calls showTarget() to build the cards and showResults() to update them. Where
 * the uptime card's history matters, the result is saved to the database before the view is told.
 * The interface language is shared by the whole process, so the fixture sets it to English before
 * and after each test.
 */
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <ctime>
#include <memory>
#include <string>

#include "appearance/theme_registry.h"
#include "base/clock.h"
#include "config/app_config.h"
#include "editor_fixture.h"
#include "i18n/languages.h"
#include "ui/controls/themed_check_box.h"
#include "ui/controls/window_picture.h"
#include "ui/main_window/target_view.h"
#include "ui/metric_card.h"
#include "ui/settings_window.h"

// What the cards and the settings say: true from the first result on, in the
// language just picked, and honest about a desktop without a notification area.
namespace {


// The database, the service registry and the temporary home come from EditorFixture, so its
// SetUp() has to run first and its TearDown() last.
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
        ASSERT_TRUE(themed_gui::showAndWait(*frame)) << "the window was never shown with the focus";
        ASSERT_TRUE(themed_gui::waitUntilLaidOut(*view));
    }
    void TearDown() override {
        // The window is destroyed while the database its view uses is still in place.
        themed_gui::destroyAndWait(frame);
        applyLanguage("en");
        EditorFixture::TearDown();
    }

    // Builds a result for the target's first service, stamped with the real time to agree with the
    // system clock the view was given. Latency is 4 ms for an available service and -1 for any
    // other status, and the certificate's end stays at its default.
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
    // A child of the frame, so it is destroyed together with it.
    ui::TargetView* view = nullptr;
};

TEST_F(Readouts, ANewTargetsUptimeCardTakesItsFirstResultsAtOnce) {
    view->showTarget(target);
    ASSERT_NE(view->uptimeCard(), nullptr);
    EXPECT_EQ(view->uptimeCard()->subtitle(), "no scans recorded yet");

    const ScanResult first = result(ProbeStatus::Available);
    // Saved before it is shown, so that the uptime card can count it: one success out of one scan
    // gives 100.0%.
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

TEST_F(Readouts, TheUptimeCardNamesAnIpv6HostInItsShortestForm) {
    // The full eight-group spelling of the loopback address, which both cards must shorten.
    target.hostname = target.ipAddress = "0:0:0:0:0:0:0:1";
    const ScanResult first = result(ProbeStatus::Available);
    ASSERT_TRUE(database->saveScanResult(first));
    target.description = "Loopback";
    view->showTarget(target);
    EXPECT_EQ(view->uptimeCard()->subtitle(), wxString::FromUTF8("::1 \u2022 Loopback \u2022 all time"));
    EXPECT_EQ(view->serviceCards().at(0)->subtitle(), wxString::FromUTF8("::1 \u2022 ICMP"));
}

// Pixels of the picture whose colour is within a small distance of `colour`.
int pixelsNear(const wxImage& image, const wxColour& colour) {
    // The three channel differences are added up and may reach 30: a pixel off by 10 in each
    // channel counts, one off by 10, 10 and 11 does not. Each comparison adds 0 or 1.
    int count = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            count += std::abs(image.GetRed(x, y) - colour.Red()) + std::abs(image.GetGreen(x, y) - colour.Green()) +
                         std::abs(image.GetBlue(x, y) - colour.Blue()) <=
                     30;
    return count;
}

// The HTTPS card draws the certificate's days left below the card's other rows: in
// the text colour far from its end, in the warning colour within the warning days
// and in the danger colour once it has ended.
TEST_F(Readouts, TheHttpsCardDrawsTheCertificatesDaysLeftInTheColourOfHowSoonItEnds) {
    target.services = {registry.catalogue()[static_cast<std::size_t>(catalogueIndex("HTTPS"))]};
    view->setCertificateWarningDays(14);
    view->showTarget(target);
    ASSERT_EQ(view->serviceCards().size(), 1u);
    // This reference is used to the end of the test, which therefore counts on showResults()
    // updating the card in place. showTarget() is not called again.
    ui::MetricCard& card = *view->serviceCards().at(0);
    ASSERT_TRUE(themed_gui::waitUntilLaidOut(card));
    // Refresh() and Update() repaint at once, so the picture and the rowsShown() read after it
    // reflect the latest result.
    const auto drawn = [&] {
        card.Refresh();
        card.Update();
        return ui::drawWindowPicture(card).ConvertToImage();
    };
    view->showResults({result(ProbeStatus::Available)});
    ASSERT_TRUE(card.rows().empty()) << "no certificate seen yet";
    const wxImage plain = drawn();
    ASSERT_TRUE(plain.IsOk());
    const appearance::Theme& theme = appearance::themeForPainting();
    // The card may contain pixels near these colours without any certificate row, so later counts
    // are compared with this starting point.
    const int warningBefore = pixelsNear(plain, theme.Warning());
    const int dangerBefore = pixelsNear(plain, theme.Danger());

    constexpr std::int64_t kDay = 86400;
    struct Case {
        const char* text;
        std::int64_t endsIn;
        ui::CardRow::Tone tone;
    };
    // The hour taken off checks that a started day counts as a whole one: 39 days and 23 hours
    // reads "40 days left". With a warning limit of 14 days, 40 is normal and 12 is a warning,
    // while an end two days in the past reads "expired".
    for (const Case& c : {Case{"40 days left", 40 * kDay - 3600, ui::CardRow::Tone::Normal},
                          Case{"12 days left", 12 * kDay - 3600, ui::CardRow::Tone::Warning},
                          Case{"expired", -2 * kDay, ui::CardRow::Tone::Danger}}) {
        ScanResult probed = result(ProbeStatus::Available);
        probed.certificateExpiresAt = probed.scannedAt + c.endsIn;
        view->showResults({probed});
        ASSERT_EQ(card.rows().size(), 1u) << c.text;
        EXPECT_EQ(card.rows()[0].label, "Certificate");
        EXPECT_EQ(card.rows()[0].value, c.text);
        EXPECT_EQ(card.rows()[0].tone, c.tone) << c.text;
        const wxImage picture = drawn();
        EXPECT_EQ(card.rowsShown(), 1u) << c.text << " is drawn";
        const int warning = pixelsNear(picture, theme.Warning()) - warningBefore;
        const int danger = pixelsNear(picture, theme.Danger()) - dangerBefore;
        // Comparing two truth values tests both directions: the warning case must gain at least 8
        // such pixels, and the other cases must gain fewer. The next check does the same for the
        // danger colour.
        EXPECT_EQ(warning >= 8, c.tone == ui::CardRow::Tone::Warning) << c.text << ": " << warning;
        EXPECT_EQ(danger >= 8, c.tone == ui::CardRow::Tone::Danger) << c.text << ": " << danger;
    }

    // A failed probe keeps its reason above the certificate's row.
    ScanResult failed = result(ProbeStatus::Error);
    failed.reason = "certificate has expired";
    // This result carries no certificate date, so the "expired" row must come from the date the
    // card kept from the last case above.
    view->showResults({failed});
    ASSERT_EQ(card.rows().size(), 2u);
    EXPECT_EQ(card.rows()[0].label, "Reason");
    EXPECT_EQ(card.rows()[1].value, "expired");
    // The picture itself is not needed, only the repaint before rowsShown() is read.
    drawn();
    EXPECT_EQ(card.rowsShown(), 2u);
}

TEST_F(Readouts, CardValuesSpeakANewLanguageAtOnce) {
    view->showTarget(target);
    view->showResults({result(ProbeStatus::Timeout)});
    ASSERT_EQ(view->serviceCards().at(0)->valueText(), "timeout");
    ASSERT_EQ(applyLanguage("de"), "de");
    // No result is passed in after the language changes, so relabel() has to reword the timeout
    // the card already holds.
    view->relabel();
    EXPECT_EQ(view->serviceCards()[0]->valueText(), wxString::FromUTF8("Zeitüberschreitung"))
        << "before the next result comes";
    EXPECT_EQ(view->uptimeCard()->title(), wxString::FromUTF8("VERFÜGBARKEIT"));
}

TEST_F(Readouts, WithoutANotificationAreaTheTrayBoxIsOffDisabledAndExplained) {
    // The setting is on, so the unticked box below shows that a missing notification area
    // overrides it.
    config->setHideToTray(true);
    ui::SettingsWindow dialog(nullptr, *config, registry);
    EXPECT_FALSE(dialog.trayNote()->IsShown()) << "a desktop with a tray needs no note";
    dialog.setTrayAvailable(false);
    ASSERT_TRUE(themed_gui::showAndWait(dialog));
    // The note's screen rectangle means something only once the dialog is shown and laid out.
    ASSERT_TRUE(themed_gui::waitUntilLaidOut(*dialog.trayNote()));
    EXPECT_FALSE(dialog.hideToTrayBox()->IsEnabled());
    EXPECT_FALSE(dialog.hideToTrayBox()->GetValue());
    EXPECT_TRUE(dialog.trayNote()->IsShown());
    EXPECT_EQ(dialog.trayNote()->GetLabel(), "This desktop has no notification area.");
    EXPECT_TRUE(dialog.trayNote()->GetScreenRect().Intersects(dialog.GetScreenRect())) << "inside the dialog";
}

}  // namespace
