#pragma once

#include <string>

// Locations of the program's files. Every path is UTF-8.

// The per-user cache folder ($XDG_CACHE_HOME or ~/.cache) + "skerrywatch.log".
std::string logFilePath();

// The per-user folder of the database: $XDG_DATA_HOME (or ~/.local/share) + "skerrywatch".
std::string userDataDirectory();

// The file in the data folder that a running copy holds locked.
std::string instanceLockFilePath();

// The per-user configuration folder: $XDG_CONFIG_HOME or ~/.config.
std::string userConfigDirectory();

// The folder holding the running executable.
std::string executableDirectory();

// Shipped data: next to the executable when it is there (build tree), otherwise in
// ../share/skerrywatch beside the executable's folder (installed).
std::string assetPath(const std::string& folder, const std::string& file);
std::string helpPath(const std::string& file);
std::string localeDirectory();

// Creates a folder, and any missing folder above it, with the given mode; true when
// it exists afterwards. A new account may not have ~/.local/share or ~/.cache yet.
bool ensureDirectory(const std::string& path, unsigned mode);
