#pragma once

#include <wx/panel.h>

#include <functional>
#include <optional>
#include <string>

#include "ui/controls/glyph_ink_box.h"

namespace ui {

// Draws the glyph in black on white and finds the pixels it inked; none for a glyph
// without ink such as a space.
std::optional<InkBox> measureGlyphInk(const wxString& glyph, const wxFont& font);

// A small round button showing one glyph, centred by its ink.
class CircleIconButton : public wxPanel {
public:
    CircleIconButton(wxWindow* parent, const wxString& glyph, const wxString& toolTip);
    ~CircleIconButton() override;

    void setOnClick(std::function<void()> callback) { onClick_ = std::move(callback); }
    bool isHovered() const { return hovered_; }

private:
    void onPaint(wxPaintEvent& event);
    wxFont glyphFont() const;
    // The glyph's ink box in the font, measured once per font and content scale.
    const std::optional<InkBox>& inkBox(const wxFont& font);

    wxString glyph_;
    bool hovered_ = false;
    std::function<void()> onClick_;
    std::string inkKey_;
    std::optional<InkBox> ink_;
};

}  // namespace ui
