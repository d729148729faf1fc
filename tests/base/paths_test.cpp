/*
 * Checks where the program looks for its user folders and shipped data, and how it creates missing
 * folders. The first test rewrites environment variables for the whole process, so a guard object
 * puts them back when the test ends. Folder creation works on real directories inside a temporary
 * one.
 */
#include <gtest/gtest.h>
#include <wx/init.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "base/paths.h"
#include "support/program_runner.h"

namespace {

// Saves the named variables on construction and restores them on destruction, also when a failed
// assertion leaves the test early.
struct EnvironmentGuard {
    explicit EnvironmentGuard(std::vector<const char*> names) {
        for (const char* n : names) {
            const char* v = std::getenv(n);
            // The value is copied because later setenv calls may invalidate the pointer from
            // getenv. An empty optional marks a variable that was not set, which is removed again
            // rather than set to an empty string.
            saved.emplace_back(n, v ? std::optional<std::string>(v) : std::nullopt);
        }
    }
    ~EnvironmentGuard() {
        for (const auto& [n, v] : saved) v ? ::setenv(n, v->c_str(), 1) : ::unsetenv(n);
    }
    // The names are kept as bare pointers, so they must outlive the guard; string literals do.
    std::vector<std::pair<const char*, std::optional<std::string>>> saved;
};

TEST(Paths, UserFoldersFollowXdgVariables) {
    EnvironmentGuard guard({"HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"});
    ::setenv("HOME", "/home/tester", 1);
    ::unsetenv("XDG_CACHE_HOME");
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("XDG_CONFIG_HOME");
    // The log sits directly in the cache folder, the data path gets a folder of its own, and the
    // config path is returned without one.
    EXPECT_EQ(logFilePath(), "/home/tester/.cache/skerrywatch.log");
    EXPECT_EQ(userDataDirectory(), "/home/tester/.local/share/skerrywatch");
    EXPECT_EQ(userConfigDirectory(), "/home/tester/.config");

    ::setenv("XDG_CACHE_HOME", "/var/c", 1);
    ::setenv("XDG_DATA_HOME", "/var/d", 1);
    ::setenv("XDG_CONFIG_HOME", "/var/e", 1);
    EXPECT_EQ(logFilePath(), "/var/c/skerrywatch.log");
    EXPECT_EQ(userDataDirectory(), "/var/d/skerrywatch");
    EXPECT_EQ(userConfigDirectory(), "/var/e");

    // A relative value is not a valid XDG base folder and is ignored.
    ::setenv("XDG_CACHE_HOME", "relative", 1);
    EXPECT_EQ(logFilePath(), "/home/tester/.cache/skerrywatch.log");
}

TEST(Paths, ShippedDataBesideTheExecutable) {
    // Keeps wxWidgets initialised until the end of the test, since its destructor shuts the
    // library down again.
    wxInitializer wx;
    EXPECT_EQ(executableDirectory(), SW_BINARY_DIR);
    EXPECT_EQ(localeDirectory(), SW_BINARY_DIR "/locale");
    EXPECT_EQ(assetPath("sounds", "alarm.wav"), SW_BINARY_DIR "/assets/sounds/alarm.wav");
    EXPECT_EQ(helpPath("en.html"), SW_BINARY_DIR "/help/en.html");
}

TEST(Paths, EnsureDirectoryCreatesMissingLevelsWithMode) {
    testsupport::TempDir dir;
    const auto folder = (dir.path() / "data").string();
    EXPECT_TRUE(ensureDirectory(folder, 0700));
    // The mask leaves just the permission bits to compare; owner_all is 0700.
    EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    EXPECT_TRUE(ensureDirectory(folder, 0700)) << "an existing folder is fine";
    const auto nested = dir.path() / "fresh" / ".local" / "share" / "skerrywatch";
    EXPECT_TRUE(ensureDirectory(nested.string(), 0700));
    // Looks at the topmost of the four new levels, to prove that the mode applies to the parents
    // created on the way and not just to the last folder.
    EXPECT_EQ(std::filesystem::status(dir.path() / "fresh").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    // A plain file in the way cannot become a folder.
    std::ofstream(dir.path() / "file") << "x";
    // The failure is reported through the return value, not by an exception.
    EXPECT_FALSE(ensureDirectory((dir.path() / "file" / "sub").string(), 0700));
}

}  // namespace
