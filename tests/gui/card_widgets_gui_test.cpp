/*
 * Exercises the paged cards, a single metric card and the host list with simulated mouse input in
 * one real frame. place() hands a widget to the frame's sizer, and resize() waits for the layout,
 * because geometry and click positions mean nothing before it. Input arrives later through the
 * event loop, so the tests wait for a visible effect, or for the counted button release, before
 * they check a result.
 */
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

#include "themed_gui_environment.h"
#include "ui/card_page_view.h"
#include "ui/controls/page_indicator.h"
#include "ui/controls/pager_arrow_button.h"
#include "ui/host_list_panel.h"
#include "ui/metric_card.h"

namespace {

using themed_gui::pumpUntil;

struct CardWidgets : ::testing::Test {
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "cards", wxPoint(20, 20), wxSize(1100, 700));
        frame->SetSizer(new wxBoxSizer(wxVERTICAL));
        ASSERT_TRUE(themed_gui::showAndWait(*frame)) << "the frame was never shown with the focus";
    }
    void TearDown() override { themed_gui::destroyAndWait(frame); }
    // The widget takes the whole client area. Passing the current size to resize() changes nothing
    // in the frame but still runs the layout and the wait for it.
    void place(wxWindow* window) {
        frame->GetSizer()->Add(window, 1, wxEXPAND);
        resize(frame->GetClientSize());
    }
    // Gives the frame's client area this size and waits until the toolkit has laid out
    // what the sizer put there.
    void resize(const wxSize& clientSize) {
        frame->SetClientSize(clientSize);
        // Asked for explicitly, since setting a size the frame already has need not produce a size
        // event.
        frame->Layout();
        // GetWindow() is null for spacers and nested sizers, so only windows may be added to this
        // sizer.
        for (const wxSizerItem* item : frame->GetSizer()->GetChildren())
            EXPECT_TRUE(themed_gui::waitUntilLaidOut(*item->GetWindow())) << "the widget was never laid out";
    }

    wxFrame* frame = nullptr;
    wxUIActionSimulator input;
    // Counts run on through a test, so a test notes the count it expects before it sends the input
    // and then waits for that number.
    themed_gui::EventCounter counter;
};

TEST_F(CardWidgets, SevenCardsPageBySixThenFitOnOnePageWhenTaller) {
    auto* pages = new ui::CardPageView(frame, 3, 2, wxSize(284, 189));
    place(pages);
    std::vector<ui::MetricCard*> cards;
    for (int i = 0; i < 7; ++i) cards.push_back(new ui::MetricCard(pages->gridPanel(), "CARD", i % 3));
    // The height is 434 px: two rows of 189 px cards need 378 and fit, three need 567 and do not.
    // With three columns that makes six cards a page.
    resize(wxSize(1000, 2 * 197 + 40));
    pages->setCards(cards);
    ASSERT_TRUE(themed_gui::waitUntilLaidOut(*pages->nextButton()));

    ASSERT_EQ(pages->cardsPerPage(), 6u);
    EXPECT_EQ(pages->indicator()->text(), "1-6/7");
    EXPECT_EQ(pages->indicator()->pageCount(), 2u);
    EXPECT_FALSE(pages->previousButton()->IsEnabled());
    EXPECT_TRUE(pages->nextButton()->IsEnabled());
    EXPECT_TRUE(cards[5]->IsShown());
    EXPECT_FALSE(cards[6]->IsShown());

    themed_gui::moveToCentre(input, *pages->nextButton());
    input.MouseClick();
    ASSERT_TRUE(pumpUntil([&] { return pages->page() == 1; }));
    // A page with one card shows that card's number alone, not a range such as 7-7.
    EXPECT_EQ(pages->indicator()->text(), "7/7");
    EXPECT_TRUE(cards[6]->IsShown());
    EXPECT_FALSE(cards[0]->IsShown());

    // Now 651 px high, enough for three rows and so nine cards. The view is still on its second
    // page, whose first card has index 6; 6 / 9 is 0, so it has to end up on the first page.
    resize(wxSize(1000, 3 * 197 + 60));
    ASSERT_TRUE(pumpUntil([&] { return pages->cardsPerPage() == 9u; }));
    EXPECT_EQ(pages->page(), 0u) << "card 7 lies on the first page of nine";
    EXPECT_EQ(pages->indicator()->text(), "1-7/7");
    EXPECT_FALSE(pages->previousButton()->IsEnabled());
    EXPECT_FALSE(pages->nextButton()->IsEnabled());

    pages->clearCards();
    EXPECT_TRUE(pages->cards().empty());
    EXPECT_EQ(pages->indicator()->text(), "");
}

