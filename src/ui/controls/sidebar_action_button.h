#pragma once

#include <wx/panel.h>

#include <functional>

namespace ui {

// A full-width sidebar row: a glyph, a label and optionally a chevron that points down
// while the row is active.
class SidebarActionButton : public wxPanel {
public:
    SidebarActionButton(wxWindow* parent, const wxString& glyph, const wxString& label, bool hasChevron);
    ~SidebarActionButton() override;

    void setActive(bool active);
    void setLabel(const wxString& label);
    void setOnClick(std::function<void()> callback) { onClick_ = std::move(callback); }
    bool isActive() const { return active_; }
    bool isHovered() const { return hovered_; }
    wxString label() const { return label_; }
    // Width in pixels at which the label shows without an ellipsis.
    int naturalWidth() const;

private:
    void onPaint(wxPaintEvent& event);
    wxFont glyphFont() const;

    wxString glyph_;
    wxString label_;
    bool hasChevron_;
    bool hovered_ = false;
    bool active_ = false;
    std::function<void()> onClick_;
};

}  // namespace ui
