/*
 * Declares the concrete palettes that fill in the pure virtual questions of Theme. They have no
 * data members, so an object differs from another only by its class, and building one costs next
 * to nothing. A palette may also replace an inherited status colour by overriding it. A new theme
 * has to be added to the registry's list, with kThemeCount raised to match, before an index can
 * reach it.
 */
#pragma once

#include "appearance/theme.h"

namespace appearance {

// The palette a new registry starts with, and the one painted when no theme is current. Its accent
// alone depends on the variant.
class DefaultTheme : public Theme {
public:
    std::string Name() const override;
    bool IsDark() const override;
    wxColour Background() const override;
    wxColour Surface() const override;
    wxColour MutedText() const override;
    wxColour Field() const override;
    wxColour Accent(int variant) const override;
    wxColour Chrome() const override;
    wxColour Text() const override;
    wxColour Selection() const override;
    wxColour Hover() const override;
};

// A dark palette whose accent is the same for each variant.
class BlueTheme : public Theme {
public:
    std::string Name() const override;
    bool IsDark() const override;
    wxColour Background() const override;
    wxColour Surface() const override;
    wxColour MutedText() const override;
    wxColour Field() const override;
    wxColour Accent(int variant) const override;
    wxColour Chrome() const override;
    wxColour Text() const override;
    wxColour Selection() const override;
    wxColour Hover() const override;
};

// Dark like BlueTheme, and likewise with one accent and the inherited status colours.
class GreenTheme : public Theme {
public:
    std::string Name() const override;
    bool IsDark() const override;
    wxColour Background() const override;
    wxColour Surface() const override;
    wxColour MutedText() const override;
    wxColour Field() const override;
    wxColour Accent(int variant) const override;
    wxColour Chrome() const override;
    wxColour Text() const override;
    wxColour Selection() const override;
    wxColour Hover() const override;
};

// The one palette that overrides Warning, since its own colours lie close to the inherited amber.
class AmberTheme : public Theme {
public:
    std::string Name() const override;
    bool IsDark() const override;
    wxColour Background() const override;
    wxColour Surface() const override;
    wxColour MutedText() const override;
    wxColour Field() const override;
    wxColour Accent(int variant) const override;
    wxColour Warning() const override;
    wxColour Chrome() const override;
    wxColour Text() const override;
    wxColour Selection() const override;
    wxColour Hover() const override;
};

// The second light palette; unlike DefaultTheme it has a single accent.
class SlateTheme : public Theme {
public:
    std::string Name() const override;
    bool IsDark() const override;
    wxColour Background() const override;
    wxColour Surface() const override;
    wxColour MutedText() const override;
    wxColour Field() const override;
    wxColour Accent(int variant) const override;
    wxColour Chrome() const override;
    wxColour Text() const override;
    wxColour Selection() const override;
    wxColour Hover() const override;
};

}  // namespace appearance
