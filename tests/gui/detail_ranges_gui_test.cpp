/*
 * Checks the service detail popup and the uptime card against the database they draw on, with the
 * wall clock frozen at one noon. The fixture fills a temporary database with a computed history,
 * then opens the main window on it and the popup of its single service. The tests switch ranges
 * through pick() and compare table, chart, tick labels and saved CSV with figures queried from
 * that same database, or with counts worked out from the steps of the history. The last test lays
 * out two cards in a frame of its own.
 */
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/stattext.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <sstream>

#include "appearance/theme_registry.h"
#include "base/clock.h"
#include "exchange/history_csv.h"
#include "i18n/languages.h"
#include "storage/scan_days.h"
#include "storage/storage_test_support.h"
#include "storage/target_registry.h"
#include "themed_gui_environment.h"
#include "ui/controls/themed_button.h"
#include "ui/main_frame.h"
#include "ui/main_window/target_view.h"
#include "ui/metric_card.h"
#include "ui/service_detail_popup.h"
#include "ui/service_detail_rows.h"

namespace {

using themed_gui::pumpUntil;
using ui::DetailRange;

constexpr std::int64_t kDay = 86400;
// Monday, 21 December 2026, noon UTC.
constexpr std::int64_t kNow = 20808 * kDay + 12 * 3600;

// Wall time stands still, so a range counted back from it holds the same results however long a
// test runs. Steady time runs on, for whatever measures elapsed time by it.
class FixedClock : public Clock {
public:
    std::int64_t wallSeconds() const override { return kNow; }
    std::chrono::steady_clock::time_point steadyNow() const override { return std::chrono::steady_clock::now(); }
};

// Takes the static texts in child order and skips children of other kinds, so the list can be
// compared directly with rowTexts().
std::vector<std::string> tableTexts(const ui::ServiceDetailPopup& popup) {
    std::vector<std::string> texts;
    for (const wxWindow* child : popup.detailsPanel()->GetChildren()) {
        if (const auto* text = dynamic_cast<const wxStaticText*>(child)) texts.push_back(text->GetLabel().utf8_string());
    }
    return texts;
}

// Flattens each row to its label followed by its value, the order in which the details panel is
// expected to hold them.
std::vector<std::string> rowTexts(const std::vector<ui::CardRow>& rows) {
    std::vector<std::string> texts;
    for (const ui::CardRow& row : rows) {
        texts.push_back(row.label);
        texts.push_back(row.value);
    }
    return texts;
}

// A file that cannot be opened gives an empty string, so a CSV that was not written shows up as a
// failed comparison.
std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The main window over a year of history of alpha's web service: one result every
// three hours until a week ago, then one every ten minutes, with a failure now and then.
class DetailRanges : public ::testing::Test {
protected:
    // The order matters: the time zone is set before any time is formatted, the history is stored
    // before the window is built, and the popup is opened once the service card exists. A failed
    // assertion leaves here early, but TearDown still runs.
    void SetUp() override {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        database = std::make_shared<DatabaseManager>();
        ASSERT_TRUE(database->open((home.path() / "skerrywatch.db").string()));
        ASSERT_TRUE(database->migrate());
        registry.load(database);
        registry.addTarget(storagetest::target("alpha", {storagetest::service("Web", Protocol::HTTPS, 8443)}));
        std::vector<ScanResult> history;
        int i = 0;
        // The step depends on the time just stored. 393 days at 8 results a day take 3144 steps
        // and land exactly a week before kNow; 1008 steps of ten minutes then end exactly on kNow.
        // That makes 4153 results, with i running from 0 to 4152.
        for (std::int64_t at = kNow - 400 * kDay; at <= kNow; at += at < kNow - 7 * kDay ? 3 * 3600 : 600, ++i) {
            // Results 0, 23, 46 and so on time out. In the part with 8 results a day, a day
            // therefore has at most one failure. A failure is stored with latency -1, the others
            // with 10 to 49 ms.
            const ProbeStatus status = i % 23 == 0 ? ProbeStatus::Timeout : ProbeStatus::Available;
            const std::int64_t latency = status == ProbeStatus::Available ? 10 + i % 40 : -1;
            history.push_back(storagetest::result("alpha", "Web", status, latency, at, Protocol::HTTPS, 8443));
        }
        ASSERT_EQ(database->saveScanResults(history), history.size());
        frame = new ui::MainFrame(nullptr, database, registry, clock);
        ASSERT_TRUE(themed_gui::showAndWait(*frame)) << "the window was never shown with the focus";
        ASSERT_TRUE(pumpUntil([&] { return !frame->targetView().serviceCards().empty(); }));
        ASSERT_EQ(frame->targetView().serviceCards().size(), 1u);
        frame->targetView().openServiceDetail(0);
        popup = frame->targetView().detailPopup();
        ASSERT_NE(popup, nullptr);
        // The popup must be shown and its opening transition over before a test clicks in it or
        // reads its controls.
        ASSERT_TRUE(pumpUntil([&] { return popup->IsShown() && !popup->transition().isRunning(); }));
    }
    void TearDown() override {
        // The frame is still null when SetUp stopped before creating it. It has to be gone before
        // the fixture's clock, registry and database are destroyed, since it was handed them.
        if (frame) themed_gui::destroyAndWait(frame);
        // The language outlives a test, so the one that switches to German must not leave it to
        // the next.
        applyLanguage("en");
    }
    // Goes through the real button, then lets the calls queued on the popup run, so that what is
    // read afterwards belongs to the new range.
    void pick(DetailRange range) {
        popup->rangeButton(range)->click();
        themed_gui::waitForQueuedCalls(*popup);
    }
    std::vector<std::string> tickLabels() const {
        std::vector<std::string> labels;
        for (const auto& tick : popup->card()->timeChart().ticks) labels.push_back(tick.label);
        return labels;
    }

