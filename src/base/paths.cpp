/*
 * Works out where the program's own files lie and creates folders on demand. Per-user paths come
 * from an XDG variable or from the home folder; shipped data is found from the executable's place,
 * so it does not depend on the working directory. Building a path creates nothing: callers that
 * write must call ensureDirectory first.
 */
#include "base/paths.h"

#include <sys/stat.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <cstdlib>
#include <filesystem>

#include "logging/logger.h"

namespace {

// An empty HOME counts as unset; otherwise the paths built on it would begin at the root folder.
std::string homeDirectory() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    return wxGetHomeDir().utf8_string();
}

// An XDG base folder: the variable when it holds an absolute path, else HOME + fallback.
std::string xdgDirectory(const char* variable, const char* fallback) {
    // A relative value is ignored, since it would change meaning with the working directory.
    const char* value = std::getenv(variable);
    if (value && value[0] == '/') return value;
    return homeDirectory() + "/" + fallback;
}

bool isDirectory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The folder that holds the shipped folder `name`.
std::string dataRootFor(const std::string& name) {
    // For /usr/bin/x the second candidate is /usr/share/skerrywatch. When neither holds the
    // folder, the executable's own is returned, so callers still get a well-formed path and find
    // out on opening it.
    const std::string besideExecutable = executableDirectory();
    if (isDirectory(besideExecutable + "/" + name)) return besideExecutable;
    wxFileName installed = wxFileName::DirName(wxString::FromUTF8(besideExecutable));
    installed.RemoveLastDir();
    installed.AppendDir("share");
    installed.AppendDir("skerrywatch");
    std::string root = installed.GetPath().utf8_string();
    if (isDirectory(root + "/" + name)) return root;
    return besideExecutable;
}

}  // namespace

std::string logFilePath() { return xdgDirectory("XDG_CACHE_HOME", ".cache") + "/skerrywatch.log"; }

std::string userDataDirectory() { return xdgDirectory("XDG_DATA_HOME", ".local/share") + "/skerrywatch"; }

std::string instanceLockFilePath() { return userDataDirectory() + "/skerrywatch.lock"; }

std::string userConfigDirectory() { return xdgDirectory("XDG_CONFIG_HOME", ".config"); }

std::string executableDirectory() {
    // The kernel's link to the running image; needs no application object.
    std::error_code error;
    // The error_code overload reports failure without throwing; the fallback "." then makes the
    // data paths relative to the working directory.
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        log(LogLevel::Error, "executable path could not be read: %s", error.message().c_str());
        return ".";
    }
    return executable.parent_path().string();
}

std::string assetPath(const std::string& folder, const std::string& file) {
    return dataRootFor("assets") + "/assets/" + folder + "/" + file;
}

std::string helpPath(const std::string& file) { return dataRootFor("help") + "/help/" + file; }

std::string localeDirectory() { return dataRootFor("locale") + "/locale"; }

bool ensureDirectory(const std::string& path, unsigned mode) {
    // An empty path is the one case here that gives false; an existing folder ends the recursion
    // and keeps its mode.
    if (path.empty() || isDirectory(path)) return !path.empty();
    const auto slash = path.find_last_of('/');
    // Parents come first, as mkdir makes a single level. For "/a" the slash is at 0, so the root
    // is not tried.
    if (slash != std::string::npos && slash > 0 && !ensureDirectory(path.substr(0, slash), mode)) return false;
    // mkdir also fails when another process has just made the folder; the second look counts that
    // as success.
    return ::mkdir(path.c_str(), static_cast<mode_t>(mode)) == 0 || isDirectory(path);
}
