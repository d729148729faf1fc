#pragma once

#include <wx/uiaction.h>
#include <wx/window.h>

#include <functional>
#include <string>
#include <vector>

// Shared by the themed-control GUI tests: one wx application and theme registry per
// run, a way to let the event loop work, and the log lines written meanwhile.
namespace themed_gui {

// Runs the event loop for a while so that input, paints and timers get handled.
void pump(int milliseconds);

// Pumps until the condition holds or the time is up; returns the condition.
bool pumpUntil(const std::function<bool()>& condition, int timeoutMilliseconds = 3000);

// Moves the pointer to a point of the window's client area and waits for it to arrive.
void moveTo(wxUIActionSimulator& input, wxWindow& window, wxPoint point);
void moveToCentre(wxUIActionSimulator& input, wxWindow& window);

// Log lines written since the last call, oldest first.
std::vector<std::string> takeLogLines();

}  // namespace themed_gui
