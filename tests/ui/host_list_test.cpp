/*
 * Checks two parts of the host list: the builder that turns targets into rows of group headers and
 * hosts, and the geometry that maps those rows to pixels. Each geometry test builds rows, gives
 * them to a HostListGeometry with a width, a height and a scale, and compares its answers with
 * sums done by hand. The geometry holds no scroll position: the offset goes in with each call and
 * the new one comes back. Wheel fractions are the exception, since WheelNotches carries its
 * remainder from call to call.
 */
#include <gtest/gtest.h>

#include "ui/host_list_geometry.h"
#include "ui/host_list_rows.h"

namespace {

// An empty group, the default, makes the target count as ungrouped.
Target target(const std::string& hostname, const std::string& group = {}) {
    Target t;
    t.hostname = hostname;
    t.group = group;
    return t;
}

// Host rows only, each pointing at the target with its own index; without headers row i starts at
// 40 * i pixels at scale 1.
std::vector<ui::HostRow> hostRows(std::size_t count) {
    std::vector<ui::HostRow> rows;
    for (std::size_t i = 0; i < count; ++i) rows.push_back({false, {}, i});
    return rows;
}

TEST(HostListRows, GroupsSortByBytesWithUngroupedLast) {
    // The sort looks at the names as written, so "Zeta" comes before "db" because 'Z' is a smaller
    // byte than 'd'; sorting the upper-cased titles would put DB first. Within a group the targets
    // keep their order, as 0 before 3 in WEB shows.
    const std::vector<Target> targets = {target("a", "web"), target("b"), target("c", "db"), target("d", "web"),
                                         target("e"), target("f", "Zeta")};
    const std::vector<ui::HostRow> expected = {
        {true, "ZETA", 0}, {false, {}, 5}, {true, "DB", 0},        {false, {}, 2}, {true, "WEB", 0},
        {false, {}, 0},    {false, {}, 3}, {true, "UNGROUPED", 0}, {false, {}, 1}, {false, {}, 4}};
    EXPECT_EQ(ui::buildHostRows(targets, "Ungrouped"), expected);
}

TEST(HostListRows, NoGroupsMeansNoHeaders) {
    // With no named group the "Ungrouped" label is not used at all, and the rows are just the
    // targets in order.
    const auto rows = ui::buildHostRows({target("x"), target("y")}, "Ungrouped");
    EXPECT_EQ(rows, (std::vector<ui::HostRow>{{false, {}, 0}, {false, {}, 1}}));
}

TEST(HostListRows, HeadersUpperCaseBeyondAscii) {
    // The sharp s grows into two letters, so upper-casing cannot work byte by byte or in place.
    const auto rows = ui::buildHostRows({target("x", "straße-ü")}, "Ohne Gruppe");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].title, "STRASSE-Ü") << "whatever the process locale";
}

TEST(HostListGeometry, RowPlacesMatchTheRowsAboveThem) {
    // Headers (30) and hosts (40) mixed, at two scales: every row's top is the sum of
    // the rows above it, and every point of a row finds that row.
    std::vector<ui::HostRow> rows;
    // The groups have 0 to 3 hosts in turn, so headers also follow each other directly.
    for (int group = 0; group < 40; ++group) {
        rows.push_back({true, "G", 0});
        for (int host = 0; host < group % 4; ++host) rows.push_back({false, {}, 0});
    }
    for (const double scale : {1.0, 1.75}) {
        const ui::HostListGeometry g(rows, 220, 300, scale);
        double top = 0;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            ASSERT_NEAR(g.rowContentTop(i), top, 1e-9) << i;
            const double height = g.rowHeight(i);
            EXPECT_EQ(g.rowBelow(top), i);
            EXPECT_EQ(g.rowBelow(top + height - 0.5), i);
            // The 100 added to the pointer and taken from the offset cancel out, which leaves the
            // middle of row i. For the first rows the offset is negative: row 0 at scale 1 gets 15
            // - 100 = -85, and rowAt uses it as given.
            EXPECT_EQ(g.rowAt(10, static_cast<int>(g.topInset() + 100), top + height / 2 - 100),
                      static_cast<int>(i));
            top += height;
        }
        EXPECT_NEAR(g.contentHeight(), top, 1e-9);
        EXPECT_EQ(g.rowBelow(top), rows.size()) << "below the last row";
    }
}

TEST(HostListGeometry, ShortListHasNoArrowsAndNoScroll) {
    // Three hosts take 120 of the 500 pixels, so 119 is the last pixel of row 2 and 120 is already
    // below the list.
    const auto rows = hostRows(3);
    const ui::HostListGeometry g(rows, 220, 500, 1.0);
    EXPECT_FALSE(g.overflows());
    EXPECT_EQ(g.topInset(), 0);
    EXPECT_EQ(g.maxScroll(), 0);
    EXPECT_EQ(g.arrowAt(10, 5), ui::HostListArrow::None);
    EXPECT_EQ(g.rowAt(10, 0, 0), 0);
    EXPECT_EQ(g.rowAt(10, 119, 0), 2);
    EXPECT_EQ(g.rowAt(10, 120, 0), -1);
    EXPECT_EQ(g.offsetAfterWheel(0, -120, 120, 3), 0) << "the wheel does nothing without overflow";
}

