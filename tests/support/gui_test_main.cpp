// Test entry for the tests that run as one ctest entry per executable on a display of
// their own. Such an entry holds many cases; when every one of them skipped, it says
// so in the line that the entry's skip expression matches, so ctest reports the entry
// as skipped instead of passed.
#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    if (status == 0 && unit.successful_test_count() == 0 && unit.skipped_test_count() > 0)
        std::printf("[ ALL SKIPPED ] every one of the %d cases skipped\n", unit.skipped_test_count());
    return status;
}
