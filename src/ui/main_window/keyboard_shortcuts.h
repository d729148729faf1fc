#pragma once

#include <functional>
#include <map>
#include <optional>

class wxFrame;
class wxKeyEvent;

namespace ui {

// The main window's commands that have a key of their own.
enum class Shortcut { AddTarget, Settings, Help, Log, ScanNow, PauseMonitoring, Quit, Outages };

// The command a key press stands for: Ctrl+N, Ctrl+comma, F1, Ctrl+L, Ctrl+O, F5, Ctrl+P and
// Ctrl+Q; nothing for any other key or other modifiers. `modifiers` are wx's
// wxMOD_* flags; letters come as upper-case key codes.
std::optional<Shortcut> shortcutFor(int keyCode, int modifiers);

// Runs the commands of the shortcuts pressed anywhere in the main window (not in
// its dialogs, which are windows of their own).
class KeyboardShortcuts {
public:
    KeyboardShortcuts(wxFrame& frame, std::map<Shortcut, std::function<void()>> commands);
    ~KeyboardShortcuts();
    KeyboardShortcuts(const KeyboardShortcuts&) = delete;
    KeyboardShortcuts& operator=(const KeyboardShortcuts&) = delete;

private:
    void onKey(wxKeyEvent& event);

    wxFrame& frame_;
    std::map<Shortcut, std::function<void()>> commands_;
};

}  // namespace ui
