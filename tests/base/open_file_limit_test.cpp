/*
 * Lowers the process's soft limit on open files, then checks that raising it reaches the hard
 * limit and logs exactly one line.
 */
#include "base/open_file_limit.h"

#include <sys/resource.h>

#include <gtest/gtest.h>

#include "support/log_capture.h"

namespace {

TEST(OpenFileLimit, IsRaisedToTheHardLimitWithOneInfoLine) {
    rlimit files{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &files), 0);
    if (files.rlim_max == RLIM_INFINITY) GTEST_SKIP() << "no hard limit on open files here";
    // Lowered first, so that there is something to raise.
    const rlim_t hard = files.rlim_max;
    // The soft limit may not exceed the hard one, hence the minimum.
    files.rlim_cur = std::min<rlim_t>(hard, 256);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &files), 0);

    // Discards earlier messages, so that the count below covers this call alone.
    testsupport::LogCapture::process().clear();
    EXPECT_EQ(raiseOpenFileLimit(), static_cast<std::uint64_t>(hard));
    EXPECT_EQ(openFileLimit(), static_cast<std::uint64_t>(hard));
    const auto lines = testsupport::LogCapture::process().messages(LogLevel::Info);
    ASSERT_EQ(lines.size(), 1u);
    // rlim_cur still holds the lowered value here, which is the old limit the message must report.
    EXPECT_NE(lines[0].find("limit " + std::to_string(hard) + " (was " + std::to_string(files.rlim_cur) + ")"),
              std::string::npos)
        << lines[0];
}

}  // namespace
