#include "app/app.h"
#include "app/command_line.h"

wxIMPLEMENT_APP_NO_MAIN(App);

int main(int argc, char** argv) {
    // Export, import, help and version run before the toolkit, so they need no display.
    if (const std::optional<int> exitCode = runWithoutWindow(argc, argv)) return *exitCode;
    wxDISABLE_DEBUG_SUPPORT();
    return wxEntry(argc, argv);
}
