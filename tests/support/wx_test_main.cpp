// Test entry for the tests that need no display: the wx base library expects to be
// initialised (standard paths, translations, configuration files), as the program is.
#include <gtest/gtest.h>
#include <wx/init.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    wxInitializer wx(argc, argv);
    if (!wx.IsOk()) return 1;
    return RUN_ALL_TESTS();
}
