#pragma once

#include <wx/font.h>

#include <string>

namespace appearance {

// Registers the shipped headline typeface that the interface language needs from the
// asset folder as a private font of the process, each file once. True when the headline
// face is available. Call after the interface language is applied.
bool setUpFonts();

// The headline font at a point size and weight (700 is bold) for the interface
// language; the system interface font with that size and weight when the headline
// face is not available.
wxFont headlineFont(int pointSize, int weight);

// The headline typefaces of one fonts folder: "Michroma-Regular.ttf" for the Latin
// languages and "HeadlineCyrillic.ttf" for Ukrainian.
class HeadlineFonts {
public:
    explicit HeadlineFonts(std::string fontsFolder);

    // Registers the file the language needs unless it was tried before; true when
    // "Michroma" is available.
    bool setUp(const std::string& languageCode);
    wxFont font(const std::string& languageCode, int pointSize, int weight) const;

    bool headlineAvailable() const { return headlineAvailable_; }
    bool cyrillicAvailable() const { return cyrillicAvailable_; }
    const std::string& cyrillicFace() const { return cyrillicFace_; }

private:
    void setUpHeadline();
    void setUpCyrillic();

    std::string folder_;
    bool headlineTried_ = false;
    bool cyrillicTried_ = false;
    bool headlineAvailable_ = false;
    bool cyrillicAvailable_ = false;
    std::string cyrillicFace_;
};

}  // namespace appearance
