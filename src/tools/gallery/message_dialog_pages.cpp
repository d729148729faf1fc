// The four kinds of message dialog, each as the user sees it.
#include "gallery_page.h"
#include "ui/message_dialog.h"

namespace {

// Each of these functions returns a dialog without parent and not yet shown. The gallery calls
// `Show` on it, not `ShowModal`, so no answer is awaited and the run goes on by itself.
wxTopLevelWindow* information() {
    return new ui::MessageDialog(nullptr, "Skerrywatch", "Skerrywatch is already running.",
                                 ui::MessageKind::Information);
}

wxTopLevelWindow* warning() {
    return new ui::MessageDialog(nullptr, "Import",
                                 "Two hosts in the file were already in the list and have been skipped.",
                                 ui::MessageKind::Warning);
}

// The longest text of the four, showing how the dialog copes with a long message.
wxTopLevelWindow* error() {
    return new ui::MessageDialog(
        nullptr, "Export",
        "The export file could not be written. Check that the folder exists and that you may write to it, "
        "then try again.",
        ui::MessageKind::Error);
}

wxTopLevelWindow* question() {
    return new ui::MessageDialog(nullptr, "Remove host", "Remove the host \"router.local\" and its history?",
                                 ui::MessageKind::Question);
}

// The digits keep the kinds in this order. Pages are sorted by name, and without them "error"
// would come first.
const gallery::PageRegistration informationPage("message-1-information", &information);
const gallery::PageRegistration warningPage("message-2-warning", &warning);
const gallery::PageRegistration errorPage("message-3-error", &error);
const gallery::PageRegistration questionPage("message-4-question", &question);

}  // namespace
