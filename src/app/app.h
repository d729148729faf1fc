#pragma once

#include <wx/app.h>

#include <memory>

#include "app/single_instance_guard.h"

class AppConfig;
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
    void requestQuit();

    std::unique_ptr<SingleInstanceGuard> instanceGuard_;
    std::shared_ptr<AppConfig> settings_;
    ui::MainFrame* mainFrame_ = nullptr;
};

wxDECLARE_APP(App);