    testsupport::TempDir home;
    std::shared_ptr<DatabaseManager> database;
    TargetRegistry registry;
    FixedClock clock;
    ui::MainFrame* frame = nullptr;
    ui::ServiceDetailPopup* popup = nullptr;
};

TEST_F(DetailRanges, EachRangeShowsItsOwnStatisticsAndChart) {
    struct Case {
        DetailRange range;
        ServiceStats expected;
        std::size_t parts;  // 0: the last results, on the Parts' axis
    };
    // Today counts as one of the days, hence 29 for a month of 30 and 364 for a year of 365: day
    // 20808 less 364 is 20444, which is 22 December 2025.
    const std::int64_t firstMonthDay = scanDay(kNow) - 29;
    const std::int64_t firstYearDay = scanDay(kNow) - 364;
    // Hour, day and week start at a moment, month and year at a whole day. The parts divide each
    // range evenly: 60 of one minute, 288 of five minutes, 336 of half an hour, then one per day.
    const Case cases[] = {
        {DetailRange::Hour, database->serviceStats("alpha", "Web", kNow - 3600), 60},
        {DetailRange::Day, database->serviceStats("alpha", "Web", kNow - kDay), 288},
        {DetailRange::Week, database->serviceStats("alpha", "Web", kNow - 7 * kDay), 336},
        {DetailRange::Month, database->serviceStatsFromDay("alpha", "Web", firstMonthDay), 30},
        {DetailRange::Year, database->serviceStatsFromDay("alpha", "Web", firstYearDay), 365},
        {DetailRange::Recent, database->serviceStats("alpha", "Web", 0), 0},
    };
    // Counted by hand: one result every ten minutes within the hour and the day.
    EXPECT_EQ(cases[0].expected.total, 7);
    // 144 steps of ten minutes, and one more because the result exactly at the start of the range
    // counts too.
    EXPECT_EQ(cases[1].expected.total, 145);

    for (const Case& c : cases) {
        SCOPED_TRACE(ui::detailRangeLabel(c.range));
        pick(c.range);
        EXPECT_EQ(frame->targetView().detailRange(), c.range);
        for (DetailRange other : ui::kDetailRanges) EXPECT_EQ(popup->rangeButton(other)->isPrimary(), other == c.range);
        ASSERT_TRUE(c.expected.hasData);
        EXPECT_EQ(popup->card()->subtitle(), wxString::Format("average of %d checks", c.expected.total));
        EXPECT_EQ(tableTexts(*popup), rowTexts(ui::serviceDetailRows(c.expected)));
        ASSERT_EQ(popup->card()->series().size(), 1u);
        const ui::ChartSeries& series = popup->card()->series()[0];
        if (c.parts == 0) {
            // The history holds 4153 results, far more than 300, so the last results fill the
            // series completely and there is no time axis to draw.
            EXPECT_EQ(series.capacity, 300u);
            EXPECT_EQ(series.values.size(), 300u);
            EXPECT_TRUE(popup->card()->timeChart().empty());
        } else {
            EXPECT_EQ(series.capacity, c.parts);
            // There is a value for each part, also where no result fell into it: the hour has 60
            // parts but only 7 results.
            EXPECT_EQ(series.values.size(), c.parts);
            EXPECT_EQ(popup->card()->timeChart().outageShares.size(), c.parts);
            EXPECT_FALSE(popup->card()->timeChart().ticks.empty());
        }
    }
    // The year marks every day that had a failure, and no other.
    pick(DetailRange::Year);
    // This refers to the chart inside the card, so it is taken only after the range has been
    // picked.
    const auto& shares = popup->card()->timeChart().outageShares;
    const auto days = database->daySummaries("alpha", "Web", firstYearDay);
    ASSERT_EQ(days.size(), 365u);
    const auto failedDays = std::count_if(days.begin(), days.end(), [](const auto& d) { return d.available < d.total; });
    // One failure in 23 results at 8 results a day comes to more than 120 days. The low limit only
    // makes sure that the comparison below is not between two nearly empty counts.
    EXPECT_GT(failedDays, 50);
    EXPECT_EQ(std::count_if(shares.begin(), shares.end(), [](double share) { return share > 0; }), failedDays);
}

// The certificate's row stays in the details over every range, the long ones taken
// from the daily figures too, in the colour of how soon the certificate ends.
TEST_F(DetailRanges, EveryRangeKeepsTheCertificatesRowInItsColour) {
    ScanResult latest = storagetest::result("alpha", "Web", ProbeStatus::Available, 12, kNow, Protocol::HTTPS, 8443);
    // The end is 9 days, 23 hours and 59 minutes away and must still read as 10 days.
    latest.certificateExpiresAt = kNow + 10 * kDay - 60;
    ASSERT_TRUE(database->saveScanResult(latest));
    // Ten days left lie within these 14, which is what calls for the warning colour below.
    frame->targetView().setCertificateWarningDays(14);
    for (DetailRange range : {DetailRange::Week, DetailRange::Month, DetailRange::Year, DetailRange::Recent}) {
        SCOPED_TRACE(ui::detailRangeLabel(range));
        pick(range);
        const std::vector<std::string> texts = tableTexts(*popup);
        ASSERT_GE(texts.size(), 2u);
        // The certificate is the last row, so its label and value are the last two texts.
        EXPECT_EQ(texts[texts.size() - 2], "Certificate");
        EXPECT_EQ(texts.back(), "10 days left");
        // The colour is read from the last child of the panel, which must therefore be the same
        // text as texts.back().
        const wxWindow* value = popup->detailsPanel()->GetChildren().GetLast()->GetData();
        EXPECT_EQ(value->GetForegroundColour(), appearance::themeForPainting().Warning());
    }
}

TEST_F(DetailRanges, TheTimeLabelsReadInTheCurrentLanguage) {
    pick(DetailRange::Week);
    // The week runs from Monday the 14th at noon to Monday the 21st at noon. The seven midnights
    // within it begin with Tuesday the 15th.
    EXPECT_EQ(tickLabels(),
              (std::vector<std::string>{"Tue 15", "Wed 16", "Thu 17", "Fri 18", "Sat 19", "Sun 20", "Mon 21"}));
    pick(DetailRange::Year);
    // The year starts on 22 December 2025, so its first month to begin is January, labelled with
    // the new year instead of its name.
    EXPECT_EQ(tickLabels().front(), "2026");
    EXPECT_EQ(tickLabels().back(), "Dec");

    ASSERT_EQ(applyLanguage("de"), "de");
    // The year was showing, so picking the week makes new labels, now in German.
    pick(DetailRange::Week);
    EXPECT_EQ(tickLabels(),
              (std::vector<std::string>{"Di 15.", "Mi 16.", "Do 17.", "Fr 18.", "Sa 19.", "So 20.", "Mo 21."}));
    pick(DetailRange::Month);
    EXPECT_EQ(tickLabels(), (std::vector<std::string>{"23. Nov", "30. Nov", "7. Dez", "14. Dez", "21. Dez"}));
    pick(DetailRange::Year);
    // Index 0 is January, shown as the year, and 1 is February, which leaves March at 2, a name
    // with an umlaut.
    EXPECT_EQ(tickLabels()[2], "Mär");
}

TEST_F(DetailRanges, TheCsvHoldsTheShownRange) {
    const auto path = home.path() / "alpha-web.csv";
    pick(DetailRange::Day);
    ASSERT_TRUE(frame->targetView().saveDetailCsvTo(wxString::FromUTF8(path.string())));
    const std::string day = fileText(path);
    // The limit of 100000 is far above the 145 results of the day, so it cuts nothing off.
    EXPECT_EQ(day, resultsCsv(database->resultsSince("alpha", "Web", kNow - kDay, 100000)));
    EXPECT_EQ(std::count(day.begin(), day.end(), '\n'), 1 + 145);
    // The second search starts behind the first line break, so this takes the header and the first
    // result with both line breaks. That result is number 4008 of the history, which is no
    // multiple of 23 and hence available.
    EXPECT_EQ(day.substr(0, day.find('\n', day.find('\n') + 1) + 1),
              "time,status,latency_ms\n2026-12-20T12:00:00Z,available," +
                  std::to_string(database->resultsSince("alpha", "Web", kNow - kDay, 1).front().latencyMs) + "\n");
    // Searching from size - 2 steps over the line break that ends the file and finds the one
    // before the last line. The 21 characters are the time and its comma.
    EXPECT_EQ(day.substr(day.rfind('\n', day.size() - 2) + 1, 21), "2026-12-21T12:00:00Z,");

    pick(DetailRange::Year);
    ASSERT_TRUE(frame->targetView().saveDetailCsvTo(wxString::FromUTF8(path.string())));
    const std::string year = fileText(path);
    EXPECT_EQ(year, daysCsv(database->daySummaries("alpha", "Web", scanDay(kNow) - 364)));
    EXPECT_EQ(std::count(year.begin(), year.end(), '\n'), 1 + 365);
    EXPECT_EQ(year.substr(0, year.find('\n')), "date,checks,available,average_ms,fastest_ms,slowest_ms");
    EXPECT_EQ(year.substr(year.find('\n') + 1, 10), "2025-12-22");

    // Replaced through a new file: nothing else is left beside it.
    std::size_t files = 0;
    // The name is searched for "csv" as well, so a leftover such as a temporary file with a
    // further ending would be counted.
    for (const auto& entry : std::filesystem::directory_iterator(home.path()))
        files += entry.path().extension() == ".csv" || entry.path().filename().string().find("csv") != std::string::npos;
    EXPECT_EQ(files, 1u);
}

TEST_F(DetailRanges, TheUptimeCardAddsTheLastThirtyDays) {
    ui::MetricCard* uptime = frame->targetView().uptimeCard();
    ASSERT_NE(uptime, nullptr);
    ASSERT_EQ(uptime->rows().size(), 2u);
    // The thirty days are an optional row, kept apart from the two rows the card must show.
    ASSERT_EQ(uptime->optionalRows().size(), 1u) << "shown where the card has room";
    EXPECT_EQ(uptime->optionalRows()[0].label, "Last 30 days");
    const double month = database->hostUptimeFromDay("alpha", scanDay(kNow) - 29);
    char expected[16];
    std::snprintf(expected, sizeof expected, "%.1f%%", month);
    EXPECT_EQ(uptime->optionalRows()[0].value, expected);
    // The month's figure has to differ from the week's, or the check above could not tell a row
    // filled from the wrong period.
    EXPECT_NE(month, database->hostUptime("alpha", kNow - 7 * kDay)) << "a figure of its own";
}

// Two cards with the same content and width differ only in height, 189 against 400, so the height
// alone decides about the optional row.
TEST_F(DetailRanges, AnOptionalRowShowsOnlyWhereTheCardHasRoom) {
    auto* window = new wxFrame(nullptr, wxID_ANY, "cards", wxPoint(40, 40), wxSize(700, 700));
    auto* small = new ui::MetricCard(window, "UPTIME", 2);
    auto* tall = new ui::MetricCard(window, "UPTIME", 2);
    small->SetSize(0, 0, 284, 189);
    tall->SetSize(300, 0, 284, 400);
    for (ui::MetricCard* card : {small, tall}) {
        card->setValue("99.0%", "alpha", false);
        card->setRows({{"Last 24 hours", "99.5%"}, {"Last 7 days", "99.1%"}});
        card->setOptionalRows({{"Last 30 days", "98.7%"}});
        card->setGauge(0.99, ui::MetricCard::kHorizontalGauge);
    }
    window->Show();
    // Both cards are repainted on each pass, and the small one before the tall one is asked. Once
    // the tall card shows its optional row, the small one has been told to paint as well and its
    // counts can be read.
    ASSERT_TRUE(pumpUntil([&] {
        small->Refresh();
        tall->Refresh();
        small->Update();
        tall->Update();
        return tall->optionalRowsShown() == 1;
    }));
    EXPECT_EQ(tall->rowsShown(), 2u);
    EXPECT_EQ(small->rowsShown(), 2u) << "the rows it must show come first";
    EXPECT_EQ(small->optionalRowsShown(), 0u);
    window->Destroy();
}

}  // namespace
