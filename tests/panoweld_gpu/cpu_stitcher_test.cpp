// The CPU NV12 stitcher and its map of lens reads: the grid map against the exact one, the
// stitched picture against the CPU reference and the GPU stitcher, range mapping and black.
#include "panoweld/nv12/cpu_stitcher.h"

#include <cmath>
#include <cstring>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "panoweld/nv12/stitcher_choice.h"
#include "panoweld/rig/rig.h"
#include "panoweld/scene/scene.h"
#include "panoweld_gpu/grey_scene.h"

namespace panoweld {
namespace {

using nv12::CpuNv12Stitcher;
using nv12::StitchMap;

struct Picture {
    std::uint32_t w, h;
    std::size_t stride;
    std::vector<std::uint8_t> y, uv;
    Picture(std::uint32_t w_, std::uint32_t h_, std::size_t stride_, std::uint8_t fill = 0)
        : w(w_), h(h_), stride(stride_), y(stride_ * h_, fill), uv(stride_ * h_ / 2, fill) {}
    nv12::Plane luma() { return {y.data(), y.size(), stride}; }
    nv12::Plane chroma() { return {uv.data(), uv.size(), stride}; }
    std::uint8_t luma_at(std::uint32_t x, std::uint32_t yy) const { return y[yy * stride + x]; }
};

// The two lenses of a side-by-side full-range NV12 picture.
std::array<nv12::LensPicture, 2> lenses_of(const scene::Nv12& f, std::uint32_t L) {
    std::array<nv12::LensPicture, 2> out;
    for (std::uint32_t lens = 0; lens < 2; ++lens)
        out[lens] = {f.y.data() + lens * L, f.width, f.uv.data() + lens * L, f.uv.data() + lens * L + 1, f.width, 2};
    return out;
}

rig::StitchParams with_rolling_shutter(rig::StitchParams p) {
    // A fast turn across the readout, as on a bumpy ride.
    p.lens_a.rs = {0.02f, -0.01f, 0.015f, 0.0f};
    p.lens_b.rs = {0.02f, -0.01f, 0.015f, 0.0f};
    p.lens_a.rs2 = p.lens_b.rs2 = {0.004f, 0.0f, 0.0f, 0.0f};
    return p;
}

// Views over the range the editor allows (a flat lens 30-150 degrees wide, a stereographic one to
// 330, pitch to +-89, any roll), looking into each lens, along both seams and onto the lens rims.
TEST(StitchMap, GridReadsStayWithinHalfAPixelOfTheExactOnes) {
    constexpr std::uint32_t L = 2880, W = 1920, H = 1080;
    auto meta = scene::ideal_meta(L);
    auto distorted = meta;
    for (auto& lens : distorted.lenses) {
        lens.k1 = -0.05;
        lens.k2 = 0.01;
        lens.p1 = 0.001;
        lens.angle2 = 1.5;
    }
    const auto ideal = rig::Rig::build(meta, {}), bent = rig::Rig::build(distorted, {});
    auto view = [&](geom::View v) { return ideal.stitch_params(1, L, 0, false, {v.yaw, v.pitch, v.roll, v.fov, v.k}); };
    struct Case {
        const char* name;
        rig::StitchParams params;
    } cases[] = {
        {"ahead", view({0, 0, 0, 100, 0})},
        {"narrow, into the other lens", view({180, 5, 0, 30, 0})},
        {"across the seam, tilted and rolled", view({90, -30, 10, 100, 0})},
        {"along the other seam, widest flat", view({-90, 45, -30, 150, 0})},
        {"straight up", view({30, 89, 0, 120, 0})},
        {"straight down, rolled", view({200, -89, 45, 150, 0})},
        {"rolled on its side across the seam", view({95, 0, 90, 90, 0})},
        {"wide stereographic", view({45, 20, 0, 160, 1})},
        {"half stereographic", view({-120, 10, 60, 200, 0.5})},
        {"little planet", view({0, -89, 0, 330, 1})},
        {"rolling shutter", with_rolling_shutter(ideal.stitch_params(1, L, 0, false, {80, 0, 0, 110, 0.3}))},
        {"distorted lenses", bent.stitch_params(1, L, 0, false, {95, 10, 0, 120, 0})},
        {"distorted lenses, rim of lens B", bent.stitch_params(1, L, 0, false, {-100, -60, 20, 150, 0})},
    };
    std::vector<nv12::Tap> fast(2 * W), slow(2 * W);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto exact = StitchMap::exact(c.params, W, H);
        const auto grid = nv12::StitchGrid::build(c.params, W, H, nv12::kGridStep, nv12::kGridTolerance);
        const auto e = nv12::compare_maps(StitchMap::from_grid(grid), exact);
        EXPECT_LT(e.max_px, 0.5);
        // The seam blend follows the exact angles within a step or two of 255.
        EXPECT_LE(e.max_weight_step, 2);
        // Only pixels at the very ends of the seam band or on a lens rim may read one lens more or less.
        EXPECT_LE(e.coverage_mismatches, W * H / 1000);
        // The scalar code makes the vector code's reads.
        for (std::uint32_t y = 0; y < H; y += 7) {
            grid.luma_row(y, fast.data(), fast.data() + W, true);
            grid.luma_row(y, slow.data(), slow.data() + W, false);
            ASSERT_EQ(std::memcmp(fast.data(), slow.data(), 2 * W * sizeof(nv12::Tap)), 0) << "luma row " << y;
            if (y >= H / 2) continue;
            grid.chroma_row(y, fast.data(), fast.data() + W / 2, true);
            grid.chroma_row(y, slow.data(), slow.data() + W / 2, false);
            ASSERT_EQ(std::memcmp(fast.data(), slow.data(), W * sizeof(nv12::Tap)), 0) << "chroma row " << y;
        }
    }
}

// A 4K picture's grid, its points as many more pixels apart as the picture is wider, reads as the
// 1080p grid does: within half a lens pixel of the exact reads, into the seam and onto the rims.
TEST(StitchMap, WiderPicturesGridReadsStayWithinHalfAPixelOfTheExactOnes) {
    constexpr std::uint32_t L = 2880, W = 3840, H = 2160;
    auto distorted = scene::ideal_meta(L);
    for (auto& lens : distorted.lenses) {
        lens.k1 = -0.05;
        lens.k2 = 0.01;
        lens.angle2 = 1.5;
    }
    const auto ideal = rig::Rig::build(scene::ideal_meta(L), {}), bent = rig::Rig::build(distorted, {});
    struct Case {
        const char* name;
        rig::StitchParams params;
    } cases[] = {
        {"across the seam, tilted and rolled", ideal.stitch_params(1, L, 0, false, {90, -30, 10, 100, 0})},
        {"widest flat, rolling shutter", with_rolling_shutter(ideal.stitch_params(1, L, 0, false, {-90, 45, -30, 150, 0}))},
        {"distorted lenses, rim of lens B", bent.stitch_params(1, L, 0, false, {-100, -60, 20, 150, 0})},
    };
    EXPECT_EQ(nv12::grid_step_for(W), 2 * nv12::kGridStep);
    EXPECT_EQ(nv12::grid_step_for(1920), nv12::kGridStep);
    EXPECT_EQ(nv12::grid_step_for(1280), nv12::kGridStep);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto grid = nv12::StitchGrid::build(c.params, W, H, nv12::grid_step_for(W), nv12::kGridTolerance);
        const auto e = nv12::compare_maps(StitchMap::from_grid(grid), StitchMap::exact(c.params, W, H));
        EXPECT_LT(e.max_px, 0.5);
        EXPECT_LE(e.max_weight_step, 2);
        EXPECT_LE(e.coverage_mismatches, W * H / 1000);
    }
}

