/*
 * Drives the pointer with synthetic X events over one connection opened in the constructor, which
 * must have succeeded (see ready()) before a move or a click; both push their events out before
 * returning.
 */
#include "xtest_clicker.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

XTestClicker::XTestClicker() : display_(XOpenDisplay(nullptr)) {}

XTestClicker::~XTestClicker() {
    if (display_) XCloseDisplay(static_cast<Display*>(display_));
}

void XTestClicker::moveTo(int x, int y) {
    auto* display = static_cast<Display*>(display_);
    XTestFakeMotionEvent(display, -1, x, y, 0);
    XSync(display, False);
}

void XTestClicker::click() {
    auto* display = static_cast<Display*>(display_);
    XTestFakeButtonEvent(display, 1, True, 0);
    XTestFakeButtonEvent(display, 1, False, 0);
    XFlush(display);
}
