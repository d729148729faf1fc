#pragma once

#include <wx/app.h>

#include <memory>

#include "app/single_instance_guard.h"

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

    std::unique_ptr<SingleInstanceGuard> instanceGuard_;
    std::shared_ptr<AppConfig> settings_;
    std::shared_ptr<DatabaseManager> database_;
    TargetRegistry* targetRegistry_ = nullptr;
    ui::MainFrame* mainFrame_ = nullptr;
};

wxDECLARE_APP(App);