TEST(CpuStitcher, MatchesTheCpuReference) {
    constexpr std::uint32_t W = 1920, H = 1080;
    const corvanta::testing::GreyScene scene;
    auto s = CpuNv12Stitcher::create(scene.L, W, H);
    ASSERT_TRUE(s) << s.error().message;
    const geom::View views[] = {{0, 0, 0, 90, 0}, {90, 0, 0, 90, 0}, {-15, 20, 10, 90, 0}, {100, -40, 0, 140, 0.5}};
    for (const auto& view : views) {
        SCOPED_TRACE(fmt::format("yaw {} pitch {}", view.yaw, view.pitch));
        Picture out(W, H, W);
        (*s)->stitch_frame(scene.params(view), true, lenses_of(scene.nv12, scene.L), out.luma(), out.chroma());
        const auto cpu = scene.cpu(view, W, H);
        const auto agree = corvanta::testing::compare(
            scene, view, W, H, [&](std::uint32_t x, std::uint32_t y) { return double(out.luma_at(x, y)); },
            [&](std::uint32_t x, std::uint32_t y) { return corvanta::testing::video_level(cpu.at(x, y)[0]); });
        EXPECT_GE(agree.compared, 0.99);
        EXPECT_LE(agree.mean, 1.0);
        EXPECT_GE(agree.within_two, 0.995);
        EXPECT_LE(agree.largest, 3.0);
        // A grey scene has neutral chroma everywhere.
        for (std::size_t i = 0; i < out.uv.size(); i += 997) ASSERT_NEAR(out.uv[i], 128, 1) << i;
    }
}

