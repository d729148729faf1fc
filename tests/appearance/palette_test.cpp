/*
 * Exercises the process-wide appearance state: the active theme registry, the selected theme, and
 * the saturation, bloom and border modifiers. Constructing a ThemeRegistry makes it the active one
 * and destroying the active one clears the current theme, so tests control the themes through the
 * lifetime of a local registry. The modifiers live outside the registry and outlast it, which is
 * why the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <tuple>

#include "appearance/palette.h"
#include "appearance/theme_registry.h"

namespace {

std::tuple<int, int, int> rgb(const wxColour& c) { return {c.Red(), c.Green(), c.Blue()}; }

// The palette is process-wide; every case starts from the start-up defaults.
class PaletteTest : public ::testing::Test {
protected:
    void SetUp() override { resetModifiers(); }
    void TearDown() override { resetModifiers(); }
    // Restores the modifiers but not the theme selection, which needs no reset because it
    // disappears with the registry each test owns.
    static void resetModifiers() {
        appearance::setSaturationLevel(8);
        appearance::setBloom(true);
        appearance::setBoldBorders(true);
    }
};

}  // namespace

TEST_F(PaletteTest, NoRegistryMeansNoThemeAndSelectionIsIgnored) {
    // A precondition for the rest of the test: a registry still alive from elsewhere in the
    // process would make the null checks meaningless.
    ASSERT_EQ(appearance::activeThemeRegistry(), nullptr);
    EXPECT_EQ(appearance::currentTheme(), nullptr);
    EXPECT_EQ(appearance::themeAt(0), nullptr);
    // A selection made without a registry is dropped, not remembered for later.
    appearance::selectTheme(2);
    EXPECT_EQ(appearance::currentTheme(), nullptr);
    // Painting before start-up still gets colours instead of a null theme.
    EXPECT_EQ(appearance::themeForPainting().Name(), "Default");
}

TEST_F(PaletteTest, RegistryHoldsTheFiveThemesInIndexOrderWithDefaultCurrent) {
    appearance::ThemeRegistry registry;
    // The constructor alone registers the object; no separate activation call is needed.
    EXPECT_EQ(appearance::activeThemeRegistry(), &registry);
    const char* names[] = {"Default", "Blue", "Green", "Amber", "Slate"};
    for (int i = 0; i < appearance::kThemeCount; ++i) {
        ASSERT_NE(appearance::themeAt(i), nullptr);
        EXPECT_EQ(appearance::themeAt(i)->Name(), names[i]);
    }
    EXPECT_EQ(appearance::themeAt(-1), nullptr);
    // Valid indexes run from 0 to 4, so 5 is the first one past the end.
    EXPECT_EQ(appearance::themeAt(5), nullptr);
    EXPECT_EQ(appearance::currentTheme(), appearance::themeAt(0));
    EXPECT_EQ(appearance::currentThemeIndex(), 0);
}

TEST_F(PaletteTest, SelectingABadIndexLeavesTheCurrentThemeAlone) {
    appearance::ThemeRegistry registry;
    // Starts from index 3 rather than the default 0, so that a fallback to the first theme would
    // show up as a failure.
    appearance::selectTheme(3);
    for (int bad : {5, -1, 1000, std::numeric_limits<int>::min()}) {
        appearance::selectTheme(bad);
        EXPECT_EQ(appearance::currentTheme()->Name(), "Amber") << bad;
        EXPECT_EQ(appearance::currentThemeIndex(), 3) << bad;
    }
}

TEST_F(PaletteTest, ANewRegistryTakesOverAndTheOldOneCanGoSafely) {
    auto first = std::make_unique<appearance::ThemeRegistry>();
    // Index 4 is picked so that the later check for Default proves the second registry starts from
    // its own first theme and does not inherit this selection.
    appearance::selectTheme(4);
    auto second = std::make_unique<appearance::ThemeRegistry>();
    first.reset();  // not the active one: the current theme must survive
    EXPECT_EQ(appearance::activeThemeRegistry(), second.get());
    ASSERT_NE(appearance::currentTheme(), nullptr);
    EXPECT_EQ(appearance::currentTheme()->Name(), "Default");
    EXPECT_EQ(appearance::currentThemeIndex(), 0);

    // This one is active, so destroying it must clear both pointers; otherwise the current theme
    // would point into freed memory.
    second.reset();
    EXPECT_EQ(appearance::activeThemeRegistry(), nullptr);
    EXPECT_EQ(appearance::currentTheme(), nullptr);
}

TEST_F(PaletteTest, SaturationLevelIsClampedAndModifiersAreStored) {
    EXPECT_EQ(appearance::saturationLevel(), 8);
    // Levels are stored within 0 to 11: 15 becomes 11, -4 becomes 0, and both limits are accepted
    // unchanged.
    const std::pair<int, int> cases[] = {{15, 11}, {-4, 0}, {0, 0}, {11, 11}, {5, 5}};
    for (auto [given, stored] : cases) {
        appearance::setSaturationLevel(given);
        EXPECT_EQ(appearance::saturationLevel(), stored) << given;
    }
    appearance::setBloom(false);
    appearance::setBoldBorders(false);
    EXPECT_FALSE(appearance::bloom());
    EXPECT_FALSE(appearance::boldBorders());
}

TEST_F(PaletteTest, EffectiveAccentFollowsTheSaturationLevel) {
    appearance::ThemeRegistry registry;
    // The level acts as a factor of level/11 on the accent's saturation. Level 8 turns (47, 128,
    // 237) into (99, 158, 237), 11 keeps it, and 0 leaves a grey of the largest channel, 237.
    const std::pair<int, std::tuple<int, int, int>> cases[] = {
        {8, {99, 158, 237}}, {11, {47, 128, 237}}, {0, {237, 237, 237}}};
    for (const auto& [level, expected] : cases) {
        appearance::setSaturationLevel(level);
        EXPECT_EQ(rgb(appearance::EffectiveAccent(0)), expected) << level;
        EXPECT_EQ(appearance::EffectiveAccent(0).Alpha(), 255);
    }
    // At the full level the accent passes through unchanged, so the variants below can be compared
    // with their raw theme colours.
    appearance::setSaturationLevel(11);
    EXPECT_EQ(rgb(appearance::EffectiveAccent(1)), std::make_tuple(31, 170, 89));
    appearance::selectTheme(3);
    // Amber has a single accent, so asking for variant 2 still yields its base colour.
    EXPECT_EQ(rgb(appearance::EffectiveAccent(2)), std::make_tuple(255, 152, 48));
}

TEST_F(PaletteTest, StoredSettingsAreClampedOnTheWayIn) {
    appearance::ThemeRegistry registry;
    struct Case {
        int storedTheme;
        int storedSaturation;
        int expectedIndex;
        int expectedLevel;
    };
    // Theme indexes are clamped to the nearest valid one, 9 to 4 and -2 to 0, whereas selectTheme
    // ignores bad ones. A stored saturation of -1 ends at level 8, not at 0 as a negative value
    // given to the setter does.
    const Case cases[] = {{9, -1, 4, 8}, {7, 0, 4, 0}, {-2, 15, 0, 11}, {2, 5, 2, 5}};
    for (const Case& c : cases) {
        // Puts the level back first, so that one case's result does not carry over into the next.
        appearance::setSaturationLevel(8);
        appearance::applyAppearanceSettings(c.storedTheme, c.storedSaturation, false, true);
        EXPECT_EQ(appearance::currentThemeIndex(), c.expectedIndex) << c.storedTheme;
        EXPECT_EQ(appearance::currentTheme(), appearance::themeAt(c.expectedIndex));
        EXPECT_EQ(appearance::saturationLevel(), c.expectedLevel) << c.storedSaturation;
        EXPECT_FALSE(appearance::bloom());
        EXPECT_TRUE(appearance::boldBorders());
    }
}
