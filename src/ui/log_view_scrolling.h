#pragma once

class wxTextCtrl;

namespace ui {

// Line-wise scrolling of a multi-line text control whose own vertical scroll bar is
// hidden, so that a themed one can stand in for it.
void hideOwnVerticalScrollBar(wxTextCtrl& text);
int firstVisibleLine(wxTextCtrl& text);
// Puts the line at the top of the view (as far as the text reaches).
void scrollLineToTop(wxTextCtrl& text, int line);

}  // namespace ui