TEST(CpuStitcher, GridMapPictureMatchesTheExactMapPicture) {
    constexpr std::uint32_t L = 2880, W = 1920, H = 1080;
    const auto meta = scene::ideal_meta(L);
    const auto frame = scene::to_nv12(scene::render_side_by_side(meta, L, scene::disc_scene));
    const auto params = with_rolling_shutter(rig::Rig::build(meta, {}).stitch_params(1, L, 0, false, {85, -5, 0, 100, 0}));
    Picture fast(W, H, W), exact(W, H, W);
    nv12::StitchScratch scratch;
    const auto grid = nv12::StitchGrid::build(params, W, H, nv12::kGridStep, nv12::kGridTolerance);
    nv12::stitch_with_grid(grid, true, lenses_of(frame, L), fast.luma(), fast.chroma(), scratch);
    nv12::stitch_with_map(StitchMap::exact(params, W, H), true, lenses_of(frame, L), exact.luma(), exact.chroma(), scratch);
    // A read moved by under half a lens pixel changes a pixel only on the discs' edges.
    auto count_over = [](const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int limit) {
        std::size_t n = 0;
        for (std::size_t i = 0; i < a.size(); ++i) n += std::abs(int(a[i]) - int(b[i])) > limit ? 1 : 0;
        return n;
    };
    EXPECT_LE(count_over(fast.y, exact.y, 1), W * H / 1000);
    EXPECT_EQ(count_over(fast.y, exact.y, 8), 0u);
    EXPECT_LE(count_over(fast.uv, exact.uv, 1), W * H / 1000);

    // The scalar code gives the vector code's bytes, and the grid's reads held as a whole map give
    // the picture the grid gives row by row.
    Picture scalar(W, H, W), whole(W, H, W);
    nv12::stitch_with_grid(grid, true, lenses_of(frame, L), scalar.luma(), scalar.chroma(), scratch, false);
    EXPECT_EQ(count_over(fast.y, scalar.y, 0), 0u);
    EXPECT_EQ(count_over(fast.uv, scalar.uv, 0), 0u);
    nv12::stitch_with_map(StitchMap::from_grid(grid), true, lenses_of(frame, L), whole.luma(), whole.chroma(), scratch);
    EXPECT_EQ(count_over(fast.y, whole.y, 0), 0u);
    EXPECT_EQ(count_over(fast.uv, whole.uv, 0), 0u);
}

