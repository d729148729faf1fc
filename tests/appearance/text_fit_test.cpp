/*
 * Checks how text is shortened to a width, using a fake measuring function in place of a real
 * font. With ten units per character the expected cut can be worked out by hand. The last test
 * also counts the calls and the characters measured, so a correct but slow search fails.
 */
#include <gtest/gtest.h>

#include "appearance/text_fit.h"

namespace {

// Every character ten units wide, the ellipsis included.
double tenPerCharacter(const wxString& text) { return 10.0 * static_cast<double>(text.length()); }

// U+2026 is three bytes in UTF-8 but a single character in the string, so it measures 10 units.
const wxString kEllipsis = wxString::FromUTF8("\xE2\x80\xA6");

}  // namespace

TEST(EllipsizeToWidth, CutsFromTheEndUntilTextAndEllipsisFit) {
    struct Case {
        const char* text;
        double maxWidth;
        wxString expected;
    };
    // At 59 units four letters and the ellipsis take 50, while a fifth letter would need 60. The
    // ellipsis is returned even when it is wider than the limit itself.
    const Case cases[] = {
        {"", 0, ""},
        {"router", 60, "router"},          // exactly fits
        {"router", 59, "rout" + kEllipsis},
        {"router", 25, "r" + kEllipsis},
        {"router", 19, kEllipsis},        // no character fits beside the ellipsis
        {"router", 0, kEllipsis},
    };
    for (const Case& c : cases)
        EXPECT_EQ(appearance::ellipsizeToWidth(wxString::FromUTF8(c.text), c.maxWidth, tenPerCharacter),
                  c.expected)
            << c.text << " in " << c.maxWidth;
}

TEST(EllipsizeToWidth, RemovesWholeCharactersNotBytes) {
    const wxString text = wxString::FromUTF8("Київ-сервер");
    // Fifty units hold four letters and the ellipsis; those four Cyrillic letters are eight bytes
    // in UTF-8.
    const wxString cut = appearance::ellipsizeToWidth(text, 50, tenPerCharacter);
    EXPECT_EQ(cut, wxString::FromUTF8("Київ") + kEllipsis);
}

// A name of a megabyte costs a few short measurements, not one per character.
TEST(EllipsizeToWidth, AHugeTextIsShortenedWithAFewShortMeasurements) {
    for (const std::size_t length : {std::size_t{4096}, std::size_t{16384}, std::size_t{1} << 20}) {
        const wxString huge(wxUniChar('w'), length);
        std::size_t calls = 0;
        std::size_t measured = 0;
        const wxString shortened = appearance::ellipsizeToWidth(huge, 200, [&](const wxString& text) {
            ++calls;
            measured += text.length();
            return tenPerCharacter(text);
        });
        // 200 units hold 20 characters, one of them the ellipsis.
        EXPECT_EQ(shortened, wxString(wxUniChar('w'), 19) + kEllipsis) << length;
        EXPECT_LE(calls, 12u) << length;
        // At most 6000 characters in total, so a single measurement of the whole text would break
        // the limit at the two larger lengths.
        EXPECT_LE(measured, 12u * 500u) << length;
    }
}
