/*
 * Checks what loading an alarm sound returns and which warnings it logs, for a good, a missing and
 * a broken file. A log sink gathers the warnings, and each test drains it to see only what its own
 * steps caused.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <mutex>

#include "alerting/alarm_sound.h"
#include "logging/logger.h"
#include "support/program_runner.h"

namespace {

class WarningCount : public ILoggerSink {
public:
    static WarningCount& instance() {
        // The sink is created and added to the logger once, on first use, and then shared by all
        // tests in the process.
        static const auto sink = [] {
            auto created = std::make_shared<WarningCount>();
            Logger::instance().addSink(created);
            return created;
        }();
        return *sink;
    }
    void write(int level, const std::string& line) override {
        // The lock lets lines be written on one thread while another takes them.
        std::lock_guard lock(mutex_);
        if (level == static_cast<int>(LogLevel::Warn)) lines_.push_back(line);
    }
    std::vector<std::string> take() {
        std::lock_guard lock(mutex_);
        return std::exchange(lines_, {});
    }

private:
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

struct AlarmSoundTest : ::testing::Test {
    testsupport::TempDir dir;
    // Creates the sink before the first load and drops warnings left by an earlier test.
    void SetUp() override { WarningCount::instance().take(); }
};

TEST_F(AlarmSoundTest, ShippedFileLoads) {
    ui::AlarmSound sound(SW_SOURCE_DIR "/assets/sounds/alarm.wav");
    EXPECT_TRUE(sound.load());
    EXPECT_TRUE(WarningCount::instance().take().empty());
}

TEST_F(AlarmSoundTest, MissingFileIsNotLogged) {
    ui::AlarmSound sound((dir.path() / "alarm.wav").string());
    EXPECT_FALSE(sound.load());
    EXPECT_TRUE(WarningCount::instance().take().empty());
}

TEST_F(AlarmSoundTest, UnreadableFileIsLoggedOnceAndNotRetried) {
    const auto path = dir.path() / "alarm.wav";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // load.
    std::ofstream(path) << "not a sound";
    ui::AlarmSound sound(path.string());
    EXPECT_FALSE(sound.load());
    const auto lines = WarningCount::instance().take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("alarm sound could not be loaded: " + path.string()), std::string::npos);

    // Even a good file appearing later is not looked at again in this run.
    std::filesystem::copy_file(SW_SOURCE_DIR "/assets/sounds/alarm.wav", path,
                               std::filesystem::copy_options::overwrite_existing);
    // The file is valid by now, so a failure here shows that the first result was remembered.
    EXPECT_FALSE(sound.load());
    EXPECT_TRUE(WarningCount::instance().take().empty());
}

}  // namespace
