#include "appearance/fonts.h"

#include <wx/filename.h>
#include <wx/fontenum.h>
#include <wx/log.h>
#include <wx/settings.h>

#include "app/paths.h"
#include "appearance/font_family_name.h"
#include "i18n/languages.h"
#include "logging/logger.h"

namespace appearance {
namespace {

constexpr const char* kHeadlineFace = "Michroma";
constexpr const char* kHeadlineFile = "Michroma-Regular.ttf";
constexpr const char* kCyrillicFile = "HeadlineCyrillic.ttf";

bool fontsSetUp = false;
bool headlineAvailable = false;
bool cyrillicHeadlineAvailable = false;
std::string cyrillicFaceName;

bool interfaceIsUkrainian() { return currentLanguage() == "uk"; }

bool fileExists(const std::string& path) { return wxFileName::FileExists(wxString::FromUTF8(path)); }

// The toolkit's own complaints about a font file are kept out of the user's way.
bool registerPrivateFont(const std::string& path) {
    wxLogNull quiet;
    const bool added = wxFont::AddPrivateFont(wxString::FromUTF8(path));
    wxFontEnumerator::InvalidateCache();
    return added;
}

bool faceIsValid(const std::string& face) {
    return wxFontEnumerator::IsValidFacename(wxString::FromUTF8(face));
}

void setUpHeadline() {
    const std::string path = assetPath("fonts", kHeadlineFile);
    headlineAvailable = fileExists(path) && registerPrivateFont(path) && faceIsValid(kHeadlineFace);
    if (!headlineAvailable)
        log(LogLevel::Error, "Headline font not available from %s; falling back to the system UI font",
            path.c_str());
}

void setUpCyrillicHeadline() {
    const std::string path = assetPath("fonts", kCyrillicFile);
    if (!fileExists(path)) {
        log(LogLevel::Info, "No %s shipped; Cyrillic headings will use the UI font", kCyrillicFile);
        return;
    }
    if (!registerPrivateFont(path)) {
        log(LogLevel::Error, "%s could not be registered; Cyrillic headings will use the UI font",
            path.c_str());
        return;
    }
    const std::string family = readFontFamilyName(path);
    if (family.empty()) {
        log(LogLevel::Error, "No family name could be read from %s; Cyrillic headings will use the UI font",
            path.c_str());
        return;
    }
    if (!faceIsValid(family)) {
        log(LogLevel::Error, "The face '%s' declared by %s is not available; Cyrillic headings will use the UI font",
            family.c_str(), path.c_str());
        cyrillicFaceName.clear();
        return;
    }
    cyrillicHeadlineAvailable = true;
    cyrillicFaceName = family;
    log(LogLevel::Info, "Cyrillic headline face '%s' is available", family.c_str());
}

wxFont faceFont(const wxString& face, int pointSize, int weight) {
    wxFont font(wxFontInfo(pointSize).FaceName(face));
    if (font.IsOk()) font.SetNumericWeight(weight);
    return font;
}

}  // namespace

bool setUpFonts() {
    if (fontsSetUp) return headlineAvailable;
    fontsSetUp = true;
    if (interfaceIsUkrainian()) setUpCyrillicHeadline();
    else setUpHeadline();
    return headlineAvailable;
}

wxFont headlineFont(int pointSize, int weight) {
    if (interfaceIsUkrainian() && cyrillicHeadlineAvailable) {
        const wxFont font = faceFont(wxString::FromUTF8(cyrillicFaceName), pointSize, weight);
        if (font.IsOk()) return font;
    }
    if (headlineAvailable) {
        const wxFont font = faceFont(kHeadlineFace, pointSize, weight);
        if (font.IsOk()) return font;
    }
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    font.SetPointSize(pointSize);
    font.SetNumericWeight(weight);
    return font;
}

}  // namespace appearance
