/*
 * Chooses the help page file for a language and puts theme colours into its text.
 */
#include "ui/help_page.h"

#include <filesystem>
#include <utility>

namespace ui {

namespace {

void replaceAll(std::string& text, const std::string& placeholder, const std::string& value) {
    // The search goes on behind the inserted value, so a value that contains the placeholder is
    // not replaced again and the loop ends.
    for (std::size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + value.size())) {
        text.replace(at, placeholder.size(), value);
    }
}

}  // namespace

std::string fillHelpTemplate(std::string page, const HelpPageColours& colours) {
    const std::pair<const char*, const std::string*> table[] = {
        {"{{background}}", &colours.background},
        {"{{text}}", &colours.text},
        {"{{accent}}", &colours.accent},
        {"{{code}}", &colours.code},
    };
    for (const auto& [placeholder, colour] : table) replaceAll(page, placeholder, *colour);
    return page;
}

std::string helpPageFile(const std::string& folder, const std::string& language) {
    if (!language.empty()) {
        const std::string own = folder + "/" + language + ".html";
        // With an error code the check returns false instead of throwing, so a folder that cannot
        // be read also leads to the English page.
        std::error_code error;
        if (std::filesystem::is_regular_file(own, error)) return own;
    }
    return folder + "/en.html";
}

}  // namespace ui
