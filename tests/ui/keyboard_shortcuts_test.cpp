/*
 * Checks the lookup from a key and its modifiers to a main window command, one table row per
 * combination; an empty optional means that the key is no shortcut.
 */
#include <gtest/gtest.h>

#include <wx/defs.h>

#include "ui/main_window/keyboard_shortcuts.h"

namespace {

using ui::Shortcut;

TEST(KeyboardShortcuts, EachKeyWithItsModifierStandsForOneCommand) {
    struct Case {
        int key;
        int modifiers;
        std::optional<Shortcut> command;
    };
    // Modifiers must match exactly: Ctrl+N adds a target, but Ctrl+Shift+N and a plain N do
    // nothing, so an N typed in a field stays text.
    const Case cases[] = {
        {'N', wxMOD_CONTROL, Shortcut::AddTarget},
        {',', wxMOD_CONTROL, Shortcut::Settings},
        {WXK_F1, wxMOD_NONE, Shortcut::Help},
        {'L', wxMOD_CONTROL, Shortcut::Log},
        {'O', wxMOD_CONTROL, Shortcut::Outages},
        {WXK_F5, wxMOD_NONE, Shortcut::ScanNow},
        {'P', wxMOD_CONTROL, Shortcut::PauseMonitoring},
        {'Q', wxMOD_CONTROL, Shortcut::Quit},
        {'N', wxMOD_NONE, std::nullopt},                      // typing in a field
        {'N', wxMOD_CONTROL | wxMOD_SHIFT, std::nullopt},
        {'Q', wxMOD_ALT, std::nullopt},
        {WXK_F5, wxMOD_CONTROL, std::nullopt},
        {WXK_F2, wxMOD_NONE, std::nullopt},
        {'X', wxMOD_CONTROL, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ui::shortcutFor(c.key, c.modifiers), c.command) << c.key << "/" << c.modifiers;
}

}  // namespace
