#pragma once

#include <wx/event.h>
#include <wx/gdicmn.h>

class AppConfig;
class wxTopLevelWindow;

namespace ui {

// Places a top-level window where it was saved and keeps what is worth saving. GTK
// ignores a position set before the window is mapped, learns the size of the window
// manager's decorations only after the first show, and unmaximises asynchronously; so
// the position is applied once the window is shown, the minimum size is set again
// whenever the decorations change, and the last rectangle of the window in its normal
// state is kept from its size and move events.
class WindowGeometryKeeper {
public:
    explicit WindowGeometryKeeper(wxTopLevelWindow& window);
    ~WindowGeometryKeeper();
    WindowGeometryKeeper(const WindowGeometryKeeper&) = delete;
    WindowGeometryKeeper& operator=(const WindowGeometryKeeper&) = delete;

    // The saved geometry, or a centred window when `config` is null or holds none. A
    // saved rectangle on no display keeps only its size and is centred. A window
    // without saved geometry that is larger than the work area is fitted into it once
    // the window manager has framed it.
    void restore(const AppConfig* config);
    // Stores the last normal rectangle and whether the window is maximised now.
    void save(AppConfig& config) const;

    const wxRect& normalRect() const { return normal_; }

private:
    void onShow(wxShowEvent& event);
    void onSize(wxSizeEvent& event);
    void onMove(wxMoveEvent& event);
    void onMapped();
    void disconnectMapHandler();
    void keepNormalRect();
    void applyMinimumSize();
    void fitIntoWorkArea();

    wxTopLevelWindow& window_;
    wxRect normal_;
    wxRect target_;
    bool maximize_ = false;
    bool fitToWorkArea_ = false;
    bool shown_ = false;
    wxSize decorations_;
    unsigned long mapHandler_ = 0;
};

}  // namespace ui
