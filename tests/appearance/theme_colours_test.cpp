/*
 * Holds the full expected colour table of the five themes and compares it with what the theme
 * classes return. The expectations function builds fresh theme objects with their name, darkness
 * and role colours, and the tests loop over them through the Theme base class. Accent variants and
 * the fading of the glow are checked apart from the table, because they depend on arguments.
 * Changing a theme colour means changing its entry here too.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <tuple>

#include "appearance/themes.h"

using appearance::ThemeRole;

namespace {

using Rgb = std::tuple<int, int, int>;

// Ignores alpha, which the role test checks on its own.
Rgb rgb(const wxColour& c) { return {c.Red(), c.Green(), c.Blue()}; }

// Pairs a theme object with everything it should report, so a single loop can cover all themes.
struct ThemeExpectation {
    // Shared ownership keeps this struct copyable, which building the vector from a braced list
    // requires; a unique_ptr member would not compile there.
    std::shared_ptr<appearance::Theme> theme;
    std::string name;
    bool dark;
    std::map<ThemeRole, Rgb> roles;
};

std::vector<ThemeExpectation> expectations() {
    // In the dark themes DialogBackground is Chrome mixed 0.3 of the way to Surface and truncated.
    // For Green, 2 + 5*0.3 = 3.5, 6 + 9*0.3 = 8.7 and 4 + 6*0.3 = 5.8 give (3, 8, 5). In the two
    // light themes it equals Chrome. Changing Chrome or Surface of a dark theme can therefore move
    // this entry as well.
    return {
        {std::make_shared<appearance::DefaultTheme>(), "Default", false,
         {{ThemeRole::Background, {244, 244, 246}}, {ThemeRole::Surface, {255, 255, 255}},
          {ThemeRole::MutedText, {120, 120, 120}}, {ThemeRole::Field, {228, 228, 228}},
          {ThemeRole::Accent, {47, 128, 237}}, {ThemeRole::Danger, {186, 26, 26}},
          {ThemeRole::Warning, {176, 106, 0}}, {ThemeRole::Chrome, {250, 250, 251}},
          {ThemeRole::Text, {40, 40, 44}}, {ThemeRole::Selection, {219, 234, 254}},
          {ThemeRole::Hover, {237, 237, 239}}, {ThemeRole::DialogBackground, {250, 250, 251}},
          {ThemeRole::Success, {28, 128, 62}}}},
        {std::make_shared<appearance::BlueTheme>(), "Blue", true,
         {{ThemeRole::Background, {6, 12, 24}}, {ThemeRole::Surface, {11, 20, 38}},
          {ThemeRole::MutedText, {120, 150, 200}}, {ThemeRole::Field, {24, 36, 58}},
          {ThemeRole::Accent, {70, 150, 255}}, {ThemeRole::Danger, {255, 106, 98}},
          {ThemeRole::Warning, {255, 190, 92}}, {ThemeRole::Chrome, {4, 8, 17}},
          {ThemeRole::Text, {150, 190, 245}}, {ThemeRole::Selection, {24, 48, 88}},
          {ThemeRole::Hover, {14, 26, 48}}, {ThemeRole::DialogBackground, {6, 11, 23}},
          {ThemeRole::Success, {72, 206, 118}}}},
        {std::make_shared<appearance::GreenTheme>(), "Green", true,
         {{ThemeRole::Background, {3, 8, 5}}, {ThemeRole::Surface, {7, 15, 10}},
          {ThemeRole::MutedText, {110, 180, 130}}, {ThemeRole::Field, {18, 32, 22}},
          {ThemeRole::Accent, {70, 220, 120}}, {ThemeRole::Danger, {255, 106, 98}},
          {ThemeRole::Warning, {255, 190, 92}}, {ThemeRole::Chrome, {2, 6, 4}},
          {ThemeRole::Text, {140, 220, 160}}, {ThemeRole::Selection, {20, 55, 32}},
          {ThemeRole::Hover, {10, 24, 15}}, {ThemeRole::DialogBackground, {3, 8, 5}},
          {ThemeRole::Success, {72, 206, 118}}}},
        {std::make_shared<appearance::AmberTheme>(), "Amber", true,
         {{ThemeRole::Background, {10, 7, 2}}, {ThemeRole::Surface, {22, 15, 6}},
          {ThemeRole::MutedText, {196, 148, 88}}, {ThemeRole::Field, {46, 32, 13}},
          {ThemeRole::Accent, {255, 152, 48}}, {ThemeRole::Danger, {255, 106, 98}},
          {ThemeRole::Warning, {255, 226, 138}}, {ThemeRole::Chrome, {7, 5, 1}},
          {ThemeRole::Text, {240, 190, 120}}, {ThemeRole::Selection, {74, 48, 14}},
          {ThemeRole::Hover, {28, 19, 7}}, {ThemeRole::DialogBackground, {11, 8, 2}},
          {ThemeRole::Success, {72, 206, 118}}}},
        {std::make_shared<appearance::SlateTheme>(), "Slate", false,
         {{ThemeRole::Background, {233, 237, 242}}, {ThemeRole::Surface, {252, 253, 255}},
          {ThemeRole::MutedText, {110, 122, 138}}, {ThemeRole::Field, {216, 222, 230}},
          {ThemeRole::Accent, {63, 94, 138}}, {ThemeRole::Danger, {186, 26, 26}},
          {ThemeRole::Warning, {176, 106, 0}}, {ThemeRole::Chrome, {241, 244, 248}},
          {ThemeRole::Text, {39, 49, 64}}, {ThemeRole::Selection, {211, 223, 238}},
          {ThemeRole::Hover, {230, 235, 242}}, {ThemeRole::DialogBackground, {241, 244, 248}},
          {ThemeRole::Success, {28, 128, 62}}}},
    };
}

}  // namespace

TEST(ThemeColours, EveryRoleOfEveryThemeIsOpaqueAndExact) {
    for (const auto& expected : expectations()) {
        SCOPED_TRACE(expected.name);
        EXPECT_EQ(expected.theme->Name(), expected.name);
        EXPECT_EQ(expected.theme->IsDark(), expected.dark);
        // Makes a role added to the list fail here until each theme has an expected colour for it,
        // before the at() lookup below could throw on the missing key.
        ASSERT_EQ(expected.roles.size(), appearance::kAllThemeRoles.size());
        for (ThemeRole role : appearance::kAllThemeRoles) {
            SCOPED_TRACE(appearance::roleName(role));
            // Reads the colour through the role lookup, so a role wired to the wrong theme method
            // fails even when the theme's own values are right.
            const wxColour colour = appearance::roleColour(*expected.theme, role);
            EXPECT_EQ(rgb(colour), expected.roles.at(role));
            EXPECT_EQ(colour.Alpha(), 255);
        }
    }
}

TEST(ThemeColours, OnlyTheDefaultThemeHasAccentVariants) {
    const appearance::DefaultTheme defaultTheme;
    EXPECT_EQ(rgb(defaultTheme.Accent(1)), Rgb(31, 170, 89));
    EXPECT_EQ(rgb(defaultTheme.Accent(2)), Rgb(224, 138, 30));
    // Variants outside 0 to 2 fall back to the base accent, on the negative side as well.
    for (int other : {-1, 3, 99}) EXPECT_EQ(rgb(defaultTheme.Accent(other)), Rgb(47, 128, 237));

    for (const auto& expected : expectations()) {
        if (expected.name == "Default") continue;
        SCOPED_TRACE(expected.name);
        // Compares with the theme's own variant 0 rather than a literal, so this holds whatever
        // the accent colour is.
        for (int variant : {1, 2, 7})
            EXPECT_EQ(rgb(expected.theme->Accent(variant)), rgb(expected.theme->Accent(0)));
    }
}

TEST(ThemeColours, GlowAlphaFadesOutwardAndNeverGoesNegative) {
    const appearance::BlueTheme dark;
    const appearance::DefaultTheme light;
    // Alpha starts at 60 for dark themes and drops by 60/(3 + 1) = 15 per ring.
    const std::vector<int> darkRings = {60, 45, 30, 15};
    // Light themes start at 30, and the step 30/4 is cut to 7 by integer division, giving 30, 23,
    // 16 and 9 rather than an even fall to 7.5.
    const std::vector<int> lightRings = {30, 23, 16, 9};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(dark.glowAlpha(i, 3), darkRings[static_cast<std::size_t>(i)]) << i;
        EXPECT_EQ(light.glowAlpha(i, 3), lightRings[static_cast<std::size_t>(i)]) << i;
    }
    // With no rings, or a negative count, the alpha is zero whatever the ring index.
    EXPECT_EQ(dark.glowAlpha(0, 0), 0);
    EXPECT_EQ(dark.glowAlpha(2, -3), 0);
    // 60 - 5*15 would be -15, so the result is held at zero; the light case below would reach 30 -
    // 40*7 = -250.
    EXPECT_EQ(dark.glowAlpha(5, 3), 0);
    EXPECT_EQ(light.glowAlpha(40, 3), 0);
    // The message icon's five rings, widest (5) to narrowest (1).
    for (int n = 1; n <= 5; ++n) {
        // With five rings the step is 60/6 = 10 for dark and 30/6 = 5 for light, so the division
        // leaves no remainder.
        EXPECT_EQ(dark.glowAlpha(n, 5), 60 - n * 10);
        EXPECT_EQ(light.glowAlpha(n, 5), 30 - n * 5);
    }
}
