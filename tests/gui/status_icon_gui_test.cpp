/*
 * Draws the status icon and reads single pixels back, to check its transparency and its colours in
 * the states 0, 1 and 2. The middle of a dot or bar is found through statusIconGeometry(); the
 * other spots are fixed points of a 32-pixel picture.
 */
#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/image.h>

#include "desktop/status_icon.h"
#include "themed_gui_environment.h"

namespace {

struct Pixel {
    int red, green, blue, alpha;
};

// An image with no alpha channel counts as opaque, so the alpha checks have a number in either
// case.
Pixel pixelAt(const wxImage& image, int x, int y) {
    return {image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y),
            image.HasAlpha() ? image.GetAlpha(x, y) : 255};
}

wxImage pictureOf(int size, int state) {
    const wxIcon icon = ui::drawStatusIcon(size, state);
    EXPECT_TRUE(icon.IsOk());
    // A wxIcon gives no access to its pixels, so it goes through a bitmap to an image.
    wxBitmap bitmap;
    bitmap.CopyFromIcon(icon);
    return bitmap.ConvertToImage();
}

TEST(StatusIconPicture, TransparentCornersAndTheStateColour) {
    struct Case {
        int state;
        Pixel colour;
    };
    for (const Case& c : std::vector<Case>{{1, {40, 205, 65, 255}}, {2, {255, 69, 58, 255}}}) {
        const wxImage image = pictureOf(32, c.state);
        ASSERT_EQ(image.GetWidth(), 32);
        EXPECT_EQ(pixelAt(image, 0, 0).alpha, 0) << "outside the rounded badge";
        const auto g = ui::statusIconGeometry(32, c.state);
        // The middle of the dot keeps clear of its edge, where colours may mix; the margin of 3
        // allows for rounding.
        const Pixel centre = pixelAt(image, static_cast<int>(g.dot.x + g.dot.width / 2),
                                     static_cast<int>(g.dot.y + g.dot.height / 2));
        EXPECT_NEAR(centre.red, c.colour.red, 3) << "state " << c.state;
        EXPECT_NEAR(centre.green, c.colour.green, 3);
        EXPECT_NEAR(centre.blue, c.colour.blue, 3);
        EXPECT_EQ(centre.alpha, 255);
    }
}

TEST(StatusIconPicture, NoResultsShowAmberBars) {
    const wxImage image = pictureOf(32, 0);
    const auto bar = ui::statusIconGeometry(32, 0).bars.front();
    const Pixel inside = pixelAt(image, static_cast<int>(bar.x + bar.width / 2), static_cast<int>(bar.y + bar.height / 2));
    EXPECT_NEAR(inside.red, 255, 3);
    EXPECT_NEAR(inside.green, 190, 3);
    EXPECT_NEAR(inside.blue, 40, 3);
    // The badge itself: the dark end of its gradient near the bottom.
    const Pixel badge = pixelAt(image, 16, 29);
    EXPECT_LT(badge.blue, 120);
    EXPECT_GT(badge.alpha, 200);
}

}  // namespace
