#include "ui/main_window/keyboard_shortcuts.h"

#include <wx/frame.h>

namespace ui {

std::optional<Shortcut> shortcutFor(int keyCode, int modifiers) {
    if (modifiers == wxMOD_NONE) {
        if (keyCode == WXK_F1) return Shortcut::Help;
        if (keyCode == WXK_F5) return Shortcut::ScanNow;
        return std::nullopt;
    }
    if (modifiers != wxMOD_CONTROL) return std::nullopt;
    switch (keyCode) {
        case 'N': return Shortcut::AddTarget;
        case ',': return Shortcut::Settings;
        case 'L': return Shortcut::Log;
        case 'O': return Shortcut::Outages;
        case 'P': return Shortcut::PauseMonitoring;
        case 'Q': return Shortcut::Quit;
        default: return std::nullopt;
    }
}

KeyboardShortcuts::KeyboardShortcuts(wxFrame& frame, std::map<Shortcut, std::function<void()>> commands)
    : frame_(frame), commands_(std::move(commands)) {
    // The hook sees a key before the focused control does, wherever the focus is.
    frame_.Bind(wxEVT_CHAR_HOOK, &KeyboardShortcuts::onKey, this);
}

KeyboardShortcuts::~KeyboardShortcuts() { frame_.Unbind(wxEVT_CHAR_HOOK, &KeyboardShortcuts::onKey, this); }

void KeyboardShortcuts::onKey(wxKeyEvent& event) {
    const std::optional<Shortcut> shortcut = shortcutFor(event.GetKeyCode(), event.GetModifiers());
    const auto command = shortcut ? commands_.find(*shortcut) : commands_.end();
    if (command == commands_.end() || !command->second) {
        event.Skip();
        return;
    }
    // The commands open modal dialogs; they start once this key press is handled.
    frame_.CallAfter(command->second);
}

}  // namespace ui
