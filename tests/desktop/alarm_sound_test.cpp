/*
 * Loads a shipped sound, an absent file and a file that is no sound, and judges each by the result
 * of load and by the warnings logged. The log capture is shared by the whole process and taking
 * lines also removes them, so SetUp empties it before each test.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <mutex>

#include "desktop/alarm_sound.h"
#include "logging/logger.h"
#include "support/log_capture.h"
#include "support/program_runner.h"

namespace {


struct AlarmSoundTest : ::testing::Test {
    testsupport::TempDir dir;
    void SetUp() override { testsupport::LogCapture::process().take(LogLevel::Warn); }
};

TEST_F(AlarmSoundTest, ShippedFileLoads) {
    ui::AlarmSound sound(SW_SOURCE_DIR "/assets/sounds/alarm.wav");
    EXPECT_TRUE(sound.load());
    EXPECT_TRUE(testsupport::LogCapture::process().take(LogLevel::Warn).empty());
}

TEST_F(AlarmSoundTest, MissingFileIsNotLogged) {
    ui::AlarmSound sound((dir.path() / "alarm.wav").string());
    // An absent file gives the same false as a broken one; the silent log is what tells them
    // apart.
    EXPECT_FALSE(sound.load());
    EXPECT_TRUE(testsupport::LogCapture::process().take(LogLevel::Warn).empty());
}

TEST_F(AlarmSoundTest, UnreadableFileIsLoggedOnceAndNotRetried) {
    const auto path = dir.path() / "alarm.wav";
    std::ofstream(path) << "not a sound";
    ui::AlarmSound sound(path.string());
    EXPECT_FALSE(sound.load());
    const auto lines = testsupport::LogCapture::process().take(LogLevel::Warn);
    // Stops the test here on a wrong count, since lines[0] is read next.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("alarm sound could not be loaded: " + path.string()), std::string::npos);

    // Even a good file appearing later is not looked at again in this run.
    std::filesystem::copy_file(SW_SOURCE_DIR "/assets/sounds/alarm.wav", path,
                               std::filesystem::copy_options::overwrite_existing);
    // The first failure is remembered, so load neither reads the file again nor repeats the
    // warning.
    EXPECT_FALSE(sound.load());
    EXPECT_TRUE(testsupport::LogCapture::process().take(LogLevel::Warn).empty());
}

}  // namespace
