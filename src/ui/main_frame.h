#pragma once

#include <wx/frame.h>

#include <memory>

class AppConfig;
class OutageAlarm;
class ScanScheduler;

namespace ui {

class DesktopAlarmOutputs;

// The program's main window.
class MainFrame : public wxFrame {
public:
    explicit MainFrame(std::shared_ptr<AppConfig> settings);
    ~MainFrame() override;

    // The scheduler whose results this window takes; it outlives the window.
    void setScheduler(ScanScheduler* scheduler) { scheduler_ = scheduler; }

private:
    void onScanResults(wxCommandEvent& event);

    std::shared_ptr<AppConfig> settings_;
    ScanScheduler* scheduler_ = nullptr;
    std::unique_ptr<DesktopAlarmOutputs> alarmOutputs_;
    std::unique_ptr<OutageAlarm> alarm_;
};

}  // namespace ui
