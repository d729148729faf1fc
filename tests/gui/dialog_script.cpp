/*
 * Lets a test handle dialogs while the code that opened them is blocked in ShowModal: the modal
 * loop itself delivers the timer ticks, and each Notify finds the dialog through innermostModal
 * and closes it with EndModal.
 */
#include "dialog_script.h"

#include <wx/stattext.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "ui/message_dialog.h"

namespace dialog_script {

wxDialog* innermostModal() {
    wxDialog* found = nullptr;
    for (wxWindow* window : wxTopLevelWindows) {
        auto* dialog = dynamic_cast<wxDialog*>(window);
        // The search runs on after a match because windows are listed in order of creation and the
        // last modal one is wanted.
        if (dialog && dialog->IsModal()) found = dialog;
    }
    return found;
}

MessageRecorder::MessageRecorder(int answer) : answer_(answer) { Start(15); }

MessageRecorder::~MessageRecorder() { Stop(); }

void MessageRecorder::Notify() {
    auto* dialog = dynamic_cast<ui::MessageDialog*>(innermostModal());
    if (!dialog || !dialog->IsShown()) return;
    titles.push_back(dialog->GetTitle().utf8_string());
    std::string text;
    for (wxWindow* child : dialog->GetChildren()) {
        if (auto* label = dynamic_cast<wxStaticText*>(child)) text = label->GetLabelText().utf8_string();
    }
    // The dialog wraps long lines; compare texts with line breaks as spaces.
    std::replace(text.begin(), text.end(), '\n', ' ');
    messages.push_back(text);
    dialog->EndModal(answer_);
}

void ModalGuard::Notify() {
    if (wxDialog* dialog = innermostModal()) {
        ADD_FAILURE() << "a dialog was left open: " << dialog->GetTitle();
        dialog->EndModal(wxID_CANCEL);
    }
}

}  // namespace dialog_script
