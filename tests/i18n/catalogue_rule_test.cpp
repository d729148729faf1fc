/*
 * Runs the check-catalogues script as a child process, on the shipped catalogues, on spoiled
 * copies and on an empty folder, and judges it by its exit status and its reports. Status 0 stands
 * for complete catalogues, 1 for findings and 2 for a folder without catalogues. The spoiled
 * copies live in temporary folders, so the source tree is only read. The help pages are checked
 * directly, one for each language in the program's table.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>

#include "i18n/languages.h"
#include "support/command_run.h"
#include "support/program_runner.h"

namespace {

namespace fs = std::filesystem;

// The path comes from the build as a macro: the tests read the source tree, not an installed copy.
const fs::path kSourceDir = SW_SOURCE_DIR;

testsupport::CommandRun checkCatalogues(const std::vector<std::string>& arguments = {}) {
    return testsupport::runCommand((kSourceDir / "scripts" / "check-catalogues").string(), arguments);
}

// A file that cannot be opened gives an empty string, so callers notice it only through their
// searches.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The whole entry of a one-line msgid: from after the blank line before it to its end.
std::pair<std::size_t, std::size_t> entryOf(const std::string& catalogue, const std::string& msgid) {
    // The line break in front and the closing quote make the match exact: "Settings" finds neither
    // a longer text that starts with it nor a commented-out entry.
    const std::size_t id = catalogue.find("\nmsgid \"" + msgid + "\"\n");
    if (id == std::string::npos) return {std::string::npos, 0};
    // For "x\n\nmsgid \"Help\"\nmsgstr \"Hilfe\"\n\n" id is 2 and the blank line is found at 1, so
    // the entry starts at 3. Its end is 30 and its length 27, without the final line break.
    // Comment lines above the msgid belong to the entry.
    const std::size_t start = catalogue.rfind("\n\n", id) + 2;
    std::size_t end = catalogue.find("\n\n", id + 1);
    if (end == std::string::npos) end = catalogue.size();
    return {start, end - start};
}

TEST(CatalogueRule, ShippedCataloguesTranslateEveryTextOfTheSources) {
    const auto run = checkCatalogues();
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // English needs no catalogue, hence the one less: a table of 8 languages has to report 7
    // catalogues.
    EXPECT_NE(run.out.find(std::to_string(availableLanguages().size() - 1) + " catalogues translate all"),
              std::string::npos)
        << run.out;
}

// Each case spoils one entry of a copy of the German catalogue; the others stay as shipped.
struct Spoiled {
    const char* name;
    const char* msgid;
    // Gets the whole entry and returns what takes its place; an empty result removes the entry.
    std::function<std::string(const std::string& entry)> spoil;
    const char* report;
};

TEST(CatalogueRule, FailsOnACopyWithOneTextSpoiled) {
    // In these expressions a dot matches no line break, so a replacement stays within the msgstr
    // line. The msgid survives, and the script can still name the text or compare its
    // placeholders.
    const Spoiled cases[] = {
        {"removed", "Settings", [](const std::string&) { return std::string(); },
         "de: texts of the sources without a translation\n    \"Settings\""},
        {"emptied", "Colors",
         [](const std::string& entry) { return std::regex_replace(entry, std::regex("msgstr \".*\""), "msgstr \"\""); },
         "de: texts of the sources without a translation\n    \"Colors\""},
        {"fuzzy", "Help", [](const std::string& entry) { return "#, fuzzy\n" + entry; },
         "de: fuzzy entries\n    \"Help\""},
        {"placeholder changed", "Nothing was changed: %s.",
         [](const std::string& entry) { return std::regex_replace(entry, std::regex("msgstr (.*)%s"), "msgstr $1%d"); },
         "de: msgfmt --check fails"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir copy;
        fs::copy(kSourceDir / "locale", copy.path(), fs::copy_options::recursive);
        const fs::path german = copy.path() / "de" / "skerrywatch.po";
        std::string catalogue = readFile(german);
        const auto [start, length] = entryOf(catalogue, c.msgid);
        ASSERT_NE(start, std::string::npos) << c.msgid;
        const std::string spoiled = c.spoil(catalogue.substr(start, length));
        // Guards the case itself: if the expression no longer matched the entry, the script would
        // be run on an unspoiled catalogue.
        ASSERT_NE(spoiled, catalogue.substr(start, length));
        // A removed entry takes the two line breaks after it along, or two blank lines would meet.
        // A changed entry leaves them as its separator.
        catalogue.replace(start, length + (spoiled.empty() ? 2 : 0), spoiled);
        writeFile(german, catalogue);

        const auto run = checkCatalogues({copy.path().string()});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find(c.report), std::string::npos) << run.err;
        for (const Language& language : availableLanguages()) {
            // English has no catalogue and German is the spoiled one; no other code may appear in
            // the report.
            if (language.code == "en" || language.code == "de") continue;
            EXPECT_EQ(run.err.find(language.code + ":"), std::string::npos)
                << "only the spoiled catalogue is reported\n" << run.err;
        }
    }
}

TEST(CatalogueRule, AFolderWithoutCataloguesIsAnError) {
    testsupport::TempDir empty;
    const auto run = checkCatalogues({empty.path().string()});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("no catalogue under"), std::string::npos) << run.err;
}

// A language without a page of its own would silently show the English one.
TEST(HelpPages, EveryLanguageHasAPageThatTakesTheThemeColours) {
    for (const Language& language : availableLanguages()) {
        SCOPED_TRACE(language.code);
        const fs::path page = kSourceDir / "help" / (language.code + ".html");
        ASSERT_TRUE(fs::exists(page)) << page;
        const std::string text = readFile(page);
        for (const char* placeholder : {"{{background}}", "{{text}}", "{{accent}}", "{{code}}"})
            EXPECT_NE(text.find(placeholder), std::string::npos) << placeholder;
        EXPECT_NE(text.find("<meta charset=\"utf-8\">"), std::string::npos);
        // These names stay the same in each translation, so one list serves all the pages.
        for (const char* topic : {"ping_group_range", "skerrywatch.conf", "skerrywatch.db", "--export"})
            EXPECT_NE(text.find(topic), std::string::npos) << topic;
    }
}

}  // namespace
