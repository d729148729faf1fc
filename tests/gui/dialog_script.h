#pragma once

#include <wx/dialog.h>
#include <wx/timer.h>

#include <functional>
#include <string>
#include <vector>

// Drives dialogs from inside their modal loops: message dialogs are answered and
// recorded as they open, and a script runs once a dialog of a given type is in front.
namespace dialog_script {

// The modal dialog opened last, or null.
wxDialog* innermostModal();

// Answers every message dialog that opens while it lives and records its title and
// text, with line breaks as spaces.
class MessageRecorder : public wxTimer {
public:
    explicit MessageRecorder(int answer = wxID_OK);
    ~MessageRecorder() override;
    void Notify() override;

    std::vector<std::string> titles;
    std::vector<std::string> messages;

private:
    int answer_;
};

// Runs `script` once inside the modal loop of the next dialog of type Dialog. A
// dialog still open a few seconds after the script ran is cancelled, so that a
// failing test cannot hang.
template <class Dialog>
class WhenModal : public wxTimer {
public:
    explicit WhenModal(std::function<void(Dialog&)> script) : script_(std::move(script)) { Start(20); }
    ~WhenModal() override { Stop(); }
    void Notify() override {
        auto* dialog = dynamic_cast<Dialog*>(innermostModal());
        if (!dialog || !dialog->IsShown()) return;
        Stop();
        ran = true;
        script_(*dialog);
    }
    bool ran = false;

private:
    std::function<void(Dialog&)> script_;
};

// Ends any modal dialog left open after `milliseconds`.
class ModalGuard : public wxTimer {
public:
    explicit ModalGuard(int milliseconds = 15000) { StartOnce(milliseconds); }
    void Notify() override;
};

}  // namespace dialog_script