TEST_F(CardWidgets, AClickDuringAFlipDoesNothing) {
    auto* card = new ui::MetricCard(frame, "SERVICE", 0);
    place(card);
    int clicks = 0;
    card->setClickHandler([&] { ++clicks; });

    // Bound after the card's own handler, so called before it.
    bool flippingAtRelease = false;
    card->Bind(wxEVT_LEFT_UP, [&](wxMouseEvent& event) {
        flippingAtRelease = card->flipping();
        // Passes the release on to the card's own handler. Without it the click would end here and
        // a count of 0 would prove nothing.
        event.Skip();
    });
    card->flipToBack();
    ASSERT_TRUE(card->flipping());
    themed_gui::moveToCentre(input, *card);
    // Taken before the click, so that a release handled quickly is not missed.
    const int released = counter.seen[wxEVT_LEFT_UP] + 1;
    input.MouseClick();
    ASSERT_TRUE(pumpUntil([&] { return counter.seen[wxEVT_LEFT_UP] >= released; })) << "the click did not arrive";
    wxTheApp->Yield(true);  // what the card's handler queued
    // Tells a slow machine, where the flip ended too early, from a card that wrongly accepts a
    // click in mid-flip.
    ASSERT_TRUE(flippingAtRelease) << "the flip had ended before the click arrived";
    EXPECT_EQ(clicks, 0);

    ASSERT_TRUE(pumpUntil([&] { return !card->flipping(); }));
    EXPECT_EQ(card->flipProgress(), 1);
    // The pointer has not moved, so this click differs from the first only in that the flip is
    // over. It shows that the handler works and that the flip was what held the first click back.
    input.MouseClick();
    ASSERT_TRUE(pumpUntil([&] { return clicks == 1; }));
}

TEST_F(CardWidgets, GaugeAndValuesClamp) {
    auto* card = new ui::MetricCard(frame, "UPTIME", 2);
    place(card);
    // Fractions outside 0 to 1 are pulled to the nearer end: -0.5 becomes 0 and 1.7 becomes 1.
    card->setGauge(-0.5, ui::MetricCard::kHorizontalGauge);
    EXPECT_EQ(card->gaugeFraction(), 0);
    card->setGauge(1.7, ui::MetricCard::kHorizontalGauge);
    EXPECT_EQ(card->gaugeFraction(), 1);
    card->setUnavailable("no scans recorded yet");
    EXPECT_EQ(card->valueText(), "Unavailable");
    // Missing data does not count as an alert.
    EXPECT_FALSE(card->alert());
}

TEST_F(CardWidgets, HostListDeleteButtonReportsAfterTheClickWithoutSelecting) {
    std::vector<Target> targets(3);
    for (std::size_t i = 0; i < targets.size(); ++i) targets[i].hostname = "host-" + std::to_string(i);
    auto* list = new ui::HostListPanel(frame, targets);
    place(list);
    std::vector<std::uint64_t> deleted;
    std::vector<std::uint64_t> selected;
    list->setOnDelete([&](std::uint64_t index) { deleted.push_back(index); });
    list->setOnSelect([&](std::uint64_t index) { selected.push_back(index); });

    const auto g = list->geometry();
    // The second argument is the scroll offset, 0 here because the list has not been scrolled.
    // Half the row height added to its top gives the middle of the third row.
    const int rowMiddle = static_cast<int>(g.rowScreenTop(2, 0) + g.rowHeight(2) / 2);
    themed_gui::moveTo(input, *list, wxPoint(static_cast<int>(g.deleteIconLeft() + g.iconSide() / 2), rowMiddle));
    input.MouseClick();
    ASSERT_TRUE(pumpUntil([&] { return !deleted.empty(); }));
    EXPECT_EQ(deleted, (std::vector<std::uint64_t>{2}));
    EXPECT_TRUE(selected.empty());
    // The first target stays selected although the click fell inside the row of the third.
    EXPECT_EQ(list->selectedIndex(), 0u);

    // The same row, but near its left edge and away from the delete icon, so this click selects.
    themed_gui::moveTo(input, *list, wxPoint(30, rowMiddle));
    input.MouseClick();
    ASSERT_TRUE(pumpUntil([&] { return !selected.empty(); }));
    EXPECT_EQ(selected, (std::vector<std::uint64_t>{2}));

    // Index 2 is selected at this point and no longer exists in a list of one, so the selection
    // has to move to index 0.
    list->setTargets({targets[0]});
    EXPECT_EQ(list->selectedIndex(), 0u) << "a shorter list selects its last target";
}

