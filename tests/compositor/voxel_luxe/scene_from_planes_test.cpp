// The picture under a voxel-luxe look made on the CPU: the compositor's YUV to RGBA pass (limited
// range, chroma read bilinearly at pixel centres, edges clamped), within one step of it.
#include "compositor/voxel_luxe/scene_from_planes.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <random>

namespace corvanta::compositor::voxel_luxe {
namespace {

// Checks the CPU conversion from YUV planes to RGBA against a slow reference worked out pixel by
// pixel in double precision. noise() makes a repeatable random picture, chroma() reads its
// half-size planes as a linear sampler would, and the first test compares the two results. The
// region test then takes the whole-picture conversion as its reference and asks for identical
// bytes. The last test feeds in planes that must be refused with the output left as it was.
constexpr ChromaWeights kBt709{1.792741f, 0.213249f, 0.532909f, 2.112402f};

// Owns the planes. view() only points into them, so a view is good while the picture lives and its
// vectors keep their storage.
struct Picture {
    std::uint32_t width = 0, height = 0;
    std::size_t stride = 0, chroma_stride = 0;
    std::vector<std::uint8_t> y{}, u{}, v{};
    [[nodiscard]] Yuv420View view() const {
        return {y.data(), u.data(), v.data(), y.size(), u.size(), v.size(), stride, chroma_stride, chroma_stride, width, height};
    }
};

// A fixed seed gives the same bytes on each run, so a failure can be repeated. The padding is
// filled with noise too, so a read past the end of a row tends to show up as a wrong colour.
Picture noise(std::uint32_t w, std::uint32_t h, std::size_t padding, unsigned seed) {
    std::mt19937 rng(seed);
    Picture p{w, h, w + padding, w / 2 + padding};
    auto fill = [&](std::vector<std::uint8_t>& b, std::size_t n) {
        b.resize(n);
        for (auto& x : b) x = static_cast<std::uint8_t>(rng() % 256);
    };
    fill(p.y, p.stride * h);
    fill(p.u, p.chroma_stride * (h / 2));
    fill(p.v, p.chroma_stride * (h / 2));
    return p;
}

// A linear sampler's read of a half-size plane at the centre of full-size pixel (x, y).
double chroma(const std::vector<std::uint8_t>& plane, std::size_t stride, std::uint32_t w, std::uint32_t h, std::uint32_t x,
              std::uint32_t y) {
    // Pixel 1 gives cx = 0.25: three quarters of column 0 and one quarter of column 1. Pixel 0
    // gives -0.25, which must be floored to -1 for a weight of 0.75; a bare cast would cut it to 0
    // and make the weight negative.
    const double cx = (x + 0.5) / 2.0 - 0.5, cy = (y + 0.5) / 2.0 - 0.5;
    const int x0 = static_cast<int>(std::floor(cx)), y0 = static_cast<int>(std::floor(cy));
    const double fx = cx - x0, fy = cy - y0;
    auto at = [&](int px, int py) {
        // Clamps to the picture's own chroma columns, not to the stride, so padding never enters
        // the blend. At pixel 0 both columns, -1 and 0, become column 0.
        px = std::clamp(px, 0, static_cast<int>(w / 2) - 1);
        py = std::clamp(py, 0, static_cast<int>(h / 2) - 1);
        return plane[static_cast<std::size_t>(py) * stride + static_cast<std::size_t>(px)] / 255.0;
    };
    return (1 - fy) * ((1 - fx) * at(x0, y0) + fx * at(x0 + 1, y0)) + fy * ((1 - fx) * at(x0, y0 + 1) + fx * at(x0 + 1, y0 + 1));
}

TEST(SceneFromPlanes, MatchesTheCompositorsConversionWithinOneStep) {
    // Sizes with and without a tail after the last eight pixels; rows wider than the picture.
    const struct {
        // With groups of eight pixels, 64 leaves no tail, 22 leaves six, 130 leaves two, and 2
        // never fills a group.
        std::uint32_t w, h;
        std::size_t padding;
    } cases[] = {{64, 32, 0}, {22, 6, 5}, {2, 2, 0}, {130, 10, 3}};
    for (const auto& c : cases) {
        const Picture p = noise(c.w, c.h, c.padding, c.w * 31 + c.h);
        std::vector<std::uint8_t> rgba;
        ASSERT_TRUE(yuv420_to_rgba(p.view(), kBt709, rgba)) << c.w << "x" << c.h;
        ASSERT_EQ(rgba.size(), std::size_t{c.w} * c.h * 4);
        int worst = 0;
        for (std::uint32_t y = 0; y < c.h; ++y)
            for (std::uint32_t x = 0; x < c.w; ++x) {
                // Stretches limited-range luma to 0..1: byte 16 gives 16 / 255 - 0.0627451, about
                // 0, and byte 235 gives 0.8588235 * 1.164383, about 1.
                const double l = (p.y[y * p.stride + x] / 255.0 - 0.0627451) * 1.164383;
                // 0.501961 is 128 / 255, so a chroma byte of 128 adds no colour.
                const double u = chroma(p.u, p.chroma_stride, c.w, c.h, x, y) - 0.501961;
                const double v = chroma(p.v, p.chroma_stride, c.w, c.h, x, y) - 0.501961;
                const double want[3] = {l + kBt709.v_to_r * v, l - kBt709.u_to_g * u - kBt709.v_to_g * v, l + kBt709.u_to_b * u};
                const std::uint8_t* got = &rgba[(std::size_t{y} * c.w + x) * 4];
                // Random planes often give colours outside 0..1, so the reference is clamped
                // before it is rounded. The worst difference is gathered here and checked once per
                // size.
                for (int k = 0; k < 3; ++k)
                    worst =
                        std::max(worst, std::abs(got[k] - static_cast<int>(std::lround(std::clamp(want[k], 0.0, 1.0) * 255))));
                EXPECT_EQ(got[3], 255);
            }
        EXPECT_LE(worst, 1) << c.w << "x" << c.h;
    }
}

TEST(SceneFromPlanes, ARegionHoldsTheWholePicturesBytesThere) {
    // Odd left edges move to the even column before them; regions past the picture are clipped;
    // short rows after the last eight pixels and padded rows.
    const Picture p = noise(70, 12, 3, 5);
    std::vector<std::uint8_t> whole;
    ASSERT_TRUE(yuv420_to_rgba(p.view(), kBt709, whole));
    const struct {
        PixelRegion asked, got;
    } cases[] = {{{0, 0, 70, 12}, {0, 0, 70, 12}},
                 {{3, 1, 20, 7}, {2, 1, 20, 7}},
                 {{10, 5, 19, 6}, {10, 5, 19, 6}},
                 {{61, 9, 90, 40}, {60, 9, 70, 12}},
                 {{0, 11, 1, 12}, {0, 11, 1, 12}}};
    for (const auto& c : cases) {
        // The call rewrites the region to what it really converted, so it gets a copy and the
        // sizes below come from r. Asked for columns 3 to 20, it answers 2 to 20, which is 18
        // pixels a row.
        PixelRegion r = c.asked;
        std::vector<std::uint8_t> part;
        ASSERT_TRUE(yuv420_region_to_rgba(p.view(), kBt709, r, part)) << c.asked.x0 << "," << c.asked.y0;
        EXPECT_EQ(r, c.got);
        const std::size_t w = r.x1 - r.x0;
        ASSERT_EQ(part.size(), w * (r.y1 - r.y0) * 4);
        // The part is packed to its own width while the whole has 70 pixels a row: for the region
        // starting at (2, 1), the part's byte 0 is the whole's byte (70 + 2) * 4 = 288.
        for (std::uint32_t y = r.y0; y < r.y1; ++y)
            for (std::size_t b = 0; b < w * 4; ++b)
                ASSERT_EQ(part[(y - r.y0) * w * 4 + b], whole[(std::size_t{y} * 70 + r.x0) * 4 + b])
                    << "row " << y << " byte " << b << " of region from " << r.x0;
    }
    // The right and bottom edges are exclusive, so a region starting at column 70 of a 70-wide
    // picture has nothing left once clipped.
    PixelRegion outside{70, 0, 80, 4};
    std::vector<std::uint8_t> untouched{9};
    EXPECT_FALSE(yuv420_region_to_rgba(p.view(), kBt709, outside, untouched));
    EXPECT_EQ(untouched, std::vector<std::uint8_t>{9});
}

TEST(SceneFromPlanes, RefusesWhatItCannotReadAndLeavesTheOutput) {
    const Picture good = noise(16, 8, 0, 7);
    Picture odd = noise(15, 8, 1, 7);
    Picture short_chroma = good;
    // One byte missing from the last row of a single plane is enough for a refusal.
    short_chroma.v.resize(short_chroma.v.size() - 1);
    Picture narrow_stride = good;
    // The plane still holds enough bytes, 128 against 15 * 8 = 120, so it is the stride being less
    // than the width of 16 that has to be caught.
    narrow_stride.stride = 15;
    Picture empty = good;
    empty.height = 0;
    for (const auto* p : {&odd, &short_chroma, &narrow_stride, &empty}) {
        std::vector<std::uint8_t> rgba{1, 2, 3};
        EXPECT_FALSE(yuv420_to_rgba(p->view(), kBt709, rgba));
        EXPECT_EQ(rgba, (std::vector<std::uint8_t>{1, 2, 3}));
    }
}

}  // namespace
}  // namespace corvanta::compositor::voxel_luxe
