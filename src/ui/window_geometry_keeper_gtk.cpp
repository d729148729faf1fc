// GTK: the window manager's placement is waited for through the map event.
#include "ui/window_geometry_keeper.h"

#include <gtk/gtk.h>
#include <wx/display.h>
#include <wx/sizer.h>
#include <wx/toplevel.h>

#include "config/app_config.h"
#include "ui/window_fit.h"

namespace ui {

WindowGeometryKeeper::WindowGeometryKeeper(wxTopLevelWindow& window) : window_(window) {
    // The destructor undoes these bindings through `window_`, so the window must outlive the
    // keeper.
    window_.Bind(wxEVT_SHOW, &WindowGeometryKeeper::onShow, this);
    window_.Bind(wxEVT_SIZE, &WindowGeometryKeeper::onSize, this);
    window_.Bind(wxEVT_MOVE, &WindowGeometryKeeper::onMove, this);
}

WindowGeometryKeeper::~WindowGeometryKeeper() {
    disconnectMapHandler();
    window_.Unbind(wxEVT_SHOW, &WindowGeometryKeeper::onShow, this);
    window_.Unbind(wxEVT_SIZE, &WindowGeometryKeeper::onSize, this);
    window_.Unbind(wxEVT_MOVE, &WindowGeometryKeeper::onMove, this);
}

void WindowGeometryKeeper::restore(const AppConfig* config) {
    if (!config || !config->hasWindowGeometry()) {
        window_.Centre(wxBOTH);
        // Only a window without saved geometry is fitted again later, when its decorations are
        // known; a saved one is fitted here, before it is shown.
        fitToWorkArea_ = true;
    } else {
        wxRect saved(config->windowX(), config->windowY(), config->windowWidth(), config->windowHeight());
        int onDisplay = wxNOT_FOUND;
        // The first display that the saved rectangle touches wins, even if most of it lies on
        // another.
        for (unsigned i = 0; i < wxDisplay::GetCount() && onDisplay == wxNOT_FOUND; ++i) {
            if (wxDisplay(i).GetGeometry().Intersects(saved)) onDisplay = static_cast<int>(i);
        }
        // A hand-edited or stale size larger than the display would make a window of
        // tens of thousands of pixels: it is fitted into the work area it opens on.
        const wxRect area = wxDisplay(onDisplay == wxNOT_FOUND ? 0u : static_cast<unsigned>(onDisplay)).GetClientArea();
        // A saved 30000 x 20000 at (100, 50) on a 1920 x 1080 area at (0, 0) becomes 1920 x 1080
        // at (0, 0).
        const PixelRect fitted = fittedToWorkArea({saved.x, saved.y, saved.width, saved.height},
                                                  {area.x, area.y, area.width, area.height});
        saved = wxRect(fitted.x, fitted.y, fitted.width, fitted.height);
        if (onDisplay != wxNOT_FOUND) {
            window_.SetSize(saved);
        } else {
            window_.SetSize(saved.GetSize());
            window_.Centre(wxBOTH);
        }
        maximize_ = config->windowMaximized();
    }
    // Read back from the window, since centring chose a position that the saved values do not
    // hold. `normal_` starts out the same, so a save before any size or move event still has a
    // rectangle to store.
    target_ = window_.GetRect();
    normal_ = target_;
    decorations_ = window_.GetSize() - window_.GetClientSize();
}

void WindowGeometryKeeper::onShow(wxShowEvent& event) {
    event.Skip();
    // Only the first show counts; hiding and showing again must not throw the window back to its
    // starting place.
    if (!event.IsShown() || shown_) return;
    shown_ = true;
    // The window manager places a new window itself when it maps it; only a request
    // made after that moves it.
    auto* widget = static_cast<GtkWidget*>(window_.GetHandle());
    if (!widget) return;
    // The handler gets this object as a raw pointer, which is why the destructor disconnects it.
    // Returning FALSE lets the event go on to other handlers.
    mapHandler_ = g_signal_connect(widget, "map-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer keeper) -> gboolean {
        static_cast<WindowGeometryKeeper*>(keeper)->onMapped();
        return FALSE;
    }), this);
}

void WindowGeometryKeeper::onMapped() {
    // Disconnected at the first map, so that later ones, such as after hiding the window, do not
    // place it again.
    disconnectMapHandler();
    window_.CallAfter([this] {
        // Placed before maximising, so that the window manager unmaximises to this place.
        window_.SetSize(target_);
        if (maximize_) window_.Maximize(true);
        applyMinimumSize();
        if (fitToWorkArea_) fitIntoWorkArea();
    });
}

void WindowGeometryKeeper::disconnectMapHandler() {
    // An id of 0 means not connected, so the destructor may call this whether or not the window
    // was ever mapped.
    if (mapHandler_ == 0) return;
    if (auto* widget = static_cast<GtkWidget*>(window_.GetHandle())) g_signal_handler_disconnect(widget, mapHandler_);
    mapHandler_ = 0;
}

void WindowGeometryKeeper::onSize(wxSizeEvent& event) {
    event.Skip();
    keepNormalRect();
}

void WindowGeometryKeeper::onMove(wxMoveEvent& event) {
    event.Skip();
    keepNormalRect();
}

void WindowGeometryKeeper::keepNormalRect() {
    // The last rectangle stays untouched while the window is maximised, iconised or full screen,
    // so that these states do not overwrite the size to return to.
    if (!window_.IsMaximized() && !window_.IsIconized() && !window_.IsFullScreen()) normal_ = window_.GetRect();
    const wxSize decorations = window_.GetSize() - window_.GetClientSize();
    if (decorations != decorations_) {
        // Stored before the calls below, because resizing can bring further size events back into
        // this method; they then find the decorations unchanged and stop here.
        decorations_ = decorations;
        applyMinimumSize();
        if (fitToWorkArea_) fitIntoWorkArea();
    }
}

void WindowGeometryKeeper::applyMinimumSize() {
    // The sizer's minimum is for the client area, so the decorations are added to get the minimum
    // of the whole window.
    if (wxSizer* sizer = window_.GetSizer()) window_.SetMinSize(window_.ClientToWindowSize(sizer->GetMinSize()));
}

void WindowGeometryKeeper::fitIntoWorkArea() {
    if (window_.IsMaximized() || window_.IsFullScreen()) return;
    const int display = wxDisplay::GetFromWindow(&window_);
    const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
    const wxRect now = window_.GetRect();
    const PixelRect fitted = fittedToWorkArea({now.x, now.y, now.width, now.height},
                                              {area.x, area.y, area.width, area.height});
    const wxRect wanted(fitted.x, fitted.y, fitted.width, fitted.height);
    // A window that already fits is left alone.
    if (wanted != now) window_.SetSize(wanted);
}

void WindowGeometryKeeper::save(AppConfig& config) const {
    // The normal rectangle goes with the maximised flag, so the next start can maximise the window
    // and still have a size to unmaximise to.
    config.setWindowGeometry(normal_.x, normal_.y, normal_.width, normal_.height, window_.IsMaximized());
}

}  // namespace ui
