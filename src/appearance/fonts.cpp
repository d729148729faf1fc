/*
 * Makes the shipped headline typefaces known to the process and builds fonts from them. One
 * HeadlineFonts object, created on first use, backs both setUpFonts and headlineFont. Its setUp
 * registers the file for a language and records whether the face can be used; font only reads
 * those flags, so before setUp it hands out the system font. The current language is asked for at
 * every call, so after a switch of language setUpFonts must run again to load the other file.
 */
#include "appearance/fonts.h"

#include <wx/filename.h>
#include <wx/fontenum.h>
#include <wx/log.h>
#include <wx/settings.h>

#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <utility>

#include "appearance/font_family_name.h"
#include "base/paths.h"
#include "i18n/languages.h"
#include "logging/logger.h"

namespace appearance {
namespace {

constexpr const char* kHeadlineFace = "Michroma";
constexpr const char* kHeadlineFile = "Michroma-Regular.ttf";
constexpr const char* kCyrillicFile = "HeadlineCyrillic.ttf";

bool isUkrainianCode(const std::string& code) { return code == "uk"; }

bool fileExists(const std::string& path) { return wxFileName::FileExists(wxString::FromUTF8(path)); }

// The toolkit's own complaints about a font file are kept out of the user's way, and
// its list of face names is dropped so that the new face can be found.
bool registerPrivateFont(const std::string& path) {
    wxLogNull quiet;
    const bool added = wxFont::AddPrivateFont(wxString::FromUTF8(path));
    // Pango keeps the faces it has seen; a font added after the first text was laid
    // out stays invisible until its font map is told.
    PangoFontMap* fontMap = pango_cairo_font_map_get_default();
    // The macro check guards the cast: only a fontconfig-based map accepts the call.
    if (added && PANGO_IS_FC_FONT_MAP(fontMap)) pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(fontMap));
    wxFontEnumerator::InvalidateCache();
    return added;
}

bool faceIsValid(const std::string& face) {
    return wxFontEnumerator::IsValidFacename(wxString::FromUTF8(face));
}

// May return an invalid font, which HeadlineFonts::font tests for before falling back.
wxFont faceFont(const wxString& face, int pointSize, int weight) {
    wxFont font(wxFontInfo(pointSize).FaceName(face));
    if (font.IsOk()) font.SetNumericWeight(weight);
    return font;
}

// The folder is taken from the headline file's path, so both typefaces are expected in the same
// place.
HeadlineFonts& processFonts() {
    static HeadlineFonts fonts(wxFileName(wxString::FromUTF8(assetPath("fonts", kHeadlineFile)))
                                   .GetPath()
                                   .utf8_string());
    return fonts;
}

}  // namespace

HeadlineFonts::HeadlineFonts(std::string fontsFolder) : folder_(std::move(fontsFolder)) {}

bool HeadlineFonts::setUp(const std::string& languageCode) {
    // A language picked in the settings may need the file that start-up skipped.
    bool& tried = isUkrainianCode(languageCode) ? cyrillicTried_ : headlineTried_;
    if (tried) return headlineAvailable_;
    // Set before the attempt, so a missing or refused file is tried, and logged, only once.
    tried = true;
    if (isUkrainianCode(languageCode)) setUpCyrillic();
    else setUpHeadline();
    return headlineAvailable_;
}

void HeadlineFonts::setUpHeadline() {
    const std::string path = folder_ + "/" + kHeadlineFile;
    // The && stops at the first failure, so a missing file is never registered, and the face is
    // looked up only after registration has dropped the cached list.
    headlineAvailable_ = fileExists(path) && registerPrivateFont(path) && faceIsValid(kHeadlineFace);
    if (!headlineAvailable_)
        log(LogLevel::Error, "Headline font not available from %s; falling back to the system UI font",
            path.c_str());
}

void HeadlineFonts::setUpCyrillic() {
    const std::string path = folder_ + "/" + kCyrillicFile;
    if (!fileExists(path)) {
        log(LogLevel::Info, "No %s shipped; Cyrillic headings will use the UI font", kCyrillicFile);
        return;
    }
    if (!registerPrivateFont(path)) {
        log(LogLevel::Error, "%s could not be registered; Cyrillic headings will use the UI font", path.c_str());
        return;
    }
    // The face name is read from the file itself, as only the file name is fixed here.
    const std::string family = readFontFamilyName(path);
    if (family.empty()) {
        log(LogLevel::Error, "No family name could be read from %s; Cyrillic headings will use the UI font",
            path.c_str());
        return;
    }
    if (!faceIsValid(family)) {
        log(LogLevel::Error,
            "The face '%s' declared by %s is not available; Cyrillic headings will use the UI font",
            family.c_str(), path.c_str());
        cyrillicFace_.clear();
        return;
    }
    // Reached only when the file is registered and its face found, so a true flag means
    // cyrillicFace_ is a usable name.
    cyrillicAvailable_ = true;
    cyrillicFace_ = family;
    log(LogLevel::Info, "Cyrillic headline face '%s' is available", family.c_str());
}

// Tries the Cyrillic face for "uk", then the headline face, then the system font; a face that
// yields no valid font falls to the next.
wxFont HeadlineFonts::font(const std::string& languageCode, int pointSize, int weight) const {
    if (isUkrainianCode(languageCode) && cyrillicAvailable_) {
        const wxFont cyrillic = faceFont(wxString::FromUTF8(cyrillicFace_), pointSize, weight);
        if (cyrillic.IsOk()) return cyrillic;
    }
    if (headlineAvailable_) {
        const wxFont headline = faceFont(kHeadlineFace, pointSize, weight);
        if (headline.IsOk()) return headline;
    }
    wxFont system = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    system.SetPointSize(pointSize);
    system.SetNumericWeight(weight);
    return system;
}

bool setUpFonts() { return processFonts().setUp(currentLanguage()); }

wxFont headlineFont(int pointSize, int weight) { return processFonts().font(currentLanguage(), pointSize, weight); }

}  // namespace appearance
