#pragma once

#include <wx/frame.h>
#include <wx/panel.h>

#include <functional>
#include <map>

class wxBoxSizer;
class wxFlexGridSizer;
class wxGraphicsContext;

namespace gallery {

// A gallery sheet: a frame on the theme's Background with a headline and sections of
// specimens, each specimen with a caption under it.
class SheetFrame : public wxFrame {
public:
    explicit SheetFrame(const wxString& title);

    // A section panel in the given colour; specimens are added to it left to right,
    // `perRow` to a row.
    wxPanel* addSection(const wxString& caption, const wxColour& background, int perRow = 5);

    // Adds a specimen built on the section with a caption under it.
    void addSpecimen(wxPanel* section, wxWindow* specimen, const wxString& caption);

    // Lays the sheet out and sizes the frame to it.
    void finish();

private:
    wxPanel* canvas_;
    wxBoxSizer* column_;
    std::map<wxPanel*, wxFlexGridSizer*> grids_;
};

// A specimen drawn by a function: for states that input cannot hold still (hovered,
// pressed) the control's own drawing is called with the state given.
class PictureSpecimen : public wxPanel {
public:
    using Draw = std::function<void(wxGraphicsContext& gc, const wxSize& size, double scale)>;
    PictureSpecimen(wxWindow* parent, const wxSize& dipSize, Draw draw);

private:
    Draw draw_;
};

}  // namespace gallery
