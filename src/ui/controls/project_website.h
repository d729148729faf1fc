#pragma once

namespace ui {

// The project's website: the pulse logo's tool tip and click target, and the About
// window's link.
inline constexpr const char* kProjectWebsite = "https://skerrywatch.org";

}  // namespace ui
