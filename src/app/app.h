#pragma once

#include <wx/app.h>

#include <memory>

#include "app/single_instance_guard.h"
#include "appearance/theme_registry.h"
#include "scheduling/scan_scheduler.h"
#include "ui/scan_event_sink.h"

class AppConfig;
class DatabaseManager;
class TargetRegistry;
namespace ui {
class MainFrame;
}

class App : public wxApp {
public:
    ~App() override;
    bool OnInit() override;
    int OnExit() override;

private:
    void setUpLogging();
    bool refuseSecondInstance();
    void openDatabase();
    void requestQuit();

    std::unique_ptr<appearance::ThemeRegistry> themeRegistry_;
    std::unique_ptr<SingleInstanceGuard> instanceGuard_;
    std::shared_ptr<AppConfig> settings_;
    std::shared_ptr<DatabaseManager> database_;
    TargetRegistry* targetRegistry_ = nullptr;
    ui::MainFrame* mainFrame_ = nullptr;
    // Declared before the scheduler, whose workers post to it, so that it goes last.
    std::unique_ptr<ui::ScanEventSink> scanEventSink_;
    std::unique_ptr<ScanScheduler> scheduler_;
};

wxDECLARE_APP(App);
