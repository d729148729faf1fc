#pragma once

#include <wx/eventfilter.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/window.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

// Shared by the themed-control GUI tests: one wx application and theme registry per
// run, a way to let the event loop work, and the log lines written meanwhile.
namespace themed_gui {

// Runs the event loop for a while so that input, paints and timers get handled.
void pump(int milliseconds);

// Pumps until the condition holds or the time is up; returns the condition.
bool pumpUntil(const std::function<bool()>& condition, int timeoutMilliseconds = 3000);

// Pumps until a timer of `milliseconds` started now has fired: every timer due by
// then has had its turn, however slowly the loop runs. For absence checks.
void pumpPastTimer(int milliseconds);

// Pumps until what `handler` queued before now has been handled: a call queued after
// them has run. For absence checks of what a handler might have queued.
void waitForQueuedCalls(wxEvtHandler& handler);

// Counts the events of each type that reach any window, and the paints of each
// window, while it lives, so that a test can wait for what it needs.
struct EventCounter : wxEventFilter {
    EventCounter() { wxEvtHandler::AddFilter(this); }
    ~EventCounter() override { wxEvtHandler::RemoveFilter(this); }
    EventCounter(const EventCounter&) = delete;
    EventCounter& operator=(const EventCounter&) = delete;
    int FilterEvent(wxEvent& event) override;
    // Paints of `window` and of the windows inside it.
    int paintsWithin(const wxWindow& window) const;

    std::map<wxEventType, int> seen;
    std::map<const wxWindow*, int> paints;
};

// Shows the window and pumps until the window manager has given it the focus and it
// has been painted: from then on input reaches it where it stands. True then.
bool showAndWait(wxTopLevelWindow& window);
// Destroys the window and pumps until it is gone.
void destroyAndWait(wxTopLevelWindow* window);
// Pumps until the toolkit has put `window` where its position and size say. True then.
bool waitUntilLaidOut(wxWindow& window);

// Moves the pointer to a point of the window's client area and waits for it to arrive.
void moveTo(wxUIActionSimulator& input, wxWindow& window, wxPoint point);
void moveToCentre(wxUIActionSimulator& input, wxWindow& window);

// Log lines written since the last call, oldest first.
std::vector<std::string> takeLogLines();

}  // namespace themed_gui
