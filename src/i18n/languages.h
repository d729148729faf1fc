#pragma once

#include <string>
#include <vector>

struct Language {
    std::string code;
    std::string name;  // UTF-8, in the language itself
};

// The offered interface languages, in the order the settings dialog lists them.
const std::vector<Language>& availableLanguages();

// Applies a language code (empty means the system's) and returns the code in
// effect afterwards: "en" when the code is unknown or its catalogue is missing.
std::string applyLanguage(const std::string& code);

// The code last applied; empty before the first application.
std::string currentLanguage();

// Two-letter lower-case code of the user's interface locale, such as "de".
std::string systemLanguageCode();

// The part of a locale name before the first underscore, lower-cased.
std::string languageCodeOfLocale(const std::string& localeName);

bool isUkrainian(const std::string& code);

// Catalogue domain of the program's texts.
inline constexpr const char* kCatalogueDomain = "skerrywatch";