TEST(HostListGeometry, LongListScrollsBetweenItsArrows) {
    const auto rows = hostRows(30);  // 1200 px of content
    const ui::HostListGeometry g(rows, 220, 400, 1.0);
    ASSERT_TRUE(g.overflows());
    EXPECT_EQ(g.topInset(), 22);
    // Each arrow takes 22 pixels, at the top and at the bottom: 400 - 2 * 22 = 356.
    EXPECT_EQ(g.visibleHeight(), 356);
    EXPECT_EQ(g.maxScroll(), 1200 - 356);
    EXPECT_EQ(g.arrowAt(100, 0), ui::HostListArrow::Up);
    EXPECT_EQ(g.arrowAt(100, 399), ui::HostListArrow::Down);
    EXPECT_EQ(g.rowAt(100, 10, 0), -1) << "over the up arrow";
    EXPECT_EQ(g.rowAt(100, 22, 0), 0);
    // Pointer 22 less the inset 22 plus the offset 45 is content pixel 45, inside row 1 (40 to
    // 79).
    EXPECT_EQ(g.rowAt(100, 22, 45), 1) << "scrolled by 45 px";
    EXPECT_FALSE(g.canScroll(ui::HostListArrow::Up, 0));
    EXPECT_TRUE(g.canScroll(ui::HostListArrow::Down, 0));
    EXPECT_FALSE(g.canScroll(ui::HostListArrow::Down, g.maxScroll()));
    EXPECT_EQ(g.clampScroll(5000), g.maxScroll());
    EXPECT_EQ(g.clampScroll(-3), 0);
}

TEST(HostListGeometry, OneWheelNotchScrolls120Scaled) {
    const auto rows = hostRows(40);
    for (double scale : {1.0, 1.5}) {
        const ui::HostListGeometry g(rows, 220, 300, scale);
        EXPECT_DOUBLE_EQ(g.offsetAfterWheel(0, -120, 120, 3), 120 * scale) << "turned towards the user: down";
        EXPECT_DOUBLE_EQ(g.offsetAfterWheel(300, 120, 120, 3), 300 - 120 * scale);
        EXPECT_DOUBLE_EQ(g.offsetAfterWheel(100, 60, 120, 3), 100) << "half a notch is no notch";
    }
}

TEST(HostListWheel, FractionsOfANotchAddUp) {
    ui::WheelNotches notches;
    EXPECT_EQ(notches.take(40, 120), 0);
    EXPECT_EQ(notches.take(40, 120), 0);
    EXPECT_EQ(notches.take(40, 120), 120) << "three touchpad steps make one notch";
    // Only whole notches are given out and the sign stays with the rest: -250 gives -240 and keeps
    // -10, which together with the next -110 makes exactly -120.
    EXPECT_EQ(notches.take(-250, 120), -240);
    EXPECT_EQ(notches.take(-110, 120), -120) << "the rest of the last turn is kept";
    EXPECT_EQ(notches.take(60, 120), 0);
    EXPECT_EQ(notches.take(-60, 120), 0) << "a turn taken back scrolls nothing";
    // A zero delta has to be caught before it is used as a divisor.
    EXPECT_EQ(notches.take(120, 0), 0) << "no delta, no notch";
}

TEST(HostListGeometry, RowButtonsAndHeaders) {
    const std::vector<ui::HostRow> rows = {{true, "WEB", 0}, {false, {}, 0}};
    const ui::HostListGeometry g(rows, 220, 400, 1.0);
    // Delete icon at 191..206, band 186.5..210.5; edit icon at 167..182, band 162.5..186.5.
    EXPECT_EQ(g.buttonAt(200, 1), ui::HostRowButton::Remove);
    EXPECT_EQ(g.buttonAt(187, 1), ui::HostRowButton::Remove) << "delete is tested first where bands touch";
    EXPECT_EQ(g.buttonAt(170, 1), ui::HostRowButton::Edit);
    EXPECT_EQ(g.buttonAt(100, 1), ui::HostRowButton::None);
    EXPECT_EQ(g.buttonAt(200, 0), ui::HostRowButton::None) << "headers have no buttons";
    EXPECT_EQ(g.rowAt(10, 29, 0), 0);
    EXPECT_EQ(g.rowAt(10, 30, 0), 1);
    // The text runs from right of the state mark (31) to 9 before the edit icon.
    EXPECT_EQ(g.textLeft(), 31);
    // 167 - 9 - 31 = 127.
    EXPECT_EQ(g.textWidth(), 127);
}

TEST(HostListGeometry, EnsureVisibleScrollsTheLeastNeeded) {
    const auto rows = hostRows(30);
    const ui::HostListGeometry g(rows, 220, 400, 1.0);  // 356 px visible
    EXPECT_EQ(g.offsetShowing(0, 100), 0);
    // Row 10 ends at 11 * 40 = 440. Row 5 below covers 200 to 240, inside the window of 100 to
    // 456, so the offset stays.
    EXPECT_EQ(g.offsetShowing(10, 0), 440 - 356) << "bottom of row 10 at the bottom edge";
    EXPECT_EQ(g.offsetShowing(5, 100), 100) << "already visible";
    EXPECT_EQ(g.offsetShowing(99, 100), 100) << "invalid rows are ignored";
}

}  // namespace
