/*
 * Lets an open through when no close was noted yet, or once the full guard time has passed since
 * the last.
 */
#include "ui/popup_reopen_guard.h"

namespace ui {

void PopupReopenGuard::noteClosed(std::chrono::steady_clock::time_point at) {
    closedBefore_ = true;
    lastClose_ = at;
}

bool PopupReopenGuard::mayOpen(std::chrono::steady_clock::time_point now) const {
    return !closedBefore_ || now - lastClose_ >= guardTime_;
}

}  // namespace ui
