#pragma once

#include <wx/colour.h>

#include <array>
#include <string>

namespace appearance {

// The colour roles every painter asks for. Accent takes a variant; the others do not.
enum class ThemeRole {
    Background,
    Surface,
    MutedText,
    Field,
    Accent,
    Danger,
    Warning,
    Chrome,
    Text,
    Selection,
    Hover,
    DialogBackground,
    Success,
};

inline constexpr std::array<ThemeRole, 13> kAllThemeRoles = {
    ThemeRole::Background, ThemeRole::Surface,  ThemeRole::MutedText, ThemeRole::Field,
    ThemeRole::Accent,     ThemeRole::Danger,   ThemeRole::Warning,   ThemeRole::Chrome,
    ThemeRole::Text,       ThemeRole::Selection, ThemeRole::Hover,    ThemeRole::DialogBackground,
    ThemeRole::Success,
};

// A stateless palette answering colour questions by role. Every colour is a new
// opaque value; nothing is cached, so a theme change needs only a repaint.
class Theme {
public:
    virtual ~Theme();

    virtual std::string Name() const = 0;
    virtual bool IsDark() const = 0;
    virtual wxColour Background() const = 0;
    virtual wxColour Surface() const = 0;
    virtual wxColour MutedText() const = 0;
    virtual wxColour Field() const = 0;
    // Variant 0 is the primary accent; 1 and 2 are the alternates of the metric cards.
    virtual wxColour Accent(int variant) const = 0;
    virtual wxColour Danger() const;
    virtual wxColour Warning() const;
    // What answers as it should, such as a host whose services are all available.
    virtual wxColour Success() const;
    virtual wxColour Chrome() const = 0;
    virtual wxColour Text() const = 0;
    virtual wxColour Selection() const = 0;
    virtual wxColour Hover() const = 0;
    virtual wxColour DialogBackground() const;

    // Alpha of glow ring i of n rings: stronger on dark themes, fading outward.
    int glowAlpha(int i, int n) const;
};

// The colour of one role, for code that walks the roles (tests, the gallery).
wxColour roleColour(const Theme& theme, ThemeRole role, int accentVariant = 0);

// The role's name as written in the code, such as "DialogBackground".
const char* roleName(ThemeRole role);

}  // namespace appearance