TEST_F(CardWidgets, LongHostListScrollsWithItsArrowsAndWheel) {
    std::vector<Target> targets(30);
    for (std::size_t i = 0; i < targets.size(); ++i) targets[i].hostname = "host-" + std::to_string(i);
    auto* list = new ui::HostListPanel(frame, targets);
    place(list);
    resize(wxSize(240, 300));
    ASSERT_TRUE(list->geometry().overflows());

    // Five pixels above the lower edge lies on the down arrow. The button is held until repeated
    // steps have scrolled at least 40 px.
    themed_gui::moveTo(input, *list, wxPoint(100, list->GetClientSize().y - 5));
    input.MouseDown();
    ASSERT_TRUE(pumpUntil([&] { return list->scrollOffset() >= 40; }));
    const int released = counter.seen[wxEVT_LEFT_UP] + 1;
    input.MouseUp();
    ASSERT_TRUE(pumpUntil([&] { return counter.seen[wxEVT_LEFT_UP] >= released; })) << "the release did not arrive";
    // Read only after the release has been handled, since a repeat may still scroll the list until
    // then.
    const double afterPress = list->scrollOffset();
    themed_gui::pumpPastTimer(400 + 5 * 60);  // the first repeat's delay and five repeats more
    EXPECT_EQ(list->scrollOffset(), afterPress) << "released: no more repeats";

    list->selectIndex(29);
    EXPECT_EQ(list->scrollOffset(), list->geometry().maxScroll()) << "the selection is scrolled into view";
}

TEST_F(CardWidgets, ASelectionMadeBeforeTheFirstLayoutIsRevealedByIt) {
    std::vector<Target> targets(30);
    for (std::size_t i = 0; i < targets.size(); ++i) targets[i].hostname = "host-" + std::to_string(i);
    // Hidden so that the list gets no layout before selectIndex() is called. The offset is still 0
    // after that call because there is no visible height to scroll within yet.
    frame->Hide();
    auto* list = new ui::HostListPanel(frame, targets);
    list->selectIndex(12);
    EXPECT_EQ(list->scrollOffset(), 0);
    frame->SetClientSize(wxSize(240, 300));
    frame->Show();
    place(list);
    const auto g = list->geometry();
    ASSERT_TRUE(g.overflows());
    // The row's top on screen takes the scroll offset into account. Both edges are checked, so a
    // row that is only partly visible fails.
    const double top = g.rowScreenTop(12, list->scrollOffset());
    EXPECT_GE(top, g.topInset());
    EXPECT_LE(top + g.rowHeight(12), g.topInset() + g.visibleHeight());
}

TEST_F(CardWidgets, TheFirstTargetIsInViewEvenWhenItsGroupComesLast) {
    std::vector<Target> targets(30);
    for (std::size_t i = 0; i < targets.size(); ++i) {
        targets[i].hostname = "host-" + std::to_string(i);
        // "zz" sorts after "aa", which puts target 0 in the last row although it is the first in
        // the vector and the one selected by default.
        targets[i].group = i == 0 ? "zz" : "aa";
    }
    frame->Hide();
    auto* list = new ui::HostListPanel(frame, targets);
    frame->SetClientSize(wxSize(240, 300));
    frame->Show();
    place(list);
    ASSERT_EQ(list->selectedIndex(), 0u);
    const auto g = list->geometry();
    ASSERT_TRUE(g.overflows());
    const std::size_t row = list->rows().size() - 1;
    // Rows are in display order and targetIndex leads back to the vector. This makes sure that the
    // row measured below is the selected target's.
    ASSERT_EQ(list->rows()[row].targetIndex, 0u);
    const double top = g.rowScreenTop(row, list->scrollOffset());
    EXPECT_GE(top, g.topInset());
    EXPECT_LE(top + g.rowHeight(row), g.topInset() + g.visibleHeight());
}

}  // namespace