// A moving view's picture is the same whether its rows go straight from the grid to the bytes
// (the vector code, where one lens sees a run), through the scalar code, or through the grid's reads
// held as a whole map: views into one lens, the other, across the seam; a width whose cells do not
// hold whole groups of eight.
TEST(CpuStitcher, GridPictureIsTheSameByEveryPath) {
    constexpr std::uint32_t L = 1440;
    const auto meta = scene::ideal_meta(L);
    const auto frame = scene::to_nv12(scene::render_side_by_side(meta, L, scene::disc_scene));
    const auto rig = rig::Rig::build(meta, {});
    struct Case {
        const char* name;
        std::uint32_t w, h;
        geom::View view;
    } cases[] = {
        {"into lens A", 1280, 720, {10, 5, 0, 100, 0}},
        {"into lens B, rolled", 1280, 720, {175, -10, 20, 90, 0}},
        {"across the seam", 1280, 720, {90, 0, 0, 120, 0}},
        {"uneven cells", 1004, 562, {-20, 30, 0, 110, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto params = rig.stitch_params(1, L, 0, false, {c.view.yaw, c.view.pitch, c.view.roll, c.view.fov, c.view.k});
        const auto grid = nv12::StitchGrid::build(params, c.w, c.h, nv12::kGridStep, nv12::kGridTolerance);
        nv12::StitchScratch scratch;
        Picture fast(c.w, c.h, c.w), scalar(c.w, c.h, c.w), whole(c.w, c.h, c.w);
        nv12::stitch_with_grid(grid, true, lenses_of(frame, L), fast.luma(), fast.chroma(), scratch);
        nv12::stitch_with_grid(grid, true, lenses_of(frame, L), scalar.luma(), scalar.chroma(), scratch, false);
        nv12::stitch_with_map(StitchMap::from_grid(grid), true, lenses_of(frame, L), whole.luma(), whole.chroma(), scratch);
        EXPECT_TRUE(fast.y == scalar.y && fast.uv == scalar.uv) << "vector and scalar pictures differ";
        EXPECT_TRUE(fast.y == whole.y && fast.uv == whole.uv) << "the grid's picture differs from its map's";
    }
}

TEST(CpuStitcher, MatchesTheGpuStitcher) {
    constexpr std::uint32_t W = 1920, H = 1080;
    const corvanta::testing::GreyScene scene;
    auto gpu = nv12::Nv12Stitcher::create(scene.L, W, H);
    ASSERT_TRUE(gpu) << gpu.error().message;
    auto cpu = CpuNv12Stitcher::create(scene.L, W, H);
    ASSERT_TRUE(cpu);
    for (int lens = 0; lens < 2; ++lens) {
        ASSERT_TRUE((*gpu)->upload_luma(lens, scene.nv12.y.data() + lens * scene.L, scene.nv12.width));
        ASSERT_TRUE((*gpu)->upload_chroma(lens, scene.nv12.uv.data() + lens * scene.L, scene.nv12.width));
    }
    const geom::View view{60, 10, 0, 100, 0};
    Picture g(W, H, W), c(W, H, W);
    ASSERT_TRUE((*gpu)->stitch_frame(scene.params(view), true, g.luma(), g.chroma()));
    (*cpu)->stitch_frame(scene.params(view), true, lenses_of(scene.nv12, scene.L), c.luma(), c.chroma());
    const auto agree = corvanta::testing::compare(
        scene, view, W, H, [&](std::uint32_t x, std::uint32_t y) { return double(c.luma_at(x, y)); },
        [&](std::uint32_t x, std::uint32_t y) { return double(g.luma_at(x, y)); });
    EXPECT_LE(agree.mean, 0.5);
    EXPECT_GE(agree.within_one, 0.99);
}

TEST(CpuStitcher, RangeMappingAndBlack) {
    constexpr std::uint32_t L = 64, W = 64, H = 32;
    auto s = CpuNv12Stitcher::create(L, W, H);
    ASSERT_TRUE(s);
    const auto params = rig::Rig::build(scene::ideal_meta(L), {}).stitch_params(1, L, 0, false, {0, 0, 0, 60, 0});
    struct Case {
        std::uint8_t luma, chroma;
        bool full_range;
        int want_luma, want_chroma;
    } cases[] = {{0, 128, true, 16, 128}, {255, 255, true, 235, 240}, {128, 0, true, 126, 16}, {100, 60, false, 100, 60}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.luma));
        scene::Nv12 flat{2 * L, L, std::vector<std::uint8_t>(2 * L * L, c.luma), std::vector<std::uint8_t>(L * L, c.chroma)};
        Picture out(W, H, W);
        (*s)->stitch_frame(params, c.full_range, lenses_of(flat, L), out.luma(), out.chroma());
        EXPECT_EQ(out.luma_at(W / 2, H / 2), c.want_luma);
        EXPECT_EQ(out.uv[(H / 4) * W + W / 2], c.want_chroma);
    }

    // Lenses that see almost nothing: the rest is video-range black with neutral chroma.
    auto narrow_meta = scene::ideal_meta(L);
    for (auto& l : narrow_meta.lenses) l.fx = l.fy = l.fx * 50;
    const auto narrow = rig::Rig::build(narrow_meta, {}).stitch_params(1, L, 0, false, {0, 0, 0, 120, 0});
    scene::Nv12 white{2 * L, L, std::vector<std::uint8_t>(2 * L * L, 255), std::vector<std::uint8_t>(L * L, 200)};
    Picture out(W, H, W);
    (*s)->stitch_frame(narrow, true, lenses_of(white, L), out.luma(), out.chroma());
    EXPECT_EQ(out.luma_at(0, 0), 16);
    EXPECT_EQ(out.uv[0], 128);
    EXPECT_EQ(out.uv[1], 128);
}

