/*
 * Draws lines and circles into small images and checks the pixels: how far a shape reaches, how it
 * is clipped at the border, and whether it blends or replaces. Most checks count pixels with
 * painted(), which relies on a new image starting fully transparent.
 */
#include <gtest/gtest.h>

#include "app/maps/raster.h"

namespace corvanta::app::views::sync_modal::helpers {
namespace {

// Starts at byte 3 and steps by 4 to visit each pixel's alpha; any nonzero alpha counts as
// painted.
int painted(const RgbaImage& img) {
    int n = 0;
    for (std::size_t i = 3; i < img.pixels.size(); i += 4) n += img.pixels[i] != 0;
    return n;
}

const std::uint32_t kRed = pack_rgba(255, 0, 0, 255);

// The expected sides follow 2 * (thickness / 2) + 1 in integer division: 2 and 3 both give 3, -1
// rounds to zero and gives 1, and -2 gives -1, so nothing is painted.
TEST(SyncRaster, APointLinePaintsOneSquare) {
    struct Row {
        int thickness, side;
    } rows[] = {{0, 1}, {1, 1}, {2, 3}, {3, 3}, {5, 5}, {-1, 1}, {-2, 0}};
    for (const auto& r : rows) {
        RgbaImage img(20, 20);
        draw_thick_line(img, 10, 10, 10, 10, kRed, r.thickness);
        EXPECT_EQ(painted(img), r.side * r.side) << "thickness " << r.thickness;
    }
}

TEST(SyncRaster, ALineHalfOutsidePaintsOnlyInside) {
    RgbaImage img(10, 10);
    draw_thick_line(img, -5, 4, 4, 4, kRed, 1);  // x from -5 to 4: five pixels inside
    EXPECT_EQ(painted(img), 5);
    RgbaImage far(8, 8);
    draw_thick_line(far, -1000000, -3, 1000000, 3, kRed, 3);  // long, mostly outside: still quick and safe
    EXPECT_GT(painted(far), 0);
    EXPECT_EQ(far.pixels.size(), 8u * 8 * 4);
}

TEST(SyncRaster, BlendingTwiceMovesTowardsTheLineColourAndKeepsTheLargerAlpha) {
    RgbaImage img(5, 5);
    const std::uint32_t blue = pack_rgba(0, 180, 255, 230);
    draw_thick_line(img, 0, 2, 4, 2, blue, 1);
    const std::uint8_t g1 = img.at(2, 2)[1], b1 = img.at(2, 2)[2];
    EXPECT_EQ(img.at(2, 2)[3], 230);
    draw_thick_line(img, 0, 2, 4, 2, blue, 1);
    // One pass leaves green below the line's 180, so a second pass can still raise it. Alpha is
    // already 230 and stays there.
    EXPECT_GT(img.at(2, 2)[1], g1);
    EXPECT_GT(img.at(2, 2)[2], b1);
    EXPECT_LE(img.at(2, 2)[2], 255);
    EXPECT_EQ(img.at(2, 2)[3], 230);
    EXPECT_EQ(img.at(2, 1)[3], 0) << "thickness 1 paints one row";

    draw_thick_line(img, 0, 2, 4, 2, pack_rgba(0, 0, 0, 100), 1);  // a fainter line keeps the alpha
    EXPECT_EQ(img.at(2, 2)[3], 230);
}

TEST(SyncRaster, CirclesReplacePixelsAndAreClippedAtTheEdge) {
    RgbaImage img(21, 21);
    fill_circle(img, 10, 10, 10, pack_rgba(255, 255, 255, 255));
    fill_circle(img, 10, 10, 2, pack_rgba(255, 0, 0, 128));
    EXPECT_EQ(img.at(10, 10)[0], 255);
    EXPECT_EQ(img.at(10, 10)[1], 0);
    EXPECT_EQ(img.at(10, 10)[3], 128) << "replaced, not blended";
    // This pixel is exactly 10 from the centre, so the radius is inclusive; the corner is about
    // 14.1 away and stays empty.
    EXPECT_EQ(img.at(0, 10)[3], 255);
    EXPECT_EQ(img.at(0, 0)[3], 0);

    RgbaImage small(6, 6);
    fill_circle(small, 0, 0, 4, kRed);  // three quarters outside
    // Counts the quarter that lies inside with the same inclusive rule: rows of 5, 4, 4, 3 and 1
    // pixels, 17 in all.
    int inside = 0;
    for (int j = 0; j <= 4; ++j)
        for (int i = 0; i <= 4; ++i) inside += i * i + j * j <= 16;
    EXPECT_EQ(painted(small), inside);
    fill_circle(small, 100, 100, 3, kRed);  // wholly outside
    EXPECT_EQ(painted(small), inside);
}

}  // namespace
}  // namespace corvanta::app::views::sync_modal::helpers
