// The CPU stitcher of the preview's BGRA frames: the picture the preview's fragment shader draws,
// through the moving view's grid and the still view's exact map, with the same bytes from its
// vector and scalar code.
#include "panoweld/nv12/bgra_stitcher.h"

#include <cmath>
#include <cstring>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "panoweld/gpu/device.h"
#include "panoweld/nv12/cpu_stitcher.h"
#include "panoweld/nv12/video_uniforms.h"
#include "panoweld/rig/rig.h"
#include "panoweld/scene/scene.h"
#include "panoweld_gpu/video_host.h"

namespace panoweld {
namespace {

using corvanta::testing::kWholeTarget;
using corvanta::testing::VideoHost;
using nv12::BgraLens;
using nv12::CpuBgraStitcher;

// The coloured disc scene on two 512-pixel lenses side by side, as BGRA bytes.
struct DiscScene {
    static constexpr std::uint32_t L = 512;
    calib::RecordingMeta meta = scene::ideal_meta(L);
    stitch::RgbImage rgb = scene::render_side_by_side(meta, L, scene::disc_scene);
    rig::Rig rig = rig::Rig::build(meta, {});
    std::vector<std::uint8_t> bgra = [this] {
        std::vector<std::uint8_t> out(std::size_t(rgb.width) * rgb.height * 4, 255);
        for (std::size_t i = 0; i < std::size_t(rgb.width) * rgb.height; ++i)
            for (std::size_t c = 0; c < 3; ++c) out[i * 4 + c] = rgb.pixels[i * 3 + 2 - c];
        return out;
    }();
    std::array<BgraLens, 2> lenses() const {
        const std::size_t stride = std::size_t(rgb.width) * 4;
        return {BgraLens{bgra.data(), stride}, BgraLens{bgra.data() + std::size_t(L) * 4, stride}};
    }
    rig::StitchParams params(const geom::View& v) const { return rig.stitch_params(1, L, 0, false, v); }
};

struct Difference {
    double mean = 0;
    int largest = 0;
    double over_one = 0;  // share of the channel values off by more than 1
};
// Colour channels of BGRA rows against RGBA rows.
Difference difference(const std::vector<std::uint8_t>& bgra, const std::vector<std::uint8_t>& rgba) {
    Difference d;
    std::size_t over = 0;
    const std::size_t pixels = bgra.size() / 4;
    for (std::size_t i = 0; i < pixels; ++i)
        for (std::size_t c = 0; c < 3; ++c) {
            const int diff = std::abs(int(bgra[i * 4 + c]) - int(rgba[i * 4 + 2 - c]));
            d.mean += diff;
            d.largest = std::max(d.largest, diff);
            over += diff > 1;
        }
    d.mean /= 3.0 * double(pixels);
    d.over_one = double(over) / (3.0 * double(pixels));
    return d;
}

// Views into each lens, across both seams, pitched, rolled and with a curved lens; sizes that are
// not multiples of anything.
TEST(BgraStitcher, DrawsThePreviewShadersPictureMovingAndStill) {
    const DiscScene s;
    auto device = gpu::create_device();
    ASSERT_TRUE(device) << device.error().message;
    struct Size {
        std::uint32_t w, h;
    };
    for (const Size size : {Size{640, 360}, Size{333, 187}}) {
        auto host = VideoHost::create(s.rgb, size.w, size.h);
        ASSERT_TRUE(host);
        auto stitcher = CpuBgraStitcher::create(s.L, size.w, size.h);
        ASSERT_TRUE(stitcher) << stitcher.error().message;
        struct Case {
            const char* name;
            geom::View view;
        } cases[] = {
            {"ahead", {0, 0, 0, 90, 0}},
            {"across a seam", {90, 0, 0, 100, 0}},
            {"behind, narrow", {180, 5, 0, 40, 0}},
            {"pitched and rolled, curved lens", {-15, 20, 10, 90, 0.5}},
            {"across the other seam, rolled", {-90, -20, 30, 120, 0}},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(fmt::format("{} at {}x{}", c.name, size.w, size.h));
            const auto params = s.params(c.view);
            const auto want = host->draw(nv12::pack_video_uniforms(params, kWholeTarget, float(size.h) / float(size.w)));
            ASSERT_EQ(want.size(), std::size_t(size.w) * size.h * 4);
            // The first frame of a view goes through the grid, the second through its exact map:
            // that one is the shader's picture to the rounding; the grid's reads stray by up to
            // 0.15 lens pixels, which moves only the discs' hard edges.
            struct Pass {
                const char* name;
                double mean, over_one;
                int largest;
            };
            for (const Pass pass : {Pass{"moving", 0.05, 0.01, 24}, Pass{"still", 0.02, 0.0001, 2}}) {
                SCOPED_TRACE(pass.name);
                std::vector<std::uint8_t> got(want.size(), 7);
                (*stitcher)->stitch_frame(params, s.lenses(), {got.data(), std::size_t(size.w) * 4});
                const Difference d = difference(got, want);
                EXPECT_LE(d.mean, pass.mean);
                EXPECT_LE(d.over_one, pass.over_one);
                EXPECT_LE(d.largest, pass.largest);
                std::size_t opaque = 0;
                for (std::size_t i = 3; i < got.size(); i += 4) opaque += got[i] == 255;
                EXPECT_EQ(opaque, got.size() / 4);
            }
        }
        EXPECT_EQ((*stitcher)->grid_builds(), std::size(cases));
        EXPECT_EQ((*stitcher)->map_builds(), std::size(cases));
    }
}

TEST(BgraStitcher, VectorAndScalarCodeGiveTheSameBytes) {
    const DiscScene s;
    constexpr std::uint32_t W = 480, H = 270;
    const auto params = s.params({80, 10, 5, 110, 0.3});  // across a seam: two reads blended
    const auto map = nv12::StitchMap::exact(params, W, H);
    const auto grid = nv12::StitchGrid::build(params, W, H, nv12::grid_step_for(W), nv12::kGridTolerance);
    nv12::BgraScratch scratch;
    auto stitch = [&](bool with_map, bool vectors) {
        std::vector<std::uint8_t> out(std::size_t(W) * H * 4);
        if (with_map)
            nv12::stitch_bgra_with_map(map, s.lenses(), {out.data(), W * 4}, scratch, vectors);
        else
            nv12::stitch_bgra_with_grid(grid, s.lenses(), {out.data(), W * 4}, scratch, vectors);
        return out;
    };
    for (bool with_map : {true, false}) {
        SCOPED_TRACE(with_map ? "map" : "grid");
        EXPECT_TRUE(stitch(with_map, true) == stitch(with_map, false));
    }
}

TEST(BgraStitcher, OpaqueBlackWhereNoLensSeesAndRowsKeepToTheirStride) {
    const DiscScene s;
    constexpr std::uint32_t W = 64, H = 36;
    constexpr std::size_t kStride = W * 4 + 12;
    auto blind = s.params({0, 0, 0, 90, 0});
    blind.lens_a.b[3] = blind.lens_b.b[3] = 1.0f;  // each lens sees its axis alone
    auto stitcher = CpuBgraStitcher::create(s.L, W, H);
    ASSERT_TRUE(stitcher);
    std::vector<std::uint8_t> out(kStride * H, 7);
    (*stitcher)->stitch_frame(blind, s.lenses(), {out.data(), kStride});
    std::size_t black = 0, padding_kept = 0;
    for (std::size_t y = 0; y < H; ++y) {
        for (std::size_t x = 0; x < W; ++x) {
            const std::uint8_t* p = &out[y * kStride + x * 4];
            black += p[0] == 0 && p[1] == 0 && p[2] == 0 && p[3] == 255;
        }
        for (std::size_t b = W * 4; b < kStride; ++b) padding_kept += out[y * kStride + b] == 7;
    }
    EXPECT_EQ(black, std::size_t(W) * H);
    EXPECT_EQ(padding_kept, (kStride - W * 4) * H);
}

TEST(BgraStitcher, RefusesSizesItCannotStitch) {
    struct Case {
        std::uint32_t L, W, H;
        bool ok;
    } cases[] = {{512, 2, 2, true},       {512, 641, 359, true}, {1, 640, 360, false},
                 {4098, 640, 360, false}, {512, 1, 360, false},  {512, 640, 8193, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("{}x{} from {}", c.W, c.H, c.L));
        const auto made = CpuBgraStitcher::create(c.L, c.W, c.H);
        ASSERT_EQ(made.has_value(), c.ok);
        if (!c.ok) {
            EXPECT_EQ(made.error().message, fmt::format("unsupported stitch size {}x{} from {}", c.W, c.H, c.L));
        }
    }
}

}  // namespace
}  // namespace panoweld
