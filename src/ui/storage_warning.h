#pragma once

#include <wx/event.h>

#include <atomic>
#include <functional>
#include <string>

class wxWindow;

namespace ui {

// Tells the user, once per run, that scan results are not being kept: the window
// goes on showing live results and the old uptime as if all were stored. `report`
// may be called from any thread (the database's writer reports failed saves); the
// themed warning is shown on the interface thread over the window `parent` gives,
// and not at all when it gives none (the window has gone: the program is quitting).
class StorageWarning : public wxEvtHandler {
public:
    explicit StorageWarning(std::function<wxWindow*()> parent);
    void report(const std::string& reason);

private:
    void show(const std::string& reason);

    std::function<wxWindow*()> parent_;
    std::atomic_flag reported_ = ATOMIC_FLAG_INIT;
};

// The warning's text for `reason`, such as SQLite's "database or disk is full".
std::string storageWarningText(const std::string& reason);

}  // namespace ui
