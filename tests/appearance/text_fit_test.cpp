#include <gtest/gtest.h>

#include "appearance/text_fit.h"

namespace {

// Every character ten units wide, the ellipsis included.
double tenPerCharacter(const wxString& text) { return 10.0 * static_cast<double>(text.length()); }

const wxString kEllipsis = wxString::FromUTF8("\xE2\x80\xA6");

}  // namespace

TEST(EllipsizeToWidth, CutsFromTheEndUntilTextAndEllipsisFit) {
    struct Case {
        const char* text;
        double maxWidth;
        wxString expected;
    };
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
    const wxString cut = appearance::ellipsizeToWidth(text, 50, tenPerCharacter);
    EXPECT_EQ(cut, wxString::FromUTF8("Київ") + kEllipsis);
}
