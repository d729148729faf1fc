/*
 * Turns alarm requests into a sound and a desktop notification. The sound goes straight to the
 * AlarmSound member, while each notification is built anew and held by the object.
 */
#include "desktop/desktop_alarm_outputs.h"

#include <wx/log.h>
#include <wx/notifmsg.h>

#include "desktop/status_icon.h"
#include "logging/logger.h"

namespace ui {

DesktopAlarmOutputs::DesktopAlarmOutputs(wxWindow* parent) : parent_(parent) {}

DesktopAlarmOutputs::~DesktopAlarmOutputs() = default;

void DesktopAlarmOutputs::playAlarm() { sound_.play(); }

void DesktopAlarmOutputs::showNotification(const std::string& title, const std::string& message) {
    auto notification = std::make_unique<wxNotificationMessage>(wxString::FromUTF8(title), wxString::FromUTF8(message),
                                                                parent_, wxICON_INFORMATION);
    if (const wxIcon icon = drawStatusIcon(32, 0); icon.IsOk()) notification->SetIcon(icon);
    // Keeping the notification in the member lets it outlive this call; the assignment destroys
    // the one shown before, so at most one is held.
    notification_ = std::move(notification);
    // Without a notification service the toolkit would open an error box of its own.
    const wxLogNull quiet;
    if (!notification_->Show(wxNotificationMessage::Timeout_Auto))
        log(LogLevel::Warn, "desktop notification could not be shown: %s", message.c_str());
}

}  // namespace ui
