#pragma once

#include <wx/string.h>

#include <functional>
#include <memory>

class DatabaseManager;
class TargetRegistry;
class wxWindow;

namespace ui {

// The Export and Import commands, with their file dialogs, the question before an
// import, the file itself (exchange/) and the result messages. The Settings dialog's
// buttons lead here; the two below them start after the file dialog.
class HostsExchangeCommands {
public:
    // `onImported` runs once the registry holds what was imported.
    HostsExchangeCommands(wxWindow& parent, std::shared_ptr<DatabaseManager> database, TargetRegistry& registry,
                          std::function<void()> onImported);

    void onExport();
    void onImport();
    void exportHostsTo(const wxString& path);
    void importHostsFrom(const wxString& path);

private:
    wxWindow& parent_;
    std::shared_ptr<DatabaseManager> database_;
    TargetRegistry& registry_;
    std::function<void()> onImported_;
};

}  // namespace ui
