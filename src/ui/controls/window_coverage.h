#pragma once

#include <functional>

class wxWindow;

namespace ui {

// Tells when other windows cover the whole of a top-level window and when part of
// it can be seen again. Where the display server cannot tell (a compositing one),
// the window counts as never covered.
class WindowCoverage {
public:
    using Changed = std::function<void(bool covered)>;

    WindowCoverage(wxWindow& topLevel, Changed changed);
    ~WindowCoverage();
    WindowCoverage(const WindowCoverage&) = delete;
    WindowCoverage& operator=(const WindowCoverage&) = delete;

    bool covered() const { return covered_; }

    // For the display server's callback only.
    void noteVisibility(bool covered);

private:
    void* widget_ = nullptr;
    unsigned long handler_ = 0;
    bool covered_ = false;
    Changed changed_;
};

}  // namespace ui
