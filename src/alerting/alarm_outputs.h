#pragma once

#include <string>

// Where the outage alarm's announcements go: a sound and a desktop notification.
class AlarmOutputs {
public:
    virtual ~AlarmOutputs() = default;
    virtual void playAlarm() = 0;
    // Replaces any notification shown before.
    virtual void showNotification(const std::string& title, const std::string& message) = 0;
};
