#pragma once

#include <wx/icon.h>

#include <memory>

#include "alerting/alarm_outputs.h"
#include "alerting/alarm_sound.h"

class wxNotificationMessage;
class wxWindow;

namespace ui {

// The alarm's outputs on the desktop: the alarm sound and a desktop notification
// with the main window as parent.
class DesktopAlarmOutputs : public AlarmOutputs {
public:
    explicit DesktopAlarmOutputs(wxWindow* parent);
    ~DesktopAlarmOutputs() override;

    void playAlarm() override;
    void showNotification(const std::string& title, const std::string& message) override;

    // The picture shown in notifications; none until set.
    void setNotificationIcon(const wxIcon& icon) { notificationIcon_ = icon; }

private:
    wxWindow* parent_;
    AlarmSound sound_;
    wxIcon notificationIcon_;
    std::unique_ptr<wxNotificationMessage> notification_;
};

}  // namespace ui
