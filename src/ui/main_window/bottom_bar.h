#pragma once

#include <wx/panel.h>

#include <functional>

class wxStaticText;

namespace ui {

class CircleIconButton;

// The main window's bottom bar: round buttons that open the outages, log, help and
// about windows, and the version, or while scanning is paused the reason (the user's
// pause first, then a lost network connection).
class BottomBar : public wxPanel {
public:
    explicit BottomBar(wxWindow* parent);

    // What the Outages button runs; the bar has no database of its own.
    void setOnOpenOutages(std::function<void()> callback) { onOpenOutages_ = std::move(callback); }

    // Each returns whether this changed what the bar shows.
    bool showScanningPaused(bool paused);
    bool showMonitoringPaused(bool paused);
    void openLog();
    void openHelp();
    void openAbout();

    void applyTheme();
    void relabel();

    bool scanningPaused() const { return scanningPaused_; }
    bool monitoringPaused() const { return monitoringPaused_; }
    wxStaticText* versionLabel() const { return versionLabel_; }
    CircleIconButton* logButton() const { return logButton_; }
    CircleIconButton* helpButton() const { return helpButton_; }
    CircleIconButton* aboutButton() const { return aboutButton_; }
    CircleIconButton* outagesButton() const { return outagesButton_; }

private:
    wxString barText() const;
    void showPauseState();

    wxStaticText* versionLabel_ = nullptr;
    CircleIconButton* logButton_ = nullptr;
    CircleIconButton* helpButton_ = nullptr;
    CircleIconButton* aboutButton_ = nullptr;
    CircleIconButton* outagesButton_ = nullptr;
    std::function<void()> onOpenOutages_;
    bool scanningPaused_ = false;
    bool monitoringPaused_ = false;
};

}  // namespace ui
