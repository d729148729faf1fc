/*
 * Chooses the interface language and installs its wxWidgets catalogue. A requested code, or the
 * one found in the environment, is checked against the table, recorded as current and then loaded.
 * English needs no catalogue because the texts in the code are English, so every failure falls
 * back to it. The mutex guards only the current code.
 */
#include "i18n/languages.h"

#include <wx/intl.h>
#include <wx/translation.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <mutex>

#include "base/paths.h"
#include "logging/logger.h"

namespace {

std::mutex g_languageMutex;
std::string g_currentLanguage;
bool g_prefixAdded = false;

bool inTable(const std::string& code) {
    const auto& table = availableLanguages();
    return std::any_of(table.begin(), table.end(), [&](const Language& l) { return l.code == code; });
}

void setCurrent(const std::string& code) {
    std::lock_guard lock(g_languageMutex);
    g_currentLanguage = code;
}

}  // namespace

const std::vector<Language>& availableLanguages() {
    // Names are spelled as UTF-8 bytes. The French one is split in two literals because the hex
    // escape would otherwise swallow the "a" after it.
    static const std::vector<Language> table = {
        {"en", "English"},
        {"de", "Deutsch"},
        {"es", "Espa\xC3\xB1ol"},
        {"fr", "Fran\xC3\xA7" "ais"},
        {"it", "Italiano"},
        {"nl", "Nederlands"},
        {"pl", "Polski"},
        {"uk", "\xD0\xA3\xD0\xBA\xD1\x80\xD0\xB0\xD1\x97\xD0\xBD\xD1\x81\xD1\x8C\xD0\xBA\xD0\xB0"},
    };
    return table;
}

std::string languageCodeOfLocale(const std::string& localeName) {
    // Without an underscore find returns npos and the whole name is kept: "de_AT" and "de" both
    // give "de".
    std::string code = localeName.substr(0, localeName.find('_'));
    std::transform(code.begin(), code.end(), code.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return code;
}

std::string systemLanguageCode() {
    // The messages locale as POSIX defines it, e.g. "de_AT.UTF-8": the first set of
    // LC_ALL, LC_MESSAGES and LANG. It need not be installed to name a language.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // A variable that is set but empty counts as unset.
        if (value && *value) {
            std::string name = value;
            // Needed for names without a country: "de.UTF-8" has no underscore to cut at.
            // "C.UTF-8" ends up as "c", which applyLanguage turns into English.
            name = name.substr(0, name.find_first_of(".@"));
            return languageCodeOfLocale(name);
        }
    }
    return "en";
}

std::string currentLanguage() {
    std::lock_guard lock(g_languageMutex);
    return g_currentLanguage;
}

bool isUkrainian(const std::string& code) { return code == "uk"; }

std::string applyLanguage(const std::string& requested) {
    std::string code = requested.empty() ? systemLanguageCode() : requested;
    if (!inTable(code)) code = "en";
    setCurrent(code);

    if (code == "en") {
        // Removes the catalogue of an earlier language, so lookups return the English text again.
        wxTranslations::Set(nullptr);
        return code;
    }

    auto* translations = new wxTranslations;
    // wxWidgets takes ownership and deletes the previous object; the pointer stays valid for the
    // calls below.
    wxTranslations::Set(translations);
    // The prefix list is global to wxWidgets and outlives each translations object, so one entry
    // is enough.
    if (!g_prefixAdded) {
        wxFileTranslationsLoader::AddCatalogLookupPathPrefix(localeDirectory());
        g_prefixAdded = true;
    }
    translations->SetLoader(new wxFileTranslationsLoader);
    translations->SetLanguage(wxString::FromUTF8(code));
    if (!translations->AddCatalog(kCatalogueDomain, wxLANGUAGE_ENGLISH_US)) {
        log(LogLevel::Warn, "No %s catalogue for '%s'; the interface stays in English", kCatalogueDomain,
            code.c_str());
        // Corrects the code recorded above, so that the returned value matches what is shown.
        setCurrent("en");
    }
    return currentLanguage();
}
