/*
 * Loads the user's settings from an INI-style file into memory and writes them back after changes.
 * Reading goes through small helpers that replace missing or unusable values, and load clamps
 * numbers to their ranges before storing them, so the getters need no checks. Setters change a
 * field and then call save, which writes the settings together and not just the one that changed.
 * Several setters return early when the value is the same, which spares the disk. A failed write
 * is logged and the program goes on with the values in memory.
 */
#include "config/app_config.h"

#include <wx/fileconf.h>
#include <wx/log.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <memory>

#include "base/paths.h"
#include "logging/logger.h"

namespace {

// The file a settings path stands for. Saving replaces the file with a new one, so
// a path that is a symbolic link (dotfiles kept in a repository) is followed to its
// target, which is then what gets replaced.
std::string fileBehindLinks(const std::string& path) {
    // A relative target counts from the folder of the link: for /home/u/.config/a.conf pointing to
    // ../dotfiles/a.conf the result is /home/u/.config/../dotfiles/a.conf. The limit of 40 hops
    // ends a loop of links, and an unreadable link leaves the path reached so far.
    std::filesystem::path current = path;
    std::error_code error;
    for (int hops = 0; hops < 40 && std::filesystem::is_symlink(current, error); ++hops) {
        const std::filesystem::path target = std::filesystem::read_symlink(current, error);
        if (error) break;
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    return current.string();
}

// The path is passed as the local file and the global name is left empty, so wxFileConfig also
// looks for its default system-wide file; entries in the user's file take precedence over that
// one.
std::unique_ptr<wxFileConfig> openFile(const std::string& path) {
    auto file = std::make_unique<wxFileConfig>("Skerrywatch", "Skerrywatch", wxString::FromUTF8(path), wxString(),
                                               wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_GLOBAL_FILE);
    // Values are taken as written: a selected host "a$HOME" must come back unchanged.
    file->SetExpandEnvVars(false);
    // The file names the host last selected; like the database, it is the user's alone.
    file->SetUmask(0077);
    return file;
}

// A number as stored, without narrowing; `fallback` when missing or not a number.
long readLong(wxFileConfig& file, const char* key, long fallback) {
    long value = 0;
    return file.Read(key, &value) ? value : fallback;
}

// Values beyond the range of int are taken as its nearest end, not wrapped.
int toInt(long value) {
    // With a 64-bit long, 5000000000 becomes 2147483647. A plain cast would give an unrelated
    // number, which a later range check might accept.
    return static_cast<int>(std::clamp<long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Limits the value to the range of int and no further, so theme and saturation reach their fields
// as stored; an index must be checked where it is used.
int readInt(wxFileConfig& file, const char* key, int fallback) { return toInt(readLong(file, key, fallback)); }

// Any number other than 0 counts as true. Text that is not a number, such as "yes", gives the
// fallback.
bool readBool(wxFileConfig& file, const char* key, bool fallback) {
    long value = 0;
    return file.Read(key, &value) ? value != 0 : fallback;
}

// A missing key and an empty value both come back empty, so callers cannot tell them apart.
std::string readString(wxFileConfig& file, const char* key) {
    wxString value;
    return file.Read(key, &value) ? value.utf8_string() : std::string();
}

// A port outside the range becomes 0, not the nearest end, which would be a port nobody chose. It
// takes a long so that the check comes before narrowing: 4294967297 cast to int first could turn
// into 1.
int metricsPortFrom(long port) {
    return port >= AppConfig::kMinMetricsPort && port <= AppConfig::kMaxMetricsPort ? static_cast<int>(port) : 0;
}

// Compares the exact text with a fixed list, so another spelling of a listed address does not
// match. Whatever is not listed falls back to the first entry, which makes the order of that list
// matter.
std::string metricsAddressFrom(const std::string& address) {
    for (const char* allowed : AppConfig::kMetricsAddresses)
        if (address == allowed) return address;
    return AppConfig::kMetricsAddresses[0];
}

}  // namespace

// The default path is only put together here; nothing is read until load is called.
AppConfig::AppConfig() : AppConfig(userConfigDirectory() + "/skerrywatch.conf") {}

AppConfig::AppConfig(std::string path) : path_(std::move(path)) {}

bool AppConfig::load() {
    // The library reports unreadable lines through wx's log; a garbled file simply
    // gives the defaults, so keep those reports away from the user.
    wxLogNull quiet;
    auto file = openFile(path_);
    // Fields are assigned directly and not through the setters, which would write the file back
    // while it is still being read.
    theme_ = readInt(*file, "/General/Theme", 0);
    // -1 stands for no stored level, so that a stored 0 remains a real choice.
    saturation_ = readInt(*file, "/General/Saturation", -1);
    bloom_ = readBool(*file, "/General/Bloom", true);
    boldBorders_ = readBool(*file, "/General/BoldBorders", true);
    // Clamped while still a long, so a huge stored number ends at the maximum and a zero or
    // negative one at the minimum.
    scanPeriod_ = toInt(std::clamp<long>(readLong(*file, "/General/ScanPeriod", 60), kMinScanPeriod, kMaxScanPeriod));
    hideToTray_ = readBool(*file, "/General/HideToTray", false);
    osNotifications_ = readBool(*file, "/General/OsNotifications", true);
    // A stored 7 becomes 2 and a stored -1 becomes 0.
    alarmMode_ = toInt(std::clamp<long>(readLong(*file, "/General/AlarmMode", 1), 0, 2));
    language_ = readString(*file, "/General/Language");
    adapter_ = readString(*file, "/General/Adapter");
    selectedHost_ = readString(*file, "/General/SelectedHost");
    // Zero is kept as a valid choice, unlike a negative number, which is raised to it.
    historyDays_ = toInt(std::clamp<long>(readLong(*file, "/General/HistoryDays", kDefaultHistoryDays), 0,
                                          kMaxHistoryDays));
    certificateWarningDays_ = toInt(std::clamp<long>(
        readLong(*file, "/General/CertificateWarningDays", kDefaultCertificateWarningDays), 0,
        kMaxCertificateWarningDays));
    outageOnRefused_ = readBool(*file, "/General/OutageOnRefused", false);
    outageOnError_ = readBool(*file, "/General/OutageOnError", false);
    confirmAfter_ = toInt(std::clamp<long>(readLong(*file, "/General/ConfirmAfter", 1), kMinConfirmAfter, kMaxConfirmAfter));
    alertCommand_ = readString(*file, "/General/AlertCommand");

    long x = 0, y = 0, width = 0, height = 0;
    // The four values count only together: a file with X, Y and Width but no Height gives no
    // geometry, and the position fields keep what they had. X and Y may be negative, as on a
    // screen left of or above the main one, while a size below 1 is refused.
    const bool complete = file->Read("/Window/X", &x) && file->Read("/Window/Y", &y) &&
                          file->Read("/Window/Width", &width) && file->Read("/Window/Height", &height);
    hasWindowGeometry_ = complete && width >= 1 && height >= 1;
    if (hasWindowGeometry_) {
        windowX_ = toInt(x);
        windowY_ = toInt(y);
        windowWidth_ = toInt(width);
        windowHeight_ = toInt(height);
    }
    // Read whether or not there is a geometry, so a window can start maximized without a stored
    // position.
    windowMaximized_ = readBool(*file, "/Window/Maximized", false);
    sidebarWidth_ = toInt(std::clamp<long>(readLong(*file, "/Window/SidebarWidth", kDefaultSidebarWidth),
                                           kMinSidebarWidth, kMaxSidebarWidth));

    // Passed on as a long, without toInt, so that metricsPortFrom judges the number as it was
    // written.
    metricsPort_ = metricsPortFrom(readLong(*file, "/General/MetricsPort", 0));
    metricsAddress_ = metricsAddressFrom(readString(*file, "/General/MetricsAddress"));
    metricsToken_ = readString(*file, "/General/MetricsToken");
    return true;
}

bool AppConfig::save() {
    // Silences wx's own messages about bad lines or a failed write; a failure is logged further
    // down with the path.
    wxLogNull quiet;
    const auto slash = path_.rfind('/');
    // The result is not needed here, because a folder that could not be made shows up as a failed
    // Flush. Mode 0700 applies only to folders created now.
    if (slash != std::string::npos && slash > 0) ensureDirectory(path_.substr(0, slash), 0700);
    // Resolved on each save, since the link may have been changed while the program runs.
    const std::string target = fileBehindLinks(path_);
    // Opening reads what is already in the target, so entries this class does not know survive the
    // rewrite.
    auto file = openFile(target);
    file->Write("/General/Theme", static_cast<long>(theme_));
    if (saturation_ >= 0) file->Write("/General/Saturation", static_cast<long>(saturation_));
    file->Write("/General/Bloom", bloom_);
    file->Write("/General/BoldBorders", boldBorders_);
    file->Write("/General/ScanPeriod", static_cast<long>(scanPeriod_.load()));
    file->Write("/General/HideToTray", hideToTray_);
    file->Write("/General/OsNotifications", osNotifications_.load());
    file->Write("/General/AlarmMode", static_cast<long>(alarmMode_.load()));
    file->Write("/General/Language", wxString::FromUTF8(language_));
    file->Write("/General/Adapter", wxString::FromUTF8(adapter_));
    file->Write("/General/SelectedHost", wxString::FromUTF8(selectedHost_));
    file->Write("/General/HistoryDays", static_cast<long>(historyDays_));
    file->Write("/General/OutageOnRefused", outageOnRefused_);
    file->Write("/General/OutageOnError", outageOnError_);
    file->Write("/General/ConfirmAfter", static_cast<long>(confirmAfter_));
    file->Write("/General/AlertCommand", wxString::FromUTF8(alertCommand_));
    file->Write("/General/CertificateWarningDays", static_cast<long>(certificateWarningDays_.load()));
    // Before a window has reported its place these fields hold nothing worth storing, and writing
    // them would make the next load take them for a real geometry.
    if (hasWindowGeometry_) {
        file->Write("/Window/X", static_cast<long>(windowX_));
        file->Write("/Window/Y", static_cast<long>(windowY_));
        file->Write("/Window/Width", static_cast<long>(windowWidth_));
        file->Write("/Window/Height", static_cast<long>(windowHeight_));
        file->Write("/Window/Maximized", windowMaximized_);
    }
    if (sidebarWidth_ != kDefaultSidebarWidth) file->Write("/Window/SidebarWidth", static_cast<long>(sidebarWidth_));
    file->Write("/General/MetricsPort", static_cast<long>(metricsPort_));
    file->Write("/General/MetricsAddress", wxString::FromUTF8(metricsAddress_));
    if (!metricsToken_.empty()) file->Write("/General/MetricsToken", wxString::FromUTF8(metricsToken_));
    // The values stay in memory either way; the next successful save writes them.
    if (!file->Flush()) {
        log(LogLevel::Warn, "Settings could not be written to %s", path_.c_str());
        return true;
    }
    // A file written by an earlier version keeps its mode through the rewrite.
    std::error_code ignored;
    // The umask set in openFile does not narrow a file that already exists. This removes only the
    // group and other bits, so 0644 becomes 0600, and a failure is ignored because the settings
    // are already written.
    std::filesystem::permissions(target, std::filesystem::perms::group_all | std::filesystem::perms::others_all,
                                 std::filesystem::perm_options::remove, ignored);
    return true;
}

// The setters from here to setOutageOnError save without comparing, so each call rewrites the file
// even for an unchanged value.
void AppConfig::setTheme(int index) { theme_ = index; save(); }
void AppConfig::setSaturation(int level) { saturation_ = level; save(); }
void AppConfig::setBloom(bool on) { bloom_ = on; save(); }
void AppConfig::setBoldBorders(bool on) { boldBorders_ = on; save(); }
// The same bounds as in load, so a value set now and one read at the next start agree.
void AppConfig::setScanPeriod(int seconds) { scanPeriod_ = std::clamp(seconds, kMinScanPeriod, kMaxScanPeriod); save(); }
void AppConfig::setHideToTray(bool on) { hideToTray_ = on; save(); }
void AppConfig::setOsNotifications(bool on) { osNotifications_ = on; save(); }
void AppConfig::setAlarmMode(int mode) { alarmMode_ = mode; save(); }

void AppConfig::setOutageOnRefused(bool on) { outageOnRefused_ = on; save(); }
void AppConfig::setOutageOnError(bool on) { outageOnError_ = on; save(); }

// Zero is allowed and negative numbers become zero.
void AppConfig::setCertificateWarningDays(int days) {
    certificateWarningDays_ = std::clamp(days, 0, kMaxCertificateWarningDays);
    save();
}
void AppConfig::setConfirmAfter(int checks) { confirmAfter_ = std::clamp(checks, kMinConfirmAfter, kMaxConfirmAfter); save(); }

// Taken as given, without checking that it could be run; an unchanged command does not touch the
// disk.
void AppConfig::setAlertCommand(const std::string& command) {
    if (command == alertCommand_) return;
    alertCommand_ = command;
    save();
}

void AppConfig::setLanguage(const std::string& code) {
    if (code == language_) return;
    language_ = code;
    save();
}

void AppConfig::setAdapter(const std::string& id) {
    if (id == adapter_) return;
    adapter_ = id;
    save();
}

// The comparison matters for a setting that follows a selection: choosing the same host again
// costs no write.
void AppConfig::setSelectedHost(const std::string& hostname) {
    if (hostname == selectedHost_) return;
    selectedHost_ = hostname;
    save();
}

void AppConfig::setSidebarWidth(int width) {
    // Clamped before the comparison, so a width that keeps growing past the maximum compares equal
    // after the first time and is not saved again.
    width = std::clamp(width, kMinSidebarWidth, kMaxSidebarWidth);
    if (width == sidebarWidth_) return;
    sidebarWidth_ = width;
    save();
}

void AppConfig::setWindowGeometry(int x, int y, int width, int height, bool maximized) {
    windowX_ = x;
    windowY_ = y;
    windowWidth_ = width;
    windowHeight_ = height;
    windowMaximized_ = maximized;
    // Set before save, which otherwise leaves the window's place out of the file.
    hasWindowGeometry_ = true;
    save();
}

void AppConfig::setHistoryDays(int days) {
    // Bounds as in load; 0 stays 0 and a larger number than allowed becomes the maximum.
    historyDays_ = std::clamp(days, 0, kMaxHistoryDays);
    save();
}

void AppConfig::setMetricsPort(int port) {
    // An unusable port is stored as 0, so callers that want to report a wrong entry must compare
    // what they passed with what was kept.
    metricsPort_ = metricsPortFrom(port);
    save();
}

void AppConfig::setMetricsAddress(const std::string& address) {
    // Uses the same list as load, so an unlisted address is replaced now and not first at the next
    // start.
    metricsAddress_ = metricsAddressFrom(address);
    save();
}

void AppConfig::setMetricsToken(const std::string& token) {
    metricsToken_ = token;
    save();
}