// A read half a texel past a lens's edge or corner sees the edge texel repeated: it equals the
// read of the edge texel itself, in both lenses' luma and chroma, also in a scratch that held
// another picture.
TEST(CpuStitcher, ReadsPastTheLensEdgesSeeTheEdgeTexels) {
    constexpr std::uint32_t L = 64, C = L / 2;
    struct Lens {
        std::vector<std::uint8_t> y, u, v;
    };
    std::array<Lens, 2> planes;
    std::array<nv12::LensPicture, 2> lenses;
    for (std::uint32_t lens = 0; lens < 2; ++lens) {
        auto& p = planes[lens];
        for (std::uint32_t y = 0; y < L; ++y)
            for (std::uint32_t x = 0; x < L; ++x) p.y.push_back(std::uint8_t(40 + 2 * x + y + 30 * lens));
        for (std::uint32_t y = 0; y < C; ++y)
            for (std::uint32_t x = 0; x < C; ++x) {
                p.u.push_back(std::uint8_t(60 + 3 * x + 2 * y + 20 * lens));
                p.v.push_back(std::uint8_t(200 - 2 * x - 3 * y - 10 * lens));
            }
        lenses[lens] = {p.y.data(), L, p.u.data(), p.v.data(), C, 1};
    }
    // Padded positions (x0, y0) with fractions past them: each pair reads across the border, then
    // the edge texel beside it.
    struct Read {
        std::uint32_t x0, y0;
        std::uint8_t fx, fy;
    };
    auto pairs = [](std::uint32_t side) {
        const std::uint32_t m = side / 2 + 3;
        return std::vector<std::pair<Read, Read>>{
            {{0, m, 128, 0}, {1, m, 0, 0}},        // left
            {{side, m, 128, 0}, {side, m, 0, 0}},  // right
            {{m, 0, 0, 128}, {m, 1, 0, 0}},        // top
            {{m, side, 0, 128}, {m, side, 0, 0}},  // bottom
            {{0, 0, 128, 128}, {1, 1, 0, 0}},      // corners
            {{side, 0, 128, 128}, {side, 1, 0, 0}},
            {{0, side, 128, 128}, {1, side, 0, 0}},
            {{side, side, 128, 128}, {side, side, 0, 0}},
        };
    };
    auto tap = [](std::uint32_t side, std::uint8_t lens, const Read& r) {
        nv12::Tap t;
        t.offset = static_cast<std::uint32_t>(lens * nv12::padded_plane(side) + r.y0 * nv12::padded_pitch(side) + r.x0);
        t.fx = r.fx;
        t.fy = r.fy;
        t.lens = lens;
        return t;
    };
    // Each luma row reads lens A's pairs, then lens B's; chroma row 0 lens A's, row 1 lens B's.
    const auto luma_pairs = pairs(L), chroma_pairs = pairs(C);
    const std::uint32_t W = 4 * static_cast<std::uint32_t>(luma_pairs.size()), H = 4;
    StitchMap map;
    map.width = W;
    map.height = H;
    map.lens_size = L;
    map.second.assign(W * H, nv12::Tap{});
    map.chroma_second.assign(W / 2 * H / 2, nv12::Tap{});
    for (std::uint32_t row = 0; row < H; ++row)
        for (std::uint8_t lens = 0; lens < 2; ++lens)
            for (const auto& [past, edge] : luma_pairs) {
                map.first.push_back(tap(L, lens, past));
                map.first.push_back(tap(L, lens, edge));
            }
    for (std::uint8_t lens = 0; lens < 2; ++lens)
        for (const auto& [past, edge] : chroma_pairs) {
            map.chroma_first.push_back(tap(C, lens, past));
            map.chroma_first.push_back(tap(C, lens, edge));
        }
    // Every tile: 2 x 2 of luma, one of chroma.
    for (int lens = 0; lens < 2; ++lens) {
        map.luma_tiles[lens] = {0, 1, 2, 3};
        map.chroma_tiles[lens] = {0};
    }
    nv12::StitchScratch scratch;
    scratch.sharp.assign(2 * nv12::padded_plane(L) + 64, 0x3FFF);
    scratch.uv.assign(4 * nv12::padded_plane(C) + 64, 0xEE);
    for (const bool vectors : {true, false}) {
        SCOPED_TRACE(vectors ? "vectors" : "scalar");
        Picture out(W, H, W);
        nv12::stitch_with_map(map, false, lenses, out.luma(), out.chroma(), scratch, vectors);
        for (std::uint32_t y = 0; y < H; ++y)
            for (std::uint32_t x = 0; x < W; x += 2) EXPECT_EQ(out.luma_at(x, y), out.luma_at(x + 1, y)) << x << " " << y;
        for (std::uint32_t by = 0; by < H / 2; ++by)
            for (std::uint32_t b = 0; b < W / 2; b += 2) {
                const std::uint8_t* block = &out.uv[by * W + 2 * b];
                EXPECT_EQ(block[0], block[2]) << "U of block " << b << " " << by;
                EXPECT_EQ(block[1], block[3]) << "V of block " << b << " " << by;
            }
    }
}

