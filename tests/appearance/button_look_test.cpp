/*
 * Checks the drawing arithmetic of buttons and toggles without opening a window: a state goes in
 * and colours come out, or a size and a scale go in and positions, pen widths and minimum sizes
 * come out. The colour tests share one theme, accent and base, and state their expectations as
 * these colours or mixes of them.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "appearance/colour_math.h"
#include "appearance/themes.h"
#include "ui/controls/button_look.h"
#include "ui/controls/toggle_look.h"

using appearance::mixColour;
using ui::ButtonState;

namespace {

// Tuples compare and print as plain numbers; alpha is left out.
std::tuple<int, int, int> rgb(const wxColour& c) { return {c.Red(), c.Green(), c.Blue()}; }

const appearance::DefaultTheme theme;
const wxColour accent(99, 158, 237);
const wxColour base(250, 250, 251);

}  // namespace

TEST(ButtonColours, PrimaryButtonsFillWithTheAccentAndWriteInTheBase) {
    struct Case {
        const char* what;
        // Filled in by position below: primary, hovered, pressed, enabled.
        ButtonState state;
        wxColour fill;
    };
    const Case cases[] = {
        {"idle", {true, false, false, true}, accent},
        {"hovered", {true, true, false, true}, mixColour(accent, theme.Text(), 0.16)},
        {"pressed wins over hovered", {true, true, true, true}, mixColour(accent, base, 0.18)},
    };
    for (const Case& c : cases) {
        const ui::ButtonColours colours = ui::buttonColours(theme, accent, base, c.state);
        EXPECT_EQ(rgb(colours.fill), rgb(c.fill)) << c.what;
        EXPECT_EQ(rgb(colours.border), rgb(c.fill)) << c.what;
        EXPECT_EQ(rgb(colours.text), rgb(base)) << c.what;
    }
}

TEST(ButtonColours, OrdinaryButtonsTakeTheAccentOnlyInTheirBorderWhenTouched) {
    const ui::ButtonColours idle = ui::buttonColours(theme, accent, base, {false, false, false, true});
    EXPECT_EQ(rgb(idle.fill), rgb(theme.Hover()));
    EXPECT_EQ(rgb(idle.border), rgb(mixColour(theme.Field(), theme.MutedText(), 0.25)));
    EXPECT_EQ(rgb(idle.text), rgb(theme.Text()));

    const ui::ButtonColours hovered = ui::buttonColours(theme, accent, base, {false, true, false, true});
    EXPECT_EQ(rgb(hovered.fill), rgb(mixColour(theme.Hover(), accent, 0.22)));
    EXPECT_EQ(rgb(hovered.border), rgb(accent));

    // Hovered is set as well, yet the expected mix is 0.38 alone: pressed replaces the hover tint
    // of 0.22 and does not add to it.
    const ui::ButtonColours pressed = ui::buttonColours(theme, accent, base, {false, true, true, true});
    EXPECT_EQ(rgb(pressed.fill), rgb(mixColour(theme.Hover(), accent, 0.38)));
    EXPECT_EQ(rgb(pressed.border), rgb(accent));
}

TEST(ButtonColours, DisabledButtonsFadeAllThreeColoursTowardTheBase) {
    for (bool primary : {false, true}) {
        // The enabled colours come from the same function, so this tests only the fade and still
        // holds if the button's own colours change.
        const ui::ButtonColours enabled = ui::buttonColours(theme, accent, base, {primary, false, false, true});
        const ui::ButtonColours disabled = ui::buttonColours(theme, accent, base, {primary, false, false, false});
        EXPECT_EQ(rgb(disabled.fill), rgb(mixColour(enabled.fill, base, 0.55))) << primary;
        EXPECT_EQ(rgb(disabled.border), rgb(mixColour(enabled.border, base, 0.55))) << primary;
        EXPECT_EQ(rgb(disabled.text), rgb(mixColour(enabled.text, base, 0.55))) << primary;
    }
}

TEST(ButtonFrame, OutlineAndFocusRingFollowTheScale) {
    const ui::ButtonFrame normal = ui::buttonFrame(100, 30, 1.0);
    EXPECT_DOUBLE_EQ(normal.strokeWidth, 1.2);
    EXPECT_EQ(normal.penWidth, 1);
    // The outline is inset by half the stroke: 1.2 / 2 = 0.6, which leaves 100 - 1.2 = 98.8 in
    // width.
    EXPECT_DOUBLE_EQ(normal.outline.x, 0.6);
    EXPECT_DOUBLE_EQ(normal.outline.width, 98.8);
    EXPECT_DOUBLE_EQ(normal.outline.radius, 6);
    // The ring lies 3.5 inside the button: 30 - 2 * 3.5 = 23 high, with the radius down from 6 to
    // 2.5.
    EXPECT_DOUBLE_EQ(normal.focusRing.x, 3.5);
    EXPECT_DOUBLE_EQ(normal.focusRing.height, 23);
    EXPECT_DOUBLE_EQ(normal.focusRing.radius, 2.5);
    EXPECT_EQ(normal.focusPenWidth, 1);

    // At 150 % the outline is placed as 1.8 wide but drawn 1 wide, with radius 9.
    const ui::ButtonFrame large = ui::buttonFrame(150, 45, 1.5);
    EXPECT_DOUBLE_EQ(large.strokeWidth, 1.8);
    // Cut down, not rounded: 1.8 gives 1.
    EXPECT_EQ(large.penWidth, 1);
    EXPECT_DOUBLE_EQ(large.outline.radius, 9);
    EXPECT_DOUBLE_EQ(large.outline.height, 43.2);

    const ui::ButtonFrame twice = ui::buttonFrame(200, 60, 2.0);
    EXPECT_EQ(twice.penWidth, 2);
    EXPECT_EQ(twice.focusPenWidth, 2);

    // Small scales never draw thinner than a pixel nor a negative radius.
    const ui::ButtonFrame small = ui::buttonFrame(84, 30, 0.5);
    EXPECT_DOUBLE_EQ(small.strokeWidth, 1.0);
    EXPECT_EQ(small.focusPenWidth, 1);
    EXPECT_GE(small.focusRing.radius, 0.0);
}

TEST(ButtonBestSize, KeepsAMinimumAndPadsLongLabels) {
    // Padding adds 32 to the width and 10 to the height, then the minimum of 84 by 30 applies: 20
    // + 32 = 52 becomes 84, while 100 + 32 = 132 stands. At 1.5 the minimum grows to 126 by 45.
    EXPECT_EQ(ui::buttonBestSize(wxSize(20, 15), 1.0), wxSize(84, 30));
    EXPECT_EQ(ui::buttonBestSize(wxSize(100, 24), 1.0), wxSize(132, 34));
    EXPECT_EQ(ui::buttonBestSize(wxSize(20, 15), 1.5), wxSize(126, 45));
}

TEST(ToggleGeometry, BoxTickAndDotSitCentredInTheHeight) {
    const ui::ToggleGeometry g = ui::toggleGeometry(21, 1.0);
    EXPECT_DOUBLE_EQ(g.box, 15);
    // (21 - 15) / 2 = 3. The label starts at 22, a gap of 7 after the box.
    EXPECT_DOUBLE_EQ(g.top, 3);
    EXPECT_DOUBLE_EQ(g.labelX, 22);
    EXPECT_DOUBLE_EQ(g.checkMark[0].m_x, 0.24 * 15);
    EXPECT_DOUBLE_EQ(g.checkMark[1].m_y, 3 + 0.70 * 15);
    EXPECT_DOUBLE_EQ(g.checkMark[2].m_y, 3 + 0.30 * 15);
    EXPECT_DOUBLE_EQ(g.checkStroke, 2);
    EXPECT_DOUBLE_EQ(g.dotDiameter, 0.46 * 15);
    EXPECT_DOUBLE_EQ(g.dotOrigin.m_x, (15 - 0.46 * 15) / 2);
    EXPECT_DOUBLE_EQ(g.pen, 1);

    const ui::ToggleGeometry half = ui::toggleGeometry(15, 0.5);
    // The pen is held at 1 although the line itself scales to 0.5.
    EXPECT_DOUBLE_EQ(half.pen, 1);
    EXPECT_DOUBLE_EQ(half.line, 0.5);
    EXPECT_DOUBLE_EQ(half.checkStroke, 1);
}

TEST(ToggleGeometry, MinimumSizeShowsBoxGapAndLabel) {
    // Width is label plus box and gap, 60 + 22 = 82; height is the larger of box and label, so 15
    // and then 20. At scale 2 the 22 doubles: 60 + 44 = 104.
    EXPECT_EQ(ui::toggleMinimumSize(wxSize(60, 12), 1.0), wxSize(82, 15));
    EXPECT_EQ(ui::toggleMinimumSize(wxSize(60, 20), 1.0), wxSize(82, 20));
    EXPECT_EQ(ui::toggleMinimumSize(wxSize(60, 20), 2.0), wxSize(104, 30));
}
