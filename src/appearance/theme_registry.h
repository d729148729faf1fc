#pragma once

#include <array>
#include <memory>

#include "appearance/theme.h"

namespace appearance {

inline constexpr int kThemeCount = 5;

// Owns the five themes in their stored index order: Default, Blue, Green, Amber, Slate.
// Creating one makes it the active registry with the Default theme current; destroying
// the active one leaves no current theme.
class ThemeRegistry {
public:
    ThemeRegistry();
    ~ThemeRegistry();
    ThemeRegistry(const ThemeRegistry&) = delete;
    ThemeRegistry& operator=(const ThemeRegistry&) = delete;

    const Theme* entry(int index) const;

private:
    std::array<std::unique_ptr<Theme>, kThemeCount> themes_;
};

// The registry created last and not yet destroyed; null when there is none.
const ThemeRegistry* activeThemeRegistry();

// The theme at an index of the active registry; null without one or outside 0..4.
const Theme* themeAt(int index);

// Makes the entry current; ignored without a registry or for an index outside 0..4.
void selectTheme(int index);

// Null until a registry exists.
const Theme* currentTheme();
int currentThemeIndex();

// What painters paint with: the current theme, or a Default theme when none exists
// yet, so that a stray early paint draws plainly instead of crashing.
const Theme& themeForPainting();

}  // namespace appearance