TEST(CpuStitcher, AMovingViewGoesThroughItsGridAndAHeldOneThroughItsExactMap) {
    constexpr std::uint32_t L = 256, W = 320, H = 180;
    auto s = CpuNv12Stitcher::create(L, W, H);
    ASSERT_TRUE(s);
    const auto rig = rig::Rig::build(scene::ideal_meta(L), {});
    const auto frame = scene::to_nv12(scene::render_side_by_side(scene::ideal_meta(L), L, scene::disc_scene));
    Picture out(W, H, W);
    // A new view goes through a grid; one held for a second frame gets its exact map, kept while it
    // holds, and the picture from it equals the exact map's.
    for (double yaw : {0.0, 0.0, 0.0, 1.0, 2.0, 2.0, 2.0})
        (*s)->stitch_frame(rig.stitch_params(1, L, 0, false, {yaw, 0, 0, 90, 0}), true, lenses_of(frame, L), out.luma(),
                           out.chroma());
    EXPECT_EQ((*s)->grid_builds(), 3u);
    EXPECT_EQ((*s)->map_builds(), 2u);
    Picture exact(W, H, W);
    nv12::StitchScratch scratch;
    nv12::stitch_with_map(StitchMap::exact(rig.stitch_params(1, L, 0, false, {2.0, 0, 0, 90, 0}), W, H), true,
                          lenses_of(frame, L), exact.luma(), exact.chroma(), scratch);
    EXPECT_EQ(out.y, exact.y);
    EXPECT_EQ(out.uv, exact.uv);
}

TEST(CpuStitcher, WiderDestinationLinesKeepTheirTailAndSizesAreChecked) {
    constexpr std::uint32_t L = 64, W = 1920, H = 1080;
    auto s = CpuNv12Stitcher::create(L, W, H);
    ASSERT_TRUE(s);
    const auto meta = scene::ideal_meta(L);
    const auto frame = scene::to_nv12(scene::render_side_by_side(meta, L, scene::disc_scene));
    Picture out(W, H, 2048, 0xAB);
    (*s)->stitch_frame(rig::Rig::build(meta, {}).stitch_params(1, L, 0, false, {}), true, lenses_of(frame, L), out.luma(),
                       out.chroma());
    for (std::uint32_t row : {0u, 539u, 1079u})
        for (std::size_t x = W; x < 2048; ++x) ASSERT_EQ(out.y[row * 2048 + x], 0xAB) << row << " " << x;
    for (std::size_t x = W; x < 2048; ++x) ASSERT_EQ(out.uv[539 * 2048 + x], 0xAB);
    EXPECT_NE(out.y[0], 0xAB);

    struct Case {
        std::uint32_t L, W, H;
    } refused[] = {{2880, 1922, 1080}, {2880, 1920, 1081}, {2881, 1920, 1080}, {4098, 1920, 1080}, {0, 1920, 1080}};
    for (const auto& c : refused) {
        auto bad = CpuNv12Stitcher::create(c.L, c.W, c.H);
        ASSERT_FALSE(bad);
        EXPECT_EQ(bad.error().message, fmt::format("unsupported stitch size {}x{} from {}", c.W, c.H, c.L));
    }
}

TEST(StitcherChoice, IsMeasuredOnceAndKept) {
    const auto rig = rig::Rig::build(scene::ideal_meta(128), {});
    int trials = 0;
    auto params = [&](int i) {
        ++trials;
        return rig.stitch_params(1, 128, 0, false, {double(i), 0, 0, 90, 0});
    };
    const auto first = nv12::choose_stitcher(128, 160, 90, params);
    EXPECT_GT(first.cpu_ms, 0);
    EXPECT_GT(first.gpu_ms, 0);  // the test machine has a GL device (llvmpipe at least)
    EXPECT_EQ(first.kind, first.gpu_ms < first.cpu_ms ? nv12::StitcherKind::Gpu : nv12::StitcherKind::Cpu);
    const int measured = trials;
    const auto again = nv12::choose_stitcher(256, 320, 180, params);
    EXPECT_EQ(trials, measured);
    EXPECT_EQ(again.kind, first.kind);
}

}  // namespace
}  // namespace panoweld
