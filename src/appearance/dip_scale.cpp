#include "appearance/dip_scale.h"

#include <wx/gdicmn.h>
#include <wx/window.h>

#include <unordered_map>

namespace appearance {
namespace {

struct CachedScale {
    double scale = 0;
    double contentScaleFactor = 0;  // what it was measured at
    bool stale = false;
};

// Each top-level window's scale, measured once: asking a window for its DPI makes a
// display object every time, and painters ask at every paint. Interface thread only.
std::unordered_map<const wxWindow*, CachedScale>& cachedScales() {
    static std::unordered_map<const wxWindow*, CachedScale> scales;
    return scales;
}

double measuredScale(const wxWindow* window) { return dipScale(window->GetDPI().y, window->GetContentScaleFactor()); }

void forgetWhenChangedOrGone(wxWindow* top) {
    top->Bind(wxEVT_DPI_CHANGED, [top](wxDPIChangedEvent& event) {
        cachedScales()[top].stale = true;
        event.Skip();
    });
    top->Bind(wxEVT_DESTROY, [top](wxWindowDestroyEvent& event) {
        if (event.GetEventObject() == top) cachedScales().erase(top);
        event.Skip();
    });
}

}  // namespace

double dipScale(double dpi, double contentScaleFactor) {
    const double scale = dpi / 96.0;
    return contentScaleFactor > 0.0 ? scale / contentScaleFactor : scale;
}

double dipScale(const wxWindow* window) {
    if (!window) return dipScale(wxGetDisplayPPI().y, 0.0);
    wxWindow* top = wxGetTopLevelParent(const_cast<wxWindow*>(window));
    if (!top) return measuredScale(window);
    auto& scales = cachedScales();
    const auto [entry, added] = scales.try_emplace(top);
    if (added) forgetWhenChangedOrGone(top);
    CachedScale& cached = entry->second;
    // The content scale factor is cheap to ask; a change of it is noticed even before
    // the DPI change reaches the handler above.
    const double factor = top->GetContentScaleFactor();
    if (added || cached.stale || cached.contentScaleFactor != factor) {
        cached.scale = measuredScale(top);
        cached.contentScaleFactor = factor;
        cached.stale = false;
    }
    return cached.scale;
}

double dip(const wxWindow* window, double length) { return length * dipScale(window); }

}  // namespace appearance
