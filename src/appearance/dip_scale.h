#pragma once

class wxWindow;

namespace appearance {

// DPI / 96, divided by the content scale factor when that is above 0.
double dipScale(double dpi, double contentScaleFactor);

// The window's scale factor: every device-independent length is multiplied by it.
// A null window uses the screen's DPI.
double dipScale(const wxWindow* window);

// A device-independent length in physical pixels for the window.
double dip(const wxWindow* window, double length);

}  // namespace appearance
