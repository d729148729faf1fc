/*
 * Gives themes their shared status colours, dialog colour and glow strength, and turns a role into
 * a colour or a name. The defaults ask the virtual IsDark, Chrome and Surface, so a concrete theme
 * that supplies those gets matching ones without code of its own. The two lookups each spell out
 * the roles in a switch, so a new ThemeRole needs a case in both as well as its entry in
 * kAllThemeRoles.
 */
#include "appearance/theme.h"

#include <algorithm>

#include "appearance/colour_math.h"

namespace appearance {

Theme::~Theme() = default;

wxColour Theme::Danger() const {
    return IsDark() ? wxColour(255, 106, 98) : wxColour(186, 26, 26);
}

wxColour Theme::Warning() const {
    return IsDark() ? wxColour(255, 190, 92) : wxColour(176, 106, 0);
}

wxColour Theme::Success() const {
    return IsDark() ? wxColour(72, 206, 118) : wxColour(28, 128, 62);
}

wxColour Theme::DialogBackground() const {
    return IsDark() ? mixColour(Chrome(), Surface(), 0.3) : Chrome();
}

// Dividing by n + 1 keeps the last ring visible whether the caller counts from 0 or from 1: on a
// dark theme with n = 3 the step is 60 / 4 = 15, and i = 0 to 3 gives 60, 45, 30, 15. Larger i
// stops at 0.
int Theme::glowAlpha(int i, int n) const {
    if (n < 1) return 0;
    const int base = IsDark() ? 60 : 30;
    const int step = base / (n + 1);
    return std::max(0, base - i * step);
}

wxColour roleColour(const Theme& theme, ThemeRole role, int accentVariant) {
    switch (role) {
        case ThemeRole::Background: return theme.Background();
        case ThemeRole::Surface: return theme.Surface();
        case ThemeRole::MutedText: return theme.MutedText();
        case ThemeRole::Field: return theme.Field();
        case ThemeRole::Accent: return theme.Accent(accentVariant);
        case ThemeRole::Danger: return theme.Danger();
        case ThemeRole::Warning: return theme.Warning();
        case ThemeRole::Success: return theme.Success();
        case ThemeRole::Chrome: return theme.Chrome();
        case ThemeRole::Text: return theme.Text();
        case ThemeRole::Selection: return theme.Selection();
        case ThemeRole::Hover: return theme.Hover();
        case ThemeRole::DialogBackground: return theme.DialogBackground();
    }
    // Reached only by a value outside the enumerators. Without a default label the compiler can
    // warn about a role the switch lacks.
    return theme.Background();
}

const char* roleName(ThemeRole role) {
    switch (role) {
        case ThemeRole::Background: return "Background";
        case ThemeRole::Surface: return "Surface";
        case ThemeRole::MutedText: return "MutedText";
        case ThemeRole::Field: return "Field";
        case ThemeRole::Accent: return "Accent";
        case ThemeRole::Danger: return "Danger";
        case ThemeRole::Warning: return "Warning";
        case ThemeRole::Success: return "Success";
        case ThemeRole::Chrome: return "Chrome";
        case ThemeRole::Text: return "Text";
        case ThemeRole::Selection: return "Selection";
        case ThemeRole::Hover: return "Hover";
        case ThemeRole::DialogBackground: return "DialogBackground";
    }
    return "";
}

}  // namespace appearance
