// The drop-down choice, the list box with and without its scroll bar, and the
// stand-alone scroll bar.
#include <wx/vlbox.h>

#include "appearance/dip_scale.h"
#include "appearance/theme_registry.h"
#include "gallery_page.h"
#include "sheet_frame.h"
#include "ui/controls/themed_choice.h"
#include "ui/controls/themed_list_box.h"
#include "ui/controls/themed_scroll_bar.h"
#include "widget_input.h"

namespace {

// Twelve names; `hostList` starts again at the first one when a list has more rows, so row 12
// shows "router.local" once more.
constexpr const char* kHosts[] = {
    "router.local", "nas.local", "printer.office", "mail.example.org", "db-primary", "db-replica",
    "build-01",     "build-02",  "camera-gate",    "camera-yard",      "ups.rack",   "switch-core",
};

// Scales both lengths for the window's display and drops any fraction. Meant for real lengths
// only: a -1, which tells wxWidgets to use the default, is passed to `wxSize` directly instead.
wxSize dipSize(const wxWindow* window, int width, int height) {
    return wxSize(static_cast<int>(appearance::dip(window, width)), static_cast<int>(appearance::dip(window, height)));
}

// Builds a list of `rows` hosts with room for about `visibleRows`. The second text goes round in
// threes: rows 0, 1 and 2 get "ICMP", "TCP 443" and nothing, row 3 gets "ICMP" again, so a row
// without a second text is on show as well.
ui::ThemedListBox* hostList(wxWindow* parent, int rows, int visibleRows) {
    auto* list = new ui::ThemedListBox(parent, visibleRows);
    for (int i = 0; i < rows; ++i) {
        const int kind = i % 3;
        list->append(kHosts[i % std::size(kHosts)], kind == 0 ? "ICMP" : kind == 1 ? "TCP 443" : "");
    }
    // Allows 24 units for each row: five visible rows ask for a height of 120, which four rows do
    // not fill, while forty rows overflow a list made for six.
    list->SetMinSize(dipSize(list, 220, visibleRows * 24));
    return list;
}

// The read-only choice starts on "English" and the editable one on "Deutsch", so the two pictures
// differ in text as well as in kind.
ui::ThemedChoice* languageChoice(wxWindow* parent, bool editable) {
    auto* choice = new ui::ThemedChoice(parent, editable);
    for (const char* language : {"English", "Deutsch", "Français", "Español", "Українська"}) {
        // The names hold letters outside ASCII. Converting them as UTF-8 keeps them right whatever
        // the locale.
        choice->Append(wxString::FromUTF8(language));
    }
    choice->SetSelection(editable ? 1 : 0);
    choice->SetMinSize(wxSize(static_cast<int>(appearance::dip(choice, 180)), -1));
    return choice;
}

wxTopLevelWindow* createListsPage() {
    const appearance::Theme& theme = appearance::themeForPainting();
    auto* sheet = new gallery::SheetFrame("Lists and choices");

    wxPanel* choices = sheet->addSection("Choices", theme.DialogBackground(), 3);
    sheet->addSpecimen(choices, languageChoice(choices, false), "read-only");
    sheet->addSpecimen(choices, languageChoice(choices, true), "editable");
    auto* empty = new ui::ThemedChoice(choices);
    empty->SetMinSize(wxSize(static_cast<int>(appearance::dip(empty, 180)), -1));
    sheet->addSpecimen(choices, empty, "nothing chosen");

    wxPanel* lists = sheet->addSection("List boxes", theme.DialogBackground(), 3);
    auto* fitting = hostList(lists, 4, 5);
    fitting->setSelection(1);
    sheet->addSpecimen(lists, fitting, "rows fit, second selected");
    auto* hovered = hostList(lists, 40, 6);
    // The first row is selected, while the pointer is later sent to the third, so selection and
    // hover can be told apart in one picture.
    hovered->setSelection(0);
    sheet->addSpecimen(lists, hovered, "scroll bar, row hovered");
    auto* scrolled = hostList(lists, 40, 6);
    sheet->addSpecimen(lists, scrolled, "scrolled, thumb hovered");

    wxPanel* bars = sheet->addSection("Scroll bars", theme.DialogBackground(), 4);
    auto* top = new ui::ThemedScrollBar(bars);
    top->SetMinSize(dipSize(top, 10, 140));
    top->setScrollbar(0, 20, 100, 20);
    sheet->addSpecimen(bars, top, "at the top");
    auto* middle = new ui::ThemedScrollBar(bars);
    middle->SetMinSize(dipSize(middle, 10, 140));
    middle->setScrollbar(40, 20, 100, 20);
    sheet->addSpecimen(bars, middle, "hovered");
    auto* bottom = new ui::ThemedScrollBar(bars);
    bottom->SetMinSize(dipSize(bottom, 10, 140));
    // The position 1000 lies far beyond the range of 400, so the specimen relies on the control to
    // hold it at the end, 400 - 5 = 395.
    bottom->setScrollbar(1000, 5, 400, 5);
    sheet->addSpecimen(bars, bottom, "long range, at the end");
    auto* whole = new ui::ThemedScrollBar(bars);
    whole->SetMinSize(dipSize(whole, 10, 140));
    // The visible part equals the whole range of 100, which leaves nothing to scroll.
    whole->setScrollbar(0, 100, 100, 20);
    sheet->addSpecimen(bars, whole, "all visible: no thumb");

    sheet->finish();
    // Pointer states need the final sizes.
    const int rowHeight = hovered->geometry().rowHeight;
    gallery::sendPointerMotion(*hovered, wxPoint(40, rowHeight * 2 + rowHeight / 2));
    // Scrolling comes before the thumb is looked up, because the thumb moves with the list and an
    // earlier position would miss it.
    gallery::sendWheel(*scrolled, -3);
    // There is a thumb only when the content overflows, so the result is tested before use.
    if (const auto thumb = scrolled->geometry().thumb()) {
        gallery::sendPointerMotion(*scrolled, wxPoint(thumb->x + thumb->width / 2, thumb->y + thumb->height / 2));
    }
    if (const auto thumb = middle->geometry().thumb()) {
        gallery::sendPointerMotion(*middle, wxPoint(thumb->x + thumb->width / 2, thumb->y + thumb->height / 2));
    }
    return sheet;
}

// A choice with its list dropped down and a row under the pointer.
wxTopLevelWindow* createChoicePopupPage() {
    const appearance::Theme& theme = appearance::themeForPainting();
    auto* sheet = new gallery::SheetFrame("Choice, open");
    wxPanel* section = sheet->addSection("Drop-down list", theme.DialogBackground(), 1);
    auto* choice = languageChoice(section, false);
    sheet->addSpecimen(section, choice, "the list under the choice");
    // An empty panel that keeps space free. With one specimen to a row it lands below the choice,
    // and `finish` counts it in the frame's size, so the sheet reaches down behind the open list.
    auto* room = new wxPanel(section);
    room->SetMinSize(dipSize(room, 180, 140));
    sheet->addSpecimen(section, room, wxString());
    sheet->finish();
    // Queued, because the window is not shown yet when this function returns. The gallery shows it
    // first and dispatches pending events afterwards, so the list opens under a visible choice.
    choice->CallAfter([choice] {
        choice->Popup();
        // Highlights "Français" in the list while "English" stays the chosen value. If the popup
        // is some other kind of window, the list still opens, just without the highlight.
        if (wxVListBox* rows = dynamic_cast<wxVListBox*>(choice->GetPopupControl()->GetControl())) {
            rows->SetSelection(2);
        }
    });
    return sheet;
}

const gallery::PageRegistration page("lists", &createListsPage);
// The shared beginning of the name keeps this page next to "lists" when the pages are sorted.
const gallery::PageRegistration popupPage("lists-choice-open", &createChoicePopupPage);

}  // namespace
