/*
 * Checks the two steps behind the help page: choosing the file for a language and filling the
 * colours into its text. The file choice runs against a temporary folder that is removed when the
 * test ends.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/program_runner.h"
#include "ui/help_page.h"

namespace {

// Four different values, in the order background, text, accent, code, so that a mix-up shows in
// the result.
const ui::HelpPageColours kColours{"#101010", "#202020", "#303030", "#404040"};

TEST(HelpPage, EveryPlaceholderIsFilledEachTimeItOccurs) {
    EXPECT_EQ(ui::fillHelpTemplate("<a color=\"{{accent}}\">x</a><b color=\"{{accent}}\">", kColours),
              "<a color=\"#303030\">x</a><b color=\"#303030\">");
    EXPECT_EQ(ui::fillHelpTemplate("{{background}}|{{text}}|{{accent}}|{{code}}", kColours),
              "#101010|#202020|#303030|#404040");
    // An unknown placeholder stays in the text as it is.
    EXPECT_EQ(ui::fillHelpTemplate("<p>no colours {{here}}</p>", kColours), "<p>no colours {{here}}</p>");
}

TEST(HelpPage, TheLanguagesOwnPageComesFirstThenEnglish) {
    testsupport::TempDir folder;
    const std::string root = folder.path().string();
    std::ofstream(folder.path() / "de.html") << "de";
    EXPECT_EQ(ui::helpPageFile(root, "de"), root + "/de.html");
    // The fallback path comes back although no en.html exists in this folder.
    EXPECT_EQ(ui::helpPageFile(root, "fr"), root + "/en.html");
    EXPECT_EQ(ui::helpPageFile(root, ""), root + "/en.html");
    // A folder of that name is no page.
    std::filesystem::create_directory(folder.path() / "uk.html");
    EXPECT_EQ(ui::helpPageFile(root, "uk"), root + "/en.html");
}

}  // namespace
