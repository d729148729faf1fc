#pragma once

#include <string>

struct ca_context;

namespace ui {

// The shipped alarm sound, played through the desktop's event-sound service; the
// system beep stands in when the file is missing or cannot be played.
class AlarmSound {
public:
    // The shipped file, assets/sounds/alarm.wav.
    AlarmSound();
    explicit AlarmSound(std::string path);
    ~AlarmSound();
    AlarmSound(const AlarmSound&) = delete;
    AlarmSound& operator=(const AlarmSound&) = delete;

    // Starts the sound and returns at once. The file is looked for on the first call only.
    void play();

    // Looks for the file once per object; true when it is held ready to play.
    bool load();

private:
    std::string path_;
    bool loadAttempted_ = false;
    ca_context* context_ = nullptr;
};

}  // namespace ui
