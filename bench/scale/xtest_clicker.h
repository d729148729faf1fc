#pragma once

// Left clicks sent through the X server's test extension on a display connection of
// its own, as a user's pointer would send them. Kept apart from the window code,
// whose names the X headers' macros would clash with.
class XTestClicker {
public:
    XTestClicker();
    ~XTestClicker();
    XTestClicker(const XTestClicker&) = delete;
    XTestClicker& operator=(const XTestClicker&) = delete;

    bool ready() const { return display_ != nullptr; }
    // Moves the pointer to screen position (x, y) and waits until the server has done so.
    void moveTo(int x, int y);
    // Presses and releases the left button where the pointer is.
    void click();

private:
    void* display_ = nullptr;
};
