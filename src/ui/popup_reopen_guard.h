#pragma once

#include <chrono>

namespace ui {

// Keeps the click that closed a popup from opening it again at once: an open asked
// for within the guard time after the last close is refused. Times come from the
// caller's monotonic clock.
class PopupReopenGuard {
public:
    explicit PopupReopenGuard(std::chrono::nanoseconds guardTime) : guardTime_(guardTime) {}

    void noteClosed(std::chrono::steady_clock::time_point at);
    bool mayOpen(std::chrono::steady_clock::time_point now) const;

private:
    std::chrono::nanoseconds guardTime_;
    bool closedBefore_ = false;
    std::chrono::steady_clock::time_point lastClose_{};
};

}  // namespace ui
