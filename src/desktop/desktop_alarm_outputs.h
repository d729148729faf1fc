#pragma once

#include <memory>

#include "alerting/alarm_outputs.h"
#include "desktop/alarm_sound.h"

class wxNotificationMessage;
class wxWindow;

namespace ui {

// The alarm's outputs on the desktop: the alarm sound and a desktop notification
// with the main window as parent and the status icon as its picture.
class DesktopAlarmOutputs : public AlarmOutputs {
public:
    explicit DesktopAlarmOutputs(wxWindow* parent);
    ~DesktopAlarmOutputs() override;

    void playAlarm() override;
    void showNotification(const std::string& title, const std::string& message) override;

private:
    wxWindow* parent_;
    AlarmSound sound_;
    std::unique_ptr<wxNotificationMessage> notification_;
};

}  // namespace ui
