#include "ui/main_frame.h"

#include "config/app_config.h"

namespace ui {

MainFrame::MainFrame(std::shared_ptr<AppConfig> settings)
    : wxFrame(nullptr, wxID_ANY, "Skerrywatch", wxDefaultPosition, wxSize(1100, 720)),
      settings_(std::move(settings)) {
    Centre();
}

}  // namespace ui
