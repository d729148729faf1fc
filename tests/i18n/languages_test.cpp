/*
 * Checks the table of offered languages and applyLanguage(), which returns the code really in use
 * and sets the language that tr() and trFormat() answer in. That choice and the log capture are
 * shared by the whole process, so the fixture clears the capture before each test and returns to
 * English after it. The tests count on a German catalogue being in the locale folder and a French
 * one being absent.
 */
#include <gtest/gtest.h>
#include <wx/init.h>
#include <wx/translation.h>

#include <cstdlib>
#include <filesystem>

#include "base/paths.h"
#include "i18n/languages.h"
#include "i18n/translate.h"
#include "logging/logger.h"
#include "support/log_capture.h"

namespace {


struct LanguagesTest : ::testing::Test {
    testsupport::LogCapture& capture = testsupport::LogCapture::process();
    void SetUp() override { capture.clear(); }
    void TearDown() override { applyLanguage("en"); }
    // As a member it is built before SetUp() and destroyed after TearDown(), so the return to
    // English still has wxWidgets running.
    wxInitializer wx;
};

TEST_F(LanguagesTest, TableInOrderWithUtf8Names) {
    const auto& table = availableLanguages();
    ASSERT_EQ(table.size(), 8u);
    const char* codes[] = {"en", "de", "es", "fr", "it", "nl", "pl", "uk"};
    for (std::size_t i = 0; i < table.size(); ++i) EXPECT_EQ(table[i].code, codes[i]);
    EXPECT_EQ(table[2].name, "\x45\x73\x70\x61\xC3\xB1\x6F\x6C");
    EXPECT_EQ(table[3].name, "\x46\x72\x61\x6E\xC3\xA7\x61\x69\x73");
    // The length is in characters, not bytes. Bytes that are not valid UTF-8 would give an empty
    // string and fail here.
    EXPECT_EQ(wxString::FromUTF8(table[7].name).length(), 10u);
}

TEST_F(LanguagesTest, GermanCatalogueTranslates) {
    ASSERT_TRUE(std::filesystem::exists(localeDirectory() + "/de/skerrywatch.mo")) << localeDirectory();
    EXPECT_EQ(applyLanguage("de"), "de");
    EXPECT_EQ(currentLanguage(), "de");
    EXPECT_EQ(tr("Settings"), "Einstellungen");
    EXPECT_EQ(trFormat("Service '%s' has invalid port %u.", "web", 0u), "Der Dienst 'web' hat den ungültigen Port 0.");
    EXPECT_TRUE(capture.lines().empty());
}

TEST_F(LanguagesTest, MissingCatalogueStaysEnglishWithOneWarning) {
    // French is in the table, so the code is valid and only its catalogue is absent. That earns a
    // warning, unlike the unknown codes below.
    EXPECT_EQ(applyLanguage("fr"), "en");
    EXPECT_EQ(currentLanguage(), "en");
    EXPECT_EQ(tr("Settings"), "Settings");
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_NE(capture.lines()[0].find("[WARN] No skerrywatch catalogue for 'fr'; the interface stays in English"),
              std::string::npos)
        << capture.lines()[0];
}

TEST_F(LanguagesTest, UnknownCodesFallBackToEnglishSilently) {
    // Codes must match exactly: capitals, a region or a leading space make them unknown.
    for (const char* code : {"DE", "de_AT", "xx", " de"}) {
        EXPECT_EQ(applyLanguage(code), "en") << code;
        EXPECT_EQ(tr("Settings"), "Settings");
    }
    EXPECT_TRUE(capture.lines().empty());
}

TEST_F(LanguagesTest, SwitchingBackAndForthKeepsWorking) {
    EXPECT_EQ(applyLanguage("de"), "de");
    EXPECT_EQ(applyLanguage("en"), "en");
    EXPECT_EQ(tr("Settings"), "Settings");
    // English runs without a translations object, so the switch to German that follows has to
    // install one anew.
    EXPECT_EQ(wxTranslations::Get(), nullptr);
    EXPECT_EQ(applyLanguage("de"), "de");
    EXPECT_EQ(tr("Settings"), "Einstellungen");
}

// LC_ALL outranks the other locale variables, so the result does not depend on the machine's
// settings. "de_AT.UTF-8" comes down to "de", while Japanese is not offered and gives English.
TEST_F(LanguagesTest, EmptyCodeUsesTheSystemLocale) {
    const struct {
        const char* locale;
        const char* applied;
    } cases[] = {{"de_AT.UTF-8", "de"}, {"ja_JP.UTF-8", "en"}};
    for (const auto& c : cases) {
        ::setenv("LC_ALL", c.locale, 1);
        EXPECT_EQ(applyLanguage(""), c.applied) << c.locale;
    }
    ::unsetenv("LC_ALL");
    EXPECT_TRUE(capture.lines().empty()) << "an unoffered system language falls back without a warning";
}

TEST(LanguageCode, OfLocaleName) {
    EXPECT_EQ(languageCodeOfLocale("de_AT"), "de");
    // The part before the underscore is put into lower case. isUkrainian() below does no such
    // folding and takes only "uk".
    EXPECT_EQ(languageCodeOfLocale("PT_br"), "pt");
    EXPECT_EQ(languageCodeOfLocale("nl"), "nl");
    EXPECT_TRUE(isUkrainian("uk"));
    EXPECT_FALSE(isUkrainian("UK"));
}

}  // namespace
