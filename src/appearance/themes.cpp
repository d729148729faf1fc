/*
 * Holds the fixed colours of the five themes as plain constants. The three dark palettes climb in
 * brightness from Chrome through Background, Surface, Hover and Field to Selection; in the two
 * light ones Surface is brightest, followed by Chrome, Background, Hover and Field. Keeping that
 * order keeps neighbouring areas distinguishable when a value is changed. Danger, Success and the
 * dialog background come from Theme, which picks them by IsDark.
 */
#include "appearance/themes.h"

#include <wx/translation.h>

// The names are marked for the catalogue; the Colors popup translates them when it lists them.
namespace appearance {

// wxTRANSLATE marks the text for extraction and returns it untouched, so Name gives the English
// word whatever the interface language is.
std::string DefaultTheme::Name() const { return wxTRANSLATE("Default"); }
bool DefaultTheme::IsDark() const { return false; }
wxColour DefaultTheme::Background() const { return wxColour(244, 244, 246); }
wxColour DefaultTheme::Surface() const { return wxColour(255, 255, 255); }
wxColour DefaultTheme::MutedText() const { return wxColour(120, 120, 120); }
wxColour DefaultTheme::Field() const { return wxColour(228, 228, 228); }
// Variant 0 and any number other than 1 or 2 give the blue primary accent, so an unexpected
// variant still paints.
wxColour DefaultTheme::Accent(int variant) const {
    switch (variant) {
        case 1: return wxColour(31, 170, 89);
        case 2: return wxColour(224, 138, 30);
        default: return wxColour(47, 128, 237);
    }
}
wxColour DefaultTheme::Chrome() const { return wxColour(250, 250, 251); }
wxColour DefaultTheme::Text() const { return wxColour(40, 40, 44); }
wxColour DefaultTheme::Selection() const { return wxColour(219, 234, 254); }
wxColour DefaultTheme::Hover() const { return wxColour(237, 237, 239); }

std::string BlueTheme::Name() const { return wxTRANSLATE("Blue"); }
// Besides describing the palette, true selects the lighter inherited status colours, such as
// Danger (255, 106, 98), and a glow that starts at 60 instead of 30.
bool BlueTheme::IsDark() const { return true; }
wxColour BlueTheme::Background() const { return wxColour(6, 12, 24); }
wxColour BlueTheme::Surface() const { return wxColour(11, 20, 38); }
wxColour BlueTheme::MutedText() const { return wxColour(120, 150, 200); }
wxColour BlueTheme::Field() const { return wxColour(24, 36, 58); }
// One accent serves for each variant, so things told apart by variant alone look the same here.
wxColour BlueTheme::Accent(int) const { return wxColour(70, 150, 255); }
wxColour BlueTheme::Chrome() const { return wxColour(4, 8, 17); }
wxColour BlueTheme::Text() const { return wxColour(150, 190, 245); }
wxColour BlueTheme::Selection() const { return wxColour(24, 48, 88); }
wxColour BlueTheme::Hover() const { return wxColour(14, 26, 48); }

std::string GreenTheme::Name() const { return wxTRANSLATE("Green"); }
bool GreenTheme::IsDark() const { return true; }
wxColour GreenTheme::Background() const { return wxColour(3, 8, 5); }
wxColour GreenTheme::Surface() const { return wxColour(7, 15, 10); }
wxColour GreenTheme::MutedText() const { return wxColour(110, 180, 130); }
wxColour GreenTheme::Field() const { return wxColour(18, 32, 22); }
// The variant is ignored here too; callers may pass any number.
wxColour GreenTheme::Accent(int) const { return wxColour(70, 220, 120); }
wxColour GreenTheme::Chrome() const { return wxColour(2, 6, 4); }
wxColour GreenTheme::Text() const { return wxColour(140, 220, 160); }
wxColour GreenTheme::Selection() const { return wxColour(20, 55, 32); }
wxColour GreenTheme::Hover() const { return wxColour(10, 24, 15); }

std::string AmberTheme::Name() const { return wxTRANSLATE("Amber"); }
bool AmberTheme::IsDark() const { return true; }
wxColour AmberTheme::Background() const { return wxColour(10, 7, 2); }
wxColour AmberTheme::Surface() const { return wxColour(22, 15, 6); }
wxColour AmberTheme::MutedText() const { return wxColour(196, 148, 88); }
wxColour AmberTheme::Field() const { return wxColour(46, 32, 13); }
wxColour AmberTheme::Accent(int) const { return wxColour(255, 152, 48); }
// The inherited dark warning (255, 190, 92) would sit between this theme's accent (255, 152, 48)
// and its text (240, 190, 120). This paler yellow stands apart from both.
wxColour AmberTheme::Warning() const { return wxColour(255, 226, 138); }
wxColour AmberTheme::Chrome() const { return wxColour(7, 5, 1); }
wxColour AmberTheme::Text() const { return wxColour(240, 190, 120); }
wxColour AmberTheme::Selection() const { return wxColour(74, 48, 14); }
wxColour AmberTheme::Hover() const { return wxColour(28, 19, 7); }

std::string SlateTheme::Name() const { return wxTRANSLATE("Slate"); }
// A light theme: the inherited status colours are the deeper ones, such as Warning (176, 106, 0),
// and the dialog background is Chrome itself, unmixed.
bool SlateTheme::IsDark() const { return false; }
wxColour SlateTheme::Background() const { return wxColour(233, 237, 242); }
wxColour SlateTheme::Surface() const { return wxColour(252, 253, 255); }
wxColour SlateTheme::MutedText() const { return wxColour(110, 122, 138); }
wxColour SlateTheme::Field() const { return wxColour(216, 222, 230); }
wxColour SlateTheme::Accent(int) const { return wxColour(63, 94, 138); }
wxColour SlateTheme::Chrome() const { return wxColour(241, 244, 248); }
wxColour SlateTheme::Text() const { return wxColour(39, 49, 64); }
wxColour SlateTheme::Selection() const { return wxColour(211, 223, 238); }
wxColour SlateTheme::Hover() const { return wxColour(230, 235, 242); }

}  // namespace appearance
