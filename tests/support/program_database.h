#pragma once

// Prepares the settings and the database that a started program will find: one
// target on loopback and the longest global period, so nothing else is probed and
// no demonstration host is seeded.

#include <filesystem>
#include <fstream>

#include "model/target.h"
#include "storage/database_manager.h"
#include "support/program_runner.h"

namespace testsupport {

inline bool prepareProgramDatabase(const TestHome& home, const Target& target) {
    std::ofstream(home.settingsFile()) << "[General]\nScanPeriod=600\n";
    std::filesystem::create_directories(home.dataDir());
    DatabaseManager database;
    if (!database.open(home.databaseFile().string()) || !database.migrate()) return false;
    return database.saveTarget(target);
}

}  // namespace testsupport
