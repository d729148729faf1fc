/*
 * Runs AppConfig against real files in a temporary folder and checks defaults, clamping, saving,
 * links, permissions and failed writes. Text enters a file through writeFile or through a setter,
 * which saves on its own without a further call. A test then either asks the same object, which
 * shows the value in memory, or calls loaded(), which builds a new object on the same path, so
 * that a set value it returns must have come from disk. Key names, group names and limits in the
 * expectations therefore describe the file format as well as the class.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "config/app_config.h"
#include "support/program_runner.h"

namespace {

using testsupport::readFile;

struct AppConfigTest : ::testing::Test {
    // Must stay above path: members are initialised in order of declaration, and path is built
    // from this folder.
    testsupport::TempDir dir;
    std::string path = (dir.path() / "skerrywatch.conf").string();

    // Replaces the whole file. The temporary stream is closed at the end of the statement, so a
    // load that follows sees all of the text.
    void writeFile(const std::string& text) { std::ofstream(path) << text; }
    std::unique_ptr<AppConfig> loaded() {
        auto config = std::make_unique<AppConfig>(path);
        config->load();
        return config;
    }
};

TEST_F(AppConfigTest, MissingFileGivesDefaults) {
    auto config = loaded();
    EXPECT_EQ(config->theme(), 0);
    // -1 means that no level is set. 0 could not serve for that, because it is a level of its own.
    EXPECT_EQ(config->saturation(), -1);
    EXPECT_TRUE(config->bloom());
    EXPECT_TRUE(config->boldBorders());
    EXPECT_EQ(config->scanPeriod(), 60);
    EXPECT_FALSE(config->hideToTray());
    EXPECT_TRUE(config->osNotifications());
    EXPECT_EQ(config->alarmMode(), 1);
    EXPECT_EQ(config->language(), "");
    EXPECT_EQ(config->adapter(), "");
    EXPECT_EQ(config->selectedHost(), "");
    EXPECT_FALSE(config->hasWindowGeometry());
    EXPECT_FALSE(config->windowMaximized());
    EXPECT_FALSE(std::filesystem::exists(path)) << "load must not create the file";
}

TEST_F(AppConfigTest, LoadClampsScanPeriodAndAlarmMode) {
    // Scan periods are held to 30..600 and alarm modes to 0..2, while text that is no number gives
    // the default, 60 or 1, not an end of the range. The large values are picked so that wrapping
    // would show: 4294967326 is 2^32 + 30 and would wrap to a valid 30 instead of 600, and
    // 4294967296 would wrap to mode 0 instead of 2.
    const struct {
        const char* scan;
        const char* alarm;
        int wantScan;
        int wantAlarm;
    } cases[] = {{"5", "-3", 30, 0}, {"10", "5", 30, 2}, {"900", "7", 600, 2}, {"1000", "0", 600, 0},
                 {"45", "2", 45, 2}, {"abc", "x", 60, 1},
                 // Beyond 32 bits: clamped as numbers, not wrapped into range first.
                 {"2147483648", "4294967296", 600, 2}, {"4294967326", "-4294967295", 600, 0},
                 {"-2147483649", "2147483650", 30, 2}};
    for (const auto& c : cases) {
        writeFile(std::string("[General]\nScanPeriod=") + c.scan + "\nAlarmMode=" + c.alarm + "\n");
        auto config = loaded();
        EXPECT_EQ(config->scanPeriod(), c.wantScan) << c.scan;
        EXPECT_EQ(config->alarmMode(), c.wantAlarm) << c.alarm;
    }
}

TEST_F(AppConfigTest, HistoryDaysDefaultsToHalfAYearAndIsKeptInRange) {
    EXPECT_EQ(loaded()->historyDays(), 180);
    // The range is 0..3650 with both ends allowed. 0 is kept as a value and does not fall back to
    // 180, which is what "x" does.
    const struct {
        const char* stored;
        int want;
    } cases[] = {{"0", 0}, {"1", 1}, {"30", 30}, {"3650", 3650}, {"3651", 3650}, {"-4", 0}, {"x", 180}};
    for (const auto& c : cases) {
        writeFile(std::string("[General]\nHistoryDays=") + c.stored + "\n");
        EXPECT_EQ(loaded()->historyDays(), c.want) << c.stored;
    }
    // The file still holds the last case, "x", so this object starts from the default. The setter
    // clamps 99999 in memory at once, and the next setter call replaces it on disk, where the new
    // object finds 45.
    auto config = loaded();
    config->setHistoryDays(99999);
    EXPECT_EQ(config->historyDays(), 3650);
    config->setHistoryDays(45);
    EXPECT_EQ(loaded()->historyDays(), 45);
}

TEST_F(AppConfigTest, CertificateWarningDaysDefaultToTwoWeeksAndAreKeptInRange) {
    EXPECT_EQ(loaded()->certificateWarningDays(), 14);
    // Same pattern with the range 0..365: 366 becomes 365 and -1 becomes 0, but "soon" is no
    // number and gives 14.
    const struct {
        const char* stored;
        int want;
    } cases[] = {{"0", 0}, {"1", 1}, {"365", 365}, {"366", 365}, {"-1", 0}, {"soon", 14}};
    for (const auto& c : cases) {
        writeFile(std::string("[General]\nCertificateWarningDays=") + c.stored + "\n");
        EXPECT_EQ(loaded()->certificateWarningDays(), c.want) << c.stored;
    }
    auto config = loaded();
    config->setCertificateWarningDays(1000);
    EXPECT_EQ(config->certificateWarningDays(), 365);
    config->setCertificateWarningDays(30);
    EXPECT_EQ(loaded()->certificateWarningDays(), 30);
}

TEST_F(AppConfigTest, NumbersBeyondThirtyTwoBitsTakeTheNearestEnd) {
    // Theme and Saturation are not held to a narrower range on load, so the ends of a 32-bit int
    // show through. Y and Height are ordinary numbers, present because geometry counts only when
    // all four keys are there.
    writeFile("[General]\nTheme=2147483648\nSaturation=-9999999999\n[Window]\nX=-3000000000\nY=0\n"
              "Width=5000000000\nHeight=600\n");
    auto config = loaded();
    EXPECT_EQ(config->theme(), 2147483647);
    // Written as a subtraction because 2147483648 does not fit in an int, so the lowest value has
    // no plain int literal.
    EXPECT_EQ(config->saturation(), -2147483647 - 1);
    ASSERT_TRUE(config->hasWindowGeometry());
    EXPECT_EQ(config->windowX(), -2147483647 - 1);
    // Wrapping would give 5000000000 - 4294967296 = 705032704, a positive width that would look
    // valid.
    EXPECT_EQ(config->windowWidth(), 2147483647);
}

TEST_F(AppConfigTest, ValuesComeBackAsWrittenWithoutExpandingVariables) {
    {
        AppConfig config(path);
        // The dollar, brace and percent signs must reach the file and come back unchanged,
        // whatever HOME, USER and PATH hold in the environment of the test.
        config.setSelectedHost("a$HOME");
        config.setAdapter("${USER}%PATH%");
    }
    auto config = loaded();
    EXPECT_EQ(config->selectedHost(), "a$HOME");
    EXPECT_EQ(config->adapter(), "${USER}%PATH%");
}

unsigned modeOf(const std::filesystem::path& file) {
    struct stat info {};
    // Keeps the permission bits and drops the file type. A failed stat gives 0, so a missing file
    // cannot pass for one with mode 0600.
    return ::stat(file.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}

TEST_F(AppConfigTest, FileIsReadableByItsOwnerOnly) {
    AppConfig(path).setTheme(2);
    EXPECT_EQ(modeOf(path), 0600u);
    // Widens the mode on purpose: the next save has to narrow an existing file, not just create a
    // new one privately.
    std::filesystem::permissions(path, std::filesystem::perms(0644));
    AppConfig(path).setTheme(3);
    EXPECT_EQ(modeOf(path), 0600u) << "a file made by an earlier version is made private";
}

TEST_F(AppConfigTest, SymbolicLinkIsWrittenThroughToItsTarget) {
    const auto dotfiles = dir.path() / "dotfiles";
    std::filesystem::create_directory(dotfiles);
    std::ofstream(dotfiles / "skerrywatch.conf") << "[General]\nTheme=1\n";
    // The target is relative, so it is resolved from the folder that holds the link, here dir.
    std::filesystem::create_symlink("dotfiles/skerrywatch.conf", path);
    AppConfig config(path);
    config.load();
    config.setTheme(4);
    // A save that put a new file in place of path would turn the link into a plain file and leave
    // Theme=1 in the target. Checking both the link and the target's text rules that out.
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_NE(readFile(dotfiles / "skerrywatch.conf").find("Theme=4"), std::string::npos);
    EXPECT_EQ(loaded()->theme(), 4);
}

TEST_F(AppConfigTest, LinkToALinkIsFollowedFromEachLinksOwnFolder) {
    // settings -> links/middle.conf -> ../dotfiles/skerrywatch.conf: the second link's
    // target is relative to the links folder, not to the settings path's.
    const auto dotfiles = dir.path() / "dotfiles";
    const auto links = dir.path() / "links";
    std::filesystem::create_directory(dotfiles);
    std::filesystem::create_directory(links);
    std::ofstream(dotfiles / "skerrywatch.conf") << "[General]\nTheme=1\n";
    // From links, "../dotfiles" leads to dir/dotfiles. Resolved from the folder of path it would
    // leave the temporary folder altogether.
    std::filesystem::create_symlink("../dotfiles/skerrywatch.conf", links / "middle.conf");
    std::filesystem::create_symlink("links/middle.conf", path);
    AppConfig config(path);
    config.load();
    // Reading through both links is checked before the save, so a failure below points at writing.
    EXPECT_EQ(config.theme(), 1);
    config.setTheme(3);
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_TRUE(std::filesystem::is_symlink(links / "middle.conf"));
    EXPECT_NE(readFile(dotfiles / "skerrywatch.conf").find("Theme=3"), std::string::npos);
    EXPECT_EQ(loaded()->theme(), 3);
}

// Any number but 0 is on, whatever the default.
TEST_F(AppConfigTest, BooleansStoredAsOtherNumbersThanOneAreOn) {
    // HideToTray is off and BoldBorders on by default, so their results cannot be defaults: 2 must
    // turn one on and 0 must turn the other off.
    writeFile("[General]\nBloom=2\nBoldBorders=0\nHideToTray=2\nOsNotifications=-1\n");
    auto config = loaded();
    EXPECT_TRUE(config->bloom());
    EXPECT_FALSE(config->boldBorders());
    EXPECT_TRUE(config->hideToTray());
    EXPECT_TRUE(config->osNotifications());
}

TEST_F(AppConfigTest, ScanPeriodSetterClamps) {
    AppConfig config(path);
    config.setScanPeriod(10);
    EXPECT_EQ(config.scanPeriod(), 30);
    config.setScanPeriod(1000);
    EXPECT_EQ(config.scanPeriod(), 600);
    // The clamped 600 is what reached the disk, or at least what a load makes of it; the raw 1000
    // is not seen again.
    EXPECT_EQ(loaded()->scanPeriod(), 600);
}

TEST_F(AppConfigTest, SettersSaveAtOnceAndRoundTrip) {
    {
        // Each value set here differs from its default, so a key that was not saved or not read
        // shows up as a wrong result below.
        AppConfig config(path);
        config.setTheme(3);
        config.setSaturation(8);
        config.setBloom(false);
        config.setBoldBorders(false);
        config.setHideToTray(true);
        config.setOsNotifications(false);
        config.setAlarmMode(2);
        config.setLanguage("uk");
        config.setAdapter("3");
        // The escapes are the two UTF-8 bytes of one accented letter, which must survive as bytes.
        config.setSelectedHost("host \xC3\xA9");
        // The order is x, y, width, height, maximized. A negative position is valid, unlike a
        // negative size.
        config.setWindowGeometry(10, -20, 800, 600, true);
    }
    auto config = loaded();
    EXPECT_EQ(config->theme(), 3);
    EXPECT_EQ(config->saturation(), 8);
    EXPECT_FALSE(config->bloom());
    EXPECT_FALSE(config->boldBorders());
    EXPECT_TRUE(config->hideToTray());
    EXPECT_FALSE(config->osNotifications());
    EXPECT_EQ(config->alarmMode(), 2);
    EXPECT_EQ(config->language(), "uk");
    EXPECT_EQ(config->adapter(), "3");
    EXPECT_EQ(config->selectedHost(), "host \xC3\xA9");
    ASSERT_TRUE(config->hasWindowGeometry());
    EXPECT_EQ(config->windowX(), 10);
    EXPECT_EQ(config->windowY(), -20);
    EXPECT_EQ(config->windowWidth(), 800);
    EXPECT_EQ(config->windowHeight(), 600);
    EXPECT_TRUE(config->windowMaximized());
}

TEST_F(AppConfigTest, NegativeSaturationIsNotWritten) {
    AppConfig config(path);
    // Any setter will do here: it forces a save while saturation is still -1 and no geometry is
    // set.
    config.setTheme(1);
    EXPECT_EQ(readFile(path).find("Saturation"), std::string::npos);
    EXPECT_EQ(readFile(path).find("[Window]"), std::string::npos) << "no geometry, no Window group";
}

TEST_F(AppConfigTest, SaturationZeroIsALevelThatSurvivesARestart) {
    // 0 must not be mistaken for the unset -1, which is left out of the file.
    for (const int level : {0, 11}) {
        AppConfig(path).setSaturation(level);
        EXPECT_EQ(loaded()->saturation(), level);
    }
}

TEST_F(AppConfigTest, GeometryNeedsAllFourKeysAndPositiveSize) {
    // Width and height must be above 0, so 1 by 1 at the origin is the smallest case accepted. A
    // key whose value is no number, such as Y=two, counts like a missing one.
    const struct {
        const char* window;
        bool present;
    } cases[] = {
        {"X=1\nY=2\nWidth=300\nHeight=200\n", true},
        {"X=1\nY=2\nWidth=0\nHeight=200\n", false},
        {"X=1\nWidth=300\nHeight=200\n", false},
        {"X=1\nY=two\nWidth=300\nHeight=200\n", false},
        {"X=1\nY=2\nWidth=300\nHeight=-5\n", false},
        {"X=1\nY=2\nWidth=300\nHeight=0\n", false},
        {"X=0\nY=0\nWidth=1\nHeight=1\n", true},
    };
    for (const auto& c : cases) {
        writeFile(std::string("[Window]\n") + c.window + "Maximized=1\n");
        auto config = loaded();
        EXPECT_EQ(config->hasWindowGeometry(), c.present) << c.window;
        EXPECT_TRUE(config->windowMaximized()) << "Maximized is read in any case";
    }
}

TEST_F(AppConfigTest, UnknownKeysAndGroupsSurviveSaves) {
    writeFile("[General]\nTheme=2\nFutureOption=keep me\n[Plugins]\nName=value\n");
    auto config = loaded();
    // The two setters touch different groups, and the file has no Window group yet, so a save must
    // add one without losing the foreign lines or the loaded Theme.
    config->setBloom(false);
    config->setWindowGeometry(1, 2, 3, 4, false);
    const std::string text = readFile(path);
    EXPECT_NE(text.find("FutureOption=keep me"), std::string::npos) << text;
    EXPECT_NE(text.find("[Plugins]"), std::string::npos) << text;
    EXPECT_NE(text.find("Name=value"), std::string::npos) << text;
    EXPECT_NE(text.find("Theme=2"), std::string::npos) << text;
}

TEST_F(AppConfigTest, UnchangedStringSettersDoNotRewriteFile) {
    AppConfig config(path);
    config.setLanguage("de");
    config.setAdapter("eth0");
    config.setSelectedHost("a");
    // With the file gone, any save would create it again, so its absence shows that setting an
    // equal value writes nothing.
    std::filesystem::remove(path);
    config.setLanguage("de");
    config.setAdapter("eth0");
    config.setSelectedHost("a");
    EXPECT_FALSE(std::filesystem::exists(path));
    // A changed value must still save; otherwise setters that never write would pass the check
    // above.
    config.setSelectedHost("b");
    EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(AppConfigTest, GarbledFileGivesDefaults) {
    writeFile(std::string("\x01\x02garbage [[[\n=\nTheme\n[General\nScanPeriod==\n\xff\xfe", 41));
    auto config = loaded();
    // Lines that cannot be parsed, such as a key without an equals sign or a group header left
    // open, do not stop the load, and the settings keep their defaults.
    EXPECT_EQ(config->theme(), 0);
    EXPECT_EQ(config->scanPeriod(), 60);
    EXPECT_EQ(config->alarmMode(), 1);
}

TEST_F(AppConfigTest, UnwritableFileKeepsValuesInMemory) {
    // A folder where the file should be cannot be replaced, even by root.
    std::filesystem::create_directory(path);
    AppConfig config(path);
    // The failed save must neither throw nor undo the new value.
    config.setTheme(4);
    config.setScanPeriod(120);
    EXPECT_EQ(config.theme(), 4);
    EXPECT_EQ(config.scanPeriod(), 120);
}

TEST_F(AppConfigTest, SaveCreatesMissingConfigFolder) {
    // The folder "fresh" does not exist, so the first save has to create it before the file.
    const std::string nested = (dir.path() / "fresh" / "skerrywatch.conf").string();
    AppConfig config(nested);
    config.setTheme(2);
    AppConfig reread(nested);
    reread.load();
    EXPECT_EQ(reread.theme(), 2);
}

TEST_F(AppConfigTest, SidebarWidthIsKeptInTheWindowGroupWithinItsLimits) {
    EXPECT_EQ(loaded()->sidebarWidth(), 220);
    // The range is 180..480: 100 and -5 rise to 180, 9000 drops to 480, and "wide" gives the
    // default 220.
    for (const auto& [text, width] : std::vector<std::pair<const char*, int>>{
             {"300", 300}, {"100", 180}, {"9000", 480}, {"-5", 180}, {"wide", 220}}) {
        writeFile(std::string("[Window]\nSidebarWidth=") + text + "\n");
        EXPECT_EQ(loaded()->sidebarWidth(), width) << text;
    }
    // Clears the text of the last case, so what is found below was written by the setters.
    std::filesystem::remove(path);
    {
        AppConfig config(path);
        config.setSidebarWidth(1000);
        EXPECT_EQ(config.sidebarWidth(), 480);
        config.setSidebarWidth(260);
    }
    // The match needs the key directly under its group header, which holds here because no
    // geometry was set.
    EXPECT_NE(readFile(path).find("[Window]\nSidebarWidth=260"), std::string::npos) << readFile(path);
    EXPECT_EQ(loaded()->sidebarWidth(), 260);
}


}  // namespace

namespace {

TEST_F(AppConfigTest, OutageSettingsDefaultToTheTimeOutOnlyRuleAndRoundTrip) {
    // Loaded before any file exists and kept, so the setters further down start from defaults and
    // not from the files written in between.
    auto defaults = loaded();
    EXPECT_FALSE(defaults->outageOnRefused());
    EXPECT_FALSE(defaults->outageOnError());
    EXPECT_EQ(defaults->confirmAfter(), 1);
    EXPECT_EQ(defaults->alertCommand(), "");

    // ConfirmAfter is held to 1..10, and its lower end is also its default, so "0" and "x" both
    // give 1 by different routes.
    const std::pair<const char*, int> clamped[] = {{"0", 1}, {"-4", 1}, {"7", 7}, {"11", 10}, {"x", 1}};
    for (const auto& [stored, expected] : clamped) {
        writeFile(std::string("[General]\nConfirmAfter=") + stored + "\n");
        EXPECT_EQ(loaded()->confirmAfter(), expected) << stored;
    }

    // Quotes, a dollar sign, spaces and a redirection in one value: the command must be stored as
    // text, without being expanded or cut short.
    const std::string command = "mail -s \"$SKERRYWATCH_HOST\" ops@example.org < /dev/null";
    defaults->setOutageOnRefused(true);
    defaults->setOutageOnError(true);
    // Above the limit on purpose; the reloaded value is 10.
    defaults->setConfirmAfter(30);
    defaults->setAlertCommand(command);
    auto again = loaded();
    EXPECT_TRUE(again->outageOnRefused());
    EXPECT_TRUE(again->outageOnError());
    EXPECT_EQ(again->confirmAfter(), 10);
    EXPECT_EQ(again->alertCommand(), command);
    EXPECT_NE(readFile(path).find("OutageOnRefused=1"), std::string::npos);
}

}  // namespace
