#include "appearance/dip_scale.h"

#include <wx/gdicmn.h>
#include <wx/window.h>

namespace appearance {

double dipScale(double dpi, double contentScaleFactor) {
    const double scale = dpi / 96.0;
    return contentScaleFactor > 0.0 ? scale / contentScaleFactor : scale;
}

double dipScale(const wxWindow* window) {
    if (!window) return dipScale(wxGetDisplayPPI().y, 0.0);
    return dipScale(window->GetDPI().y, window->GetContentScaleFactor());
}

double dip(const wxWindow* window, double length) { return length * dipScale(window); }

}  // namespace appearance
