#include "ui/main_frame.h"

#include "alerting/desktop_alarm_outputs.h"
#include "alerting/outage_alarm.h"
#include "config/app_config.h"
#include "scheduling/scan_scheduler.h"
#include "storage/target_registry.h"
#include "ui/scan_event_sink.h"

namespace ui {

MainFrame::MainFrame(std::shared_ptr<AppConfig> settings)
    : wxFrame(nullptr, wxID_ANY, "Skerrywatch", wxDefaultPosition, wxSize(1100, 720)),
      settings_(std::move(settings)),
      alarmOutputs_(std::make_unique<DesktopAlarmOutputs>(this)),
      alarm_(std::make_unique<OutageAlarm>(settings_.get(), alarmOutputs_.get())) {
    Bind(EVT_SCAN_RESULTS_READY, &MainFrame::onScanResults, this);
    Centre();
}

MainFrame::~MainFrame() = default;

void MainFrame::onScanResults(wxCommandEvent&) {
    if (!scheduler_) return;
    alarm_->processResults(scheduler_->takeResults(), TargetRegistry::instance().targets());
}

}  // namespace ui
