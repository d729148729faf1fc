/*
 * Keeps the active registry and the current theme in file-level variables, so painters reach the
 * palette through free functions without holding a registry. The current pointer refers to a theme
 * the registry owns, which is why the registry's destructor clears it. Selection goes through
 * themeAt, so a bad index or an absent registry leaves the previous choice in place.
 */
#include "appearance/theme_registry.h"

#include "appearance/themes.h"

namespace appearance {
namespace {

const ThemeRegistry* activeRegistry = nullptr;
const Theme* current = nullptr;
int currentIndex = 0;

}  // namespace

ThemeRegistry::ThemeRegistry()
    : themes_{std::make_unique<DefaultTheme>(), std::make_unique<BlueTheme>(),
              std::make_unique<GreenTheme>(), std::make_unique<AmberTheme>(),
              std::make_unique<SlateTheme>()} {
    activeRegistry = this;
    current = themes_[0].get();
    currentIndex = 0;
}

ThemeRegistry::~ThemeRegistry() {
    // A registry that a newer one has replaced must not clear the newer one's theme.
    if (activeRegistry == this) {
        activeRegistry = nullptr;
        current = nullptr;
    }
}

const Theme* ThemeRegistry::entry(int index) const {
    if (index < 0 || index >= kThemeCount) return nullptr;
    return themes_[static_cast<std::size_t>(index)].get();
}

const ThemeRegistry* activeThemeRegistry() { return activeRegistry; }

const Theme* themeAt(int index) {
    return activeRegistry ? activeRegistry->entry(index) : nullptr;
}

void selectTheme(int index) {
    const Theme* chosen = themeAt(index);
    if (!chosen) return;
    current = chosen;
    currentIndex = index;
}

const Theme* currentTheme() { return current; }

int currentThemeIndex() { return currentIndex; }

const Theme& themeForPainting() {
    // Built on the first call and owned by no registry, so the reference stays valid when
    // registries go.
    static const DefaultTheme fallback;
    return current ? *current : fallback;
}

}  // namespace appearance
