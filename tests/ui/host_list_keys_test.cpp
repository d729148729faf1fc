#include <gtest/gtest.h>

#include <wx/defs.h>

#include "ui/host_list_keys.h"

namespace {

using ui::HostListKeyAction;
using ui::HostRow;

// Two groups: "A" holds targets 2 and 0, "B" holds 1 and 3; the list shows 2, 0, 1, 3.
const std::vector<HostRow> kRows = {{true, "A", 0}, {false, "", 2}, {false, "", 0},
                                    {true, "B", 0}, {false, "", 1}, {false, "", 3}};

TEST(HostListKeys, MovesInTheOrderTheListShowsAndStopsAtItsEnds) {
    struct Case {
        std::size_t selected;
        int key;
        HostListKeyAction action;
        std::size_t target;
    };
    const Case cases[] = {
        {0, WXK_DOWN, HostListKeyAction::Select, 1},       // over the header of B
        {0, WXK_UP, HostListKeyAction::Select, 2},
        {2, WXK_UP, HostListKeyAction::None, 0},           // the first host already
        {3, WXK_DOWN, HostListKeyAction::None, 0},         // the last one already
        {1, WXK_HOME, HostListKeyAction::Select, 2},
        {2, WXK_END, HostListKeyAction::Select, 3},
        {2, WXK_PAGEDOWN, HostListKeyAction::Select, 1},   // two rows on
        {0, WXK_PAGEDOWN, HostListKeyAction::Select, 3},   // clamped to the last
        {3, WXK_PAGEUP, HostListKeyAction::Select, 0},
        {1, WXK_RETURN, HostListKeyAction::Edit, 1},
        {1, WXK_DELETE, HostListKeyAction::Delete, 1},
        {1, WXK_LEFT, HostListKeyAction::PreviousCards, 1},
        {1, WXK_RIGHT, HostListKeyAction::NextCards, 1},
        {1, 'A', HostListKeyAction::None, 0},
        {7, WXK_DOWN, HostListKeyAction::Select, 2},       // a host without a row: the first
        {7, WXK_END, HostListKeyAction::Select, 3},
    };
    for (const Case& c : cases) {
        const ui::HostListKey key = ui::hostListKey(kRows, c.selected, c.key, 2);
        EXPECT_EQ(key.action, c.action) << c.selected << " key " << c.key;
        if (c.action != HostListKeyAction::None) {
            EXPECT_EQ(key.target, c.target) << c.selected << " key " << c.key;
        }
    }
    EXPECT_EQ(ui::hostListKey({}, 0, WXK_DOWN, 2).action, HostListKeyAction::None) << "no hosts";
    EXPECT_EQ(ui::hostListKey({}, 0, WXK_DELETE, 2).action, HostListKeyAction::None);
}

}  // namespace
