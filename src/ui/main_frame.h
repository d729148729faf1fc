#pragma once

#include <wx/frame.h>

#include <memory>

class AppConfig;

namespace ui {

// The program's main window.
class MainFrame : public wxFrame {
public:
    explicit MainFrame(std::shared_ptr<AppConfig> settings);

private:
    std::shared_ptr<AppConfig> settings_;
};

}  // namespace ui
