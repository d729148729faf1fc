#pragma once

#include <string>

namespace ui {

// The colours a help page template asks for, each as "#rrggbb".
struct HelpPageColours {
    std::string background;
    std::string text;
    std::string accent;
    std::string code;
};

// Replaces every "{{background}}", "{{text}}", "{{accent}}" and "{{code}}" by its colour.
std::string fillHelpTemplate(std::string page, const HelpPageColours& colours);

// The page for the language in the folder when there is one, else the English page
// (whether or not that exists).
std::string helpPageFile(const std::string& folder, const std::string& language);

}  // namespace ui
