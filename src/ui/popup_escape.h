#pragma once

#include <functional>

class wxWindow;

namespace ui {

// Escape runs `dismiss` (the popup's own dismissal with notification, as a click
// outside it does). The library's own Escape handling needs the focus inside the
// popup, which self-drawn controls do not take when clicked.
void dismissOnEscape(wxWindow& popup, std::function<void()> dismiss);

}  // namespace ui
