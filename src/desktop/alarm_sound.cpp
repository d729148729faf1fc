/*
 * Holds the path of a wave file and plays it through libcanberra, with wxBell as the fallback. The
 * sound context is created lazily: play calls load, which checks the file and creates the context
 * on its first call and afterwards only repeats that outcome. The destructor frees the context if
 * one was made.
 */
#include "desktop/alarm_sound.h"

#include <canberra.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "base/paths.h"
#include "logging/logger.h"

namespace ui {

namespace {

// A RIFF file of the WAVE form with a format chunk right after the header, as
// every player accepts.
bool isWaveFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char header[16] = {};
    if (!in.read(header, sizeof header)) return false;
    return std::memcmp(header, "RIFF", 4) == 0 && std::memcmp(header + 8, "WAVE", 4) == 0 &&
           std::memcmp(header + 12, "fmt ", 4) == 0;
}

}  // namespace

AlarmSound::AlarmSound() : AlarmSound(assetPath("sounds", "alarm.wav")) {}

AlarmSound::AlarmSound(std::string path) : path_(std::move(path)) {}

AlarmSound::~AlarmSound() {
    if (context_) ca_context_destroy(context_);
}

bool AlarmSound::load() {
    if (loadAttempted_) return context_ != nullptr;
    loadAttempted_ = true;

    std::error_code error;
    // A missing file ends here without a log entry, and the error_code overload keeps a failed
    // lookup from throwing. A file that exists but fails the header check or gets no context is
    // logged.
    if (!std::filesystem::is_regular_file(path_, error)) return false;
    if (!isWaveFile(path_) || ca_context_create(&context_) != CA_SUCCESS) {
        context_ = nullptr;
        log(LogLevel::Warn, "alarm sound could not be loaded: %s", path_.c_str());
        return false;
    }
    ca_context_change_props(context_, CA_PROP_APPLICATION_NAME, "Skerrywatch", nullptr);
    return true;
}

void AlarmSound::play() {
    const wxLogNull quiet;
    if (load() && ca_context_play(context_, 0, CA_PROP_MEDIA_FILENAME, path_.c_str(), CA_PROP_EVENT_DESCRIPTION,
                                  "Outage alarm", nullptr) == CA_SUCCESS)
        return;
    wxBell();
}

}  // namespace ui
