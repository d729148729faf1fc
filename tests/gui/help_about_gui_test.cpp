/*
 * Checks which help page the window loads for a language, how theme colours get into its text and
 * what is logged when no page can be read, and also the colours and sizes of the about window. The
 * help tests write small pages into a temporary folder, open a window on that folder and compare
 * the finished text. The selected theme is shared by the tests, so each one that switches to the
 * dark theme has to be followed by a return to index 0.
 */
#include <gtest/gtest.h>

#include <wx/hyperlink.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <fstream>

#include "appearance/palette.h"
#include "appearance/theme_registry.h"
#include "support/program_runner.h"
#include "themed_gui_environment.h"
#include "ui/about_window.h"
#include "ui/help_window.h"

namespace {

using themed_gui::pump;

// Lower case is part of the comparison: an orange of 255, 160, 0 is expected in the page as
// "#ffa000".
std::string html(const wxColour& colour) { return colour.GetAsString(wxC2S_HTML_SYNTAX).Lower().utf8_string(); }

class HelpWindowTest : public ::testing::Test {
protected:
    void SetUp() override { appearance::selectTheme(0); }
    void TearDown() override { appearance::selectTheme(0); }
    void page(const std::string& name, const std::string& content) {
        // The unnamed stream is destroyed at the end of the statement, which writes out and closes
        // the file before a window reads it.
        std::ofstream(folder.path() / name) << content;
    }
    std::string shown(const std::string& language) {
        ui::HelpWindow window(nullptr, folder.path().string(), language);
        EXPECT_TRUE(window.isLoaded());
        EXPECT_NE(window.FindWindow("htmlWindow"), nullptr);
        // Returned as a copy, because the window ends with this function.
        return window.page();
    }
    testsupport::TempDir folder;
};

TEST_F(HelpWindowTest, TheCurrentLanguagesPageElseTheEnglishOne) {
    page("en.html", "<p>english</p>");
    page("de.html", "<p>deutsch</p>");
    EXPECT_EQ(shown("de"), "<p>deutsch</p>");
    // There is no fr.html in the folder, so the lookup has to fall back to en.html.
    EXPECT_EQ(shown("fr"), "<p>english</p>");
}

TEST_F(HelpWindowTest, PlaceholdersTakeTheColoursOfTheCurrentTheme) {
    page("en.html", "<body bgcolor=\"{{background}}\" text=\"{{text}}\">\n<a color=\"{{accent}}\">a</a>"
                    "<b color=\"{{accent}}\">b</b><code bgcolor=\"{{code}}\">c</code>");
    const appearance::Theme& light = *appearance::currentTheme();
    const std::string lightPage = shown("en");
    // The accent placeholder stands twice in the page, so replacing just its first occurrence
    // would fail here.
    EXPECT_EQ(lightPage, "<body bgcolor=\"" + html(light.DialogBackground()) + "\" text=\"" + html(light.MutedText()) +
                             "\">\n<a color=\"" + html(appearance::EffectiveAccent()) + "\">a</a><b color=\"" +
                             html(appearance::EffectiveAccent()) + "\">b</b><code bgcolor=\"" +
                             html(light.Surface()) + "\">c</code>");

    appearance::selectTheme(1);
    ASSERT_TRUE(appearance::currentTheme()->IsDark());
    const std::string darkPage = shown("en");
    EXPECT_NE(darkPage, lightPage);
    EXPECT_NE(darkPage.find(html(appearance::currentTheme()->DialogBackground())), std::string::npos);
}

TEST_F(HelpWindowTest, WithoutAnyPageNothingIsLoadedAndTheEnglishPathIsLogged) {
    // Discards what was logged earlier, so the lines taken below come from this window.
    themed_gui::takeLogLines();
    ui::HelpWindow window(nullptr, folder.path().string(), "de");
    EXPECT_FALSE(window.isLoaded());
    EXPECT_EQ(window.FindWindow("htmlWindow"), nullptr);
    const auto lines = themed_gui::takeLogLines();
    // The window was asked for "de", yet the warning names en.html, the fallback.
    const std::string expected = "[WARN] The help page could not be read from " + folder.path().string() + "/en.html";
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [&](const std::string& line) { return line.find(expected) != std::string::npos; }));
}

TEST_F(HelpWindowTest, TheShippedEnglishPageHasEveryPlaceholderFilled) {
    ui::HelpWindow window(nullptr, std::string(SW_SOURCE_DIR) + "/help", "en");
    ASSERT_TRUE(window.isLoaded());
    EXPECT_EQ(window.page().find("{{"), std::string::npos);
    EXPECT_NE(window.page().find(html(appearance::EffectiveAccent())), std::string::npos);
}

TEST(AboutWindow, ColoursFromTheThemeAndTextsWrappedWithinTheirWidth) {
    appearance::selectTheme(1);
    ui::AboutWindow window(nullptr);
    const appearance::Theme& theme = *appearance::currentTheme();
    EXPECT_EQ(window.nameLabel()->GetForegroundColour(), appearance::EffectiveAccent());
    EXPECT_EQ(window.versionLabel()->GetForegroundColour(), theme.MutedText());
    EXPECT_EQ(window.versionLabel()->GetLabel(), "VERSION 1.0.1");
    EXPECT_EQ(window.link()->GetURL(), "https://skerrywatch.org");
    EXPECT_EQ(window.link()->GetVisitedColour(), appearance::EffectiveAccent());
    ASSERT_EQ(window.wrappedLabels().size(), 2u);
    for (const wxStaticText* label : window.wrappedLabels()) EXPECT_EQ(label->GetForegroundColour(), theme.Text());
    window.Show();
    pump(200);
    // The limit grows with the display scale: at a factor of 1.5 a label may be 540 pixels wide.
    const int wrap = static_cast<int>(360 * window.GetDPIScaleFactor());
    for (const wxStaticText* label : window.wrappedLabels()) EXPECT_LE(label->GetSize().x, wrap);
    EXPECT_GE(window.GetClientSize().y, window.GetSizer()->GetMinSize().y) << "nothing cut off at the bottom";
    // This test has no fixture whose TearDown would select the first theme again.
    appearance::selectTheme(0);
}

}  // namespace
