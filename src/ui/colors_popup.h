#pragma once

#include <wx/popupwin.h>

#include <functional>
#include <vector>

class wxPanel;
class wxStaticText;

namespace ui {

class ThemedCheckBox;
class ThemedListBox;
class ThemedSlider;

// The small popup of the "Colors" button: theme, saturation, bloom and bold borders.
// Every change goes to the palette at once and then to the change callback; the popup
// itself stores nothing. It closes on a click outside it or on Escape.
class ColorsPopup : public wxPopupTransientWindow {
public:
    explicit ColorsPopup(wxWindow* parent);
    ~ColorsPopup() override;

    void setOnChange(std::function<void()> callback) { onChange_ = std::move(callback); }
    void setOnDismiss(std::function<void()> callback) { onDismiss_ = std::move(callback); }

    // Stands the popup directly above the anchor, left edges aligned, and shows it.
    void showAbove(wxWindow& anchor);

    ThemedListBox* themeList() const { return themeList_; }
    ThemedSlider* saturationSlider() const { return saturationSlider_; }
    ThemedCheckBox* bloomBox() const { return bloomBox_; }
    ThemedCheckBox* boldBordersBox() const { return boldBordersBox_; }
    wxPanel* contentPanel() const { return content_; }

protected:
    void OnDismiss() override;

private:
    void applyColours();
    void changed();

    wxPanel* content_ = nullptr;
    ThemedListBox* themeList_ = nullptr;
    ThemedSlider* saturationSlider_ = nullptr;
    ThemedCheckBox* bloomBox_ = nullptr;
    ThemedCheckBox* boldBordersBox_ = nullptr;
    std::vector<wxStaticText*> labels_;
    std::function<void()> onChange_;
    std::function<void()> onDismiss_;
};

}  // namespace ui
