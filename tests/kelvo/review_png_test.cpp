/*
 * Writes small pictures with the PNG writers and reads them back through Cairo, undoing its
 * premultiplication so that the expected values are straight colours. The folder comes from
 * CORVANTA_TEST_PNG_DIR, which the first test sets around its two writes and the second clears
 * before it starts.
 */
#include "common/review_png.h"

#include <array>
#include <cairo.h>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

#include "common/process_temp_dir.h"

namespace kelvo {
namespace {

// Straight RGBA of pixel (x, 0) of a PNG file, as a viewer shows it.
std::array<int, 4> straight_pixel(const std::filesystem::path& path, int x) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    EXPECT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
    // The pixels belong to the surface, so the value is taken before the surface is destroyed.
    // With row 0 alone in use, x needs no stride.
    const auto px = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s))[x];
    cairo_surface_destroy(s);
    const int a = int(px >> 24);
    // Divides with rounding: stored green 32 at alpha 64 gives (32 * 255 + 32) / 64 = 128. Alpha 0
    // would divide by zero and reads as 0.
    const auto un = [&](int shift) { return a == 0 ? 0 : (int((px >> shift) & 255) * 255 + a / 2) / a; };
    return {un(16), un(8), un(0), a};
}

TEST(ReviewPng, TranslucentReadBacksKeepTheirColourAndComposite) {
    const corvanta::testing::ProcessTempDir scratch("review_png_");
    const auto dir = scratch.path() / "pictures";
    setenv("CORVANTA_TEST_PNG_DIR", dir.c_str(), 1);
    // A half-covered white pixel and a quarter-covered orange one, premultiplied as a read-back.
    const std::vector<std::uint8_t> rgba = {128, 128, 128, 128, 64, 32, 0, 64};
    ASSERT_TRUE(corvanta::testing::write_review_png("straight.png", rgba, 2, 1));
    ASSERT_TRUE(corvanta::testing::write_review_png_over("over.png", rgba, 2, 1, {0, 0, 100}));
    unsetenv("CORVANTA_TEST_PNG_DIR");

    const auto white = straight_pixel(dir / "straight.png", 0), orange = straight_pixel(dir / "straight.png", 1);
    EXPECT_EQ(white, (std::array<int, 4>{255, 255, 255, 128}));
    EXPECT_EQ(orange, (std::array<int, 4>{255, 128, 0, 64}));
    // Over the backdrop: colour + backdrop x (1 - alpha).
    EXPECT_EQ(straight_pixel(dir / "over.png", 0), (std::array<int, 4>{128, 128, 178, 255}));
    // Blue is 0 + 100 * 191 / 255 = 74.9, rounded to 75.
    EXPECT_EQ(straight_pixel(dir / "over.png", 1), (std::array<int, 4>{64, 32, 75, 255}));
}

TEST(ReviewPng, NothingIsWrittenWhenNoFolderIsGiven) {
    unsetenv("CORVANTA_TEST_PNG_DIR");
    EXPECT_FALSE(corvanta::testing::review_png_path("x.png"));
    const auto before = std::filesystem::current_path();
    // Having no folder counts as success.
    EXPECT_TRUE(corvanta::testing::write_review_png("nowhere.png", {0, 0, 0, 0}, 1, 1));
    EXPECT_FALSE(std::filesystem::exists(before / "nowhere.png"));
}

}  // namespace
}  // namespace kelvo
