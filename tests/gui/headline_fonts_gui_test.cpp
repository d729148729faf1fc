/*
 * Checks how HeadlineFonts picks a typeface for a language: setUp loads font files from a folder,
 * and font then returns either a headline face or the system's own. The tests point it at the
 * shipped fonts or at a temporary folder with missing or broken files, and read the outcome from
 * the returned font and from the log. takeLogLines hands over the lines gathered so far and starts
 * afresh, so the place where a test calls it decides which setUp the lines belong to.
 */
#include <gtest/gtest.h>

#include <wx/settings.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "appearance/fonts.h"
#include "themed_gui_environment.h"

using appearance::HeadlineFonts;

namespace {

const std::string kShippedFonts = SW_SOURCE_DIR "/assets/fonts";

bool anyLineContains(const std::vector<std::string>& lines, const std::string& text) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

// A fonts folder of the test's own holding copies of the chosen files.
class FontsFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name make the path differ between parallel runs and between
        // tests, so no test finds another's files.
        folder = std::filesystem::temp_directory_path() /
                 ("sw-fonts-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        // Drops lines logged by earlier tests, which would otherwise be searched as this test's
        // own.
        themed_gui::takeLogLines();
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    void copyShipped(const std::string& name) {
        std::filesystem::copy_file(kShippedFonts + "/" + name, folder / name);
    }
    void writeFile(const std::string& name, const std::string& bytes) {
        // The stream is a temporary, closed at the end of this statement, so the bytes are written
        // out before HeadlineFonts opens the file.
        std::ofstream(folder / name, std::ios::binary) << bytes;
    }
    std::filesystem::path folder;
};

wxString systemFace() { return wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetFaceName(); }

}  // namespace

TEST_F(FontsFolder, ShippedHeadlineIsRegisteredOnceAndUsed) {
    HeadlineFonts fonts(kShippedFonts);
    EXPECT_TRUE(fonts.setUp("en"));
    EXPECT_TRUE(fonts.headlineAvailable());
    EXPECT_FALSE(anyLineContains(themed_gui::takeLogLines(), "not available"));

    // The font is asked for in German after a set-up for English: both use the Latin headline.
    const wxFont font = fonts.font("de", 8, 700);
    EXPECT_EQ(font.GetFaceName(), "Michroma");
    EXPECT_EQ(font.GetPointSize(), 8);
    EXPECT_EQ(font.GetNumericWeight(), 700);

    // A second call loads and logs nothing more.
    std::filesystem::remove_all(folder);
    EXPECT_TRUE(fonts.setUp("en"));
    EXPECT_TRUE(themed_gui::takeLogLines().empty());
}

TEST_F(FontsFolder, MissingHeadlineFallsBackToTheSystemFont) {
    HeadlineFonts fonts(folder.string());
    EXPECT_FALSE(fonts.setUp("en"));
    const auto lines = themed_gui::takeLogLines();
    EXPECT_TRUE(anyLineContains(lines, "[ERROR]"));
    EXPECT_TRUE(anyLineContains(lines, "Headline font not available from " + (folder / "Michroma-Regular.ttf").string() +
                                           "; falling back to the system UI font"));
    const wxFont font = fonts.font("en", 15, 700);
    EXPECT_EQ(font.GetFaceName(), systemFace());
    EXPECT_EQ(font.GetPointSize(), 15);
    EXPECT_EQ(font.GetNumericWeight(), 700);
}

TEST_F(FontsFolder, UkrainianWithoutTheCyrillicFileUsesTheSystemFont) {
    copyShipped("Michroma-Regular.ttf");
    HeadlineFonts fonts(folder.string());
    // The Latin file is there, yet set-up for Ukrainian returns false, since that language needs
    // the Cyrillic one. Its absence is logged without an error, unlike that of the Latin headline.
    EXPECT_FALSE(fonts.setUp("uk"));
    EXPECT_FALSE(fonts.headlineAvailable()) << "the Latin headline is not even loaded";
    const auto lines = themed_gui::takeLogLines();
    EXPECT_TRUE(anyLineContains(lines, "No HeadlineCyrillic.ttf shipped; Cyrillic headings will use the UI font"));
    EXPECT_FALSE(anyLineContains(lines, "[ERROR]"));
    EXPECT_EQ(fonts.font("uk", 8, 700).GetFaceName(), systemFace());
}

TEST_F(FontsFolder, UkrainianUsesTheFamilyDeclaredByTheCyrillicFile) {
    HeadlineFonts fonts(kShippedFonts);
    fonts.setUp("uk");
    EXPECT_TRUE(fonts.cyrillicAvailable());
    EXPECT_EQ(fonts.cyrillicFace(), "Russo One");
    EXPECT_TRUE(anyLineContains(themed_gui::takeLogLines(), "Cyrillic headline face 'Russo One' is available"));
    const wxFont font = fonts.font("uk", 21, 700);
    EXPECT_EQ(font.GetFaceName(), "Russo One");
    EXPECT_EQ(font.GetPointSize(), 21);
}

TEST_F(FontsFolder, BrokenCyrillicFileIsReportedAndSkipped) {
    // Unlike a missing Cyrillic file, one that is there but holds no font must log an error.
    writeFile("HeadlineCyrillic.ttf", "this is not a font file at all");
    HeadlineFonts fonts(folder.string());
    fonts.setUp("uk");
    EXPECT_FALSE(fonts.cyrillicAvailable());
    EXPECT_TRUE(fonts.cyrillicFace().empty());
    const auto lines = themed_gui::takeLogLines();
    EXPECT_TRUE(anyLineContains(lines, "[ERROR]"));
    EXPECT_TRUE(anyLineContains(lines, "Cyrillic headings will use the UI font"));
    EXPECT_EQ(fonts.font("uk", 8, 700).GetFaceName(), systemFace());
}

TEST_F(FontsFolder, ASwitchToUkrainianAndBackRegistersEachFileOnce) {
    HeadlineFonts fonts(kShippedFonts);
    EXPECT_TRUE(fonts.setUp("de"));
    EXPECT_FALSE(fonts.cyrillicAvailable());
    // Clears the lines of the German set-up, so the next check sees only what the switch to
    // Ukrainian logs.
    themed_gui::takeLogLines();

    fonts.setUp("uk");
    EXPECT_TRUE(fonts.cyrillicAvailable()) << "a language chosen later still gets its face";
    EXPECT_EQ(fonts.font("uk", 8, 700).GetFaceName(), "Russo One");
    EXPECT_TRUE(anyLineContains(themed_gui::takeLogLines(), "Cyrillic headline face 'Russo One' is available"));

    // Both languages have been set up once by now, so neither call may log anything; the empty log
    // stands for files not being registered again.
    EXPECT_TRUE(fonts.setUp("de"));
    fonts.setUp("uk");
    EXPECT_TRUE(themed_gui::takeLogLines().empty());
    EXPECT_EQ(fonts.font("de", 8, 700).GetFaceName(), "Michroma");
}
