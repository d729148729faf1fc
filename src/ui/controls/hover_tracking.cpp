/*
 * Runs a callback whenever the top-level window above a given window is deactivated, through a
 * heap-held watch that lives until that window is destroyed.
 */
#include "ui/controls/hover_tracking.h"

#include <utility>

namespace ui {
namespace {

struct DeactivationWatch {
    std::function<void()> clear;

    void onActivate(wxActivateEvent& event) {
        if (!event.GetActive()) clear();
        event.Skip();
    }
};

}  // namespace

void clearWhenWindowDeactivates(wxWindow& window, std::function<void()> clear) {
    wxWindow* top = wxGetTopLevelParent(&window);
    if (!top || top == &window) return;
    auto* watch = new DeactivationWatch{std::move(clear)};
    top->Bind(wxEVT_ACTIVATE, &DeactivationWatch::onActivate, watch);
    window.Bind(wxEVT_DESTROY, [&window, top, watch](wxWindowDestroyEvent& event) {
        event.Skip();
        // Destroy events travel up from child windows, so only the window's own may end the watch.
        if (event.GetWindow() != &window) return;
        top->Unbind(wxEVT_ACTIVATE, &DeactivationWatch::onActivate, watch);
        delete watch;
    });
}

}  // namespace ui
