#pragma once

#include <string>

class wxTextCtrl;

namespace ui {

// The log view's text and line-wise scrolling of a multi-line text control whose own
// vertical scroll bar is hidden, so that a themed one can stand in for it. The edits
// leave the scrolling to the caller: the toolkit's own edits scroll to what they insert.
void hideOwnVerticalScrollBar(wxTextCtrl& text);
// Bytes that are not UTF-8 are taken as Latin-1.
void appendText(wxTextCtrl& text, const std::string& utf8);
// Replaces the first `lines` lines (with their line feeds) by the text.
void replaceLeadingLines(wxTextCtrl& text, int lines, const std::string& utf8);
int firstVisibleLine(wxTextCtrl& text);
// Puts the line at the top of the view (as far as the text reaches).
void scrollLineToTop(wxTextCtrl& text, int line);

}  // namespace ui
