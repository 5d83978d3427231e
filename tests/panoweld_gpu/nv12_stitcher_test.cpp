// The GPU NV12 stitcher on the headless GL context, checked against the CPU reference.
#include "panoweld/nv12/nv12_stitcher.h"

#include <cmath>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "panoweld/rig/rig.h"
#include "panoweld/scene/scene.h"
#include "panoweld/stitch/stitch_cpu.h"
#include "panoweld_gpu/grey_scene.h"

namespace panoweld {
namespace {

using nv12::Nv12Stitcher;

// An NV12 destination in plain memory. The planes point into the two vectors, so an Output must
// outlive the stitch and its vectors must not be resized meanwhile.
struct Output {
    std::uint32_t w, h;
    std::size_t stride;
    std::vector<std::uint8_t> y, uv;
    nv12::Plane luma() { return {y.data(), y.size(), stride}; }
    nv12::Plane chroma() { return {uv.data(), uv.size(), stride}; }
    // Both planes share one stride, and chroma has half the rows: 2048 x 1080 gives 2211840 luma
    // bytes and 1105920 chroma bytes. A distinctive fill shows afterwards which bytes were never
    // written.
    Output(std::uint32_t w_, std::uint32_t h_, std::size_t stride_, std::uint8_t fill = 0)
        : w(w_), h(h_), stride(stride_), y(stride_ * h_, fill), uv(stride_ * h_ / 2, fill) {}
    std::uint8_t luma_at(std::uint32_t x, std::uint32_t yy) const { return y[yy * stride + x]; }
};

// A failed ASSERT here ends only this helper; the calling test is marked failed but runs on.
void upload(Nv12Stitcher& s, const scene::Nv12& frame, std::uint32_t L) {
    // Lens A at x = 0, lens B at x = L of the side-by-side picture.
    for (int lens = 0; lens < 2; ++lens) {
        ASSERT_TRUE(s.upload_luma(lens, frame.y.data() + lens * L, frame.width));
        // Interleaved chroma has one U and one V byte for two pixels across, so lens B starts L
        // bytes in here too, not L / 2.
        ASSERT_TRUE(s.upload_chroma(lens, frame.uv.data() + lens * L, frame.width));
    }
}

// Each row changes a single number of 2880, 1920, 1080, a set the next test creates successfully,
// so a refusal comes from that number alone.
TEST(Nv12Stitcher, RefusesSizesItCannotStitch) {
    struct Case {
        std::uint32_t L, W, H;
    } cases[] = {{2880, 1922, 1080}, {2880, 1920, 1081}, {2881, 1920, 1080},
                 {4098, 1920, 1080}, {2880, 8196, 1080}, {0, 1920, 1080}};
    for (const auto& c : cases) {
        auto s = Nv12Stitcher::create(c.L, c.W, c.H);
        ASSERT_FALSE(s);
        EXPECT_EQ(s.error().message, fmt::format("unsupported stitch size {}x{} from {}", c.W, c.H, c.L));
    }
    gpu::fail_display_for_tests(true);
    auto none = Nv12Stitcher::create(64, 64, 64);
    // Switched back before the assertions: ASSERT_FALSE returns on failure and would leave the
    // display failing for later tests.
    gpu::fail_display_for_tests(false);
    ASSERT_FALSE(none);
    // Matches the prefix only; the text after it is left open.
    EXPECT_EQ(none.error().message.rfind("no GPU adapter: ", 0), 0u);
}

TEST(Nv12Stitcher, WorkgroupsCoverBlocksOfFourByTwo) {
    auto s = Nv12Stitcher::create(2880, 1920, 1080);
    ASSERT_TRUE(s) << s.error().message;
    // 1920 x 1080 holds 480 x 540 blocks. At 8 x 8 blocks a group that is 480 / 8 = 60 across and
    // 540 / 8 = 67.5 down, rounded up to 68 so the last rows are covered.
    EXPECT_EQ((*s)->workgroups(), (std::array<std::uint32_t, 3>{60, 68, 1}));
    EXPECT_FALSE((*s)->renderer().empty());
}

TEST(Nv12Stitcher, VideoRangeBlackAndFullRangeMapping) {
    constexpr std::uint32_t L = 64, W = 64, H = 32;
    auto s = Nv12Stitcher::create(L, W, H);
    ASSERT_TRUE(s) << s.error().message;
    const auto rig = rig::Rig::build(scene::ideal_meta(L), {});
    auto params = rig.stitch_params(1, L, 0, false, {0, 0, 0, 60, 0});
    struct Case {
        std::uint8_t luma;
        bool full_range;
        // Full range maps as 16 + v * 219 / 255, so 128 gives 125.9, rounded to 126. Video-range
        // input passes unchanged, as 100 does.
        int want;
    } cases[] = {{0, true, 16}, {255, true, 235}, {128, true, 126}, {100, false, 100}};
    for (const auto& c : cases) {
        scene::Nv12 flat{2 * L, L, std::vector<std::uint8_t>(2 * L * L, c.luma), std::vector<std::uint8_t>(L * L, 128)};
        upload(**s, flat, L);
        Output out(W, H, W);
        ASSERT_TRUE((*s)->stitch_frame(params, c.full_range, out.luma(), out.chroma()));
        EXPECT_EQ(out.luma_at(W / 2, H / 2), c.want) << int(c.luma);
        // Chroma row H / 4 is the middle of H / 2 rows, and the even offset W / 2 lands on a U
        // byte.
        EXPECT_EQ(out.uv[(H / 4) * W + W / 2], 128);
    }

    // Lenses that see almost nothing: the rest is video-range black with neutral chroma.
    auto narrow_meta = scene::ideal_meta(L);
    // A focal length 50 times longer shrinks what each lens sees to a small spot, leaving the
    // corner of a 120 degree view uncovered.
    for (auto& l : narrow_meta.lenses) l.fx = l.fy = l.fx * 50;
    const auto narrow = rig::Rig::build(narrow_meta, {});
    Output out(W, H, W);
    ASSERT_TRUE((*s)->stitch_frame(narrow.stitch_params(1, L, 0, false, {0, 0, 0, 120, 0}), true, out.luma(), out.chroma()));
    // The last upload had luma 100, which would come out near 102 in this full-range call, so 16
    // is the black fill and not a lens read.
    EXPECT_EQ(out.luma_at(0, 0), 16);
    EXPECT_EQ(out.uv[0], 128);
    EXPECT_EQ(out.uv[1], 128);
}

TEST(Nv12Stitcher, WiderDestinationLinesKeepTheirTail) {
    constexpr std::uint32_t L = 64, W = 1920, H = 1080;
    auto s = Nv12Stitcher::create(L, W, H);
    ASSERT_TRUE(s) << s.error().message;
    const auto rig = rig::Rig::build(scene::ideal_meta(L), {});
    // Each line has 128 spare bytes after the 1920 of picture; copying whole strides would
    // overwrite them.
    Output out(W, H, 2048, 0xAB);
    ASSERT_TRUE((*s)->stitch_frame(rig.stitch_params(1, L, 0, false, {}), true, out.luma(), out.chroma()));
    for (std::uint32_t row : {0u, 539u, 1079u})
        for (std::size_t x = W; x < 2048; ++x) ASSERT_EQ(out.y[row * 2048 + x], 0xAB) << row << " " << x;
    // Chroma has 540 rows, so 539 is its last.
    for (std::size_t x = W; x < 2048; ++x) ASSERT_EQ(out.uv[539 * 2048 + x], 0xAB);
    // Shows that a picture was written at all; the tail checks alone would pass on an untouched
    // buffer.
    EXPECT_NE(out.y[0], 0xAB);
}

TEST(Nv12Stitcher, CancelledWaitLeavesTheDestinationUntouched) {
    constexpr std::uint32_t L = 512, W = 1920, H = 1080;
    auto s = Nv12Stitcher::create(L, W, H);
    ASSERT_TRUE(s) << s.error().message;
    const auto rig = rig::Rig::build(scene::ideal_meta(L), {});
    Output out(W, H, W, 0x5A);
    // The callback asks for cancellation every time it is called.
    auto st = (*s)->stitch_frame(rig.stitch_params(1, L, 0, false, {}), true, out.luma(), out.chroma(), [] { return true; });
    if (!st) {  // the GPU may finish before the first look at the flag
        EXPECT_EQ(st.error().message, "GPU poll: cancelled");
        EXPECT_EQ(out.y[0], 0x5A);
        // With the stride equal to W there is no padding, so this last byte belongs to the
        // picture.
        EXPECT_EQ(out.uv.back(), 0x5A);
    }
}

// The grey scene in full-range NV12 stitched at 1920 x 1080 against the CPU reference in video
// range, with the disc in the middle of the view where both put it.
TEST(Nv12Stitcher, MatchesTheCpuReference) {
    constexpr std::uint32_t W = 1920, H = 1080;
    const corvanta::testing::GreyScene scene;
    auto s = Nv12Stitcher::create(scene.L, W, H);
    ASSERT_TRUE(s) << s.error().message;
    upload(**s, scene.nv12, scene.L);

    struct Case {
        geom::View view;
        int disc_grey;  // grey of the disc nearest the middle of the view
        bool centred;
    } cases[] = {{{0, 0, 0, 90, 0}, 76, true},
                 {{90, 0, 0, 90, 0}, 150, true},
                 {{180, 0, 0, 90, 0}, 29, true},
                 // Off the middle and tilted: a mirrored or transposed picture moves the disc.
                 {{-15, 20, 10, 90, 0}, 76, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("yaw {} pitch {}", c.view.yaw, c.view.pitch));
        Output out(W, H, W);
        ASSERT_TRUE((*s)->stitch_frame(scene.params(c.view), true, out.luma(), out.chroma()));
        const auto cpu = scene.cpu(c.view, W, H);
        const corvanta::testing::PixelFn gpu_luma = [&](std::uint32_t x, std::uint32_t y) { return double(out.luma_at(x, y)); };
        const corvanta::testing::PixelFn cpu_luma = [&](std::uint32_t x, std::uint32_t y) {
            // The reference is full range and the stitcher writes video range, so it is mapped
            // first. One channel is enough for a grey scene.
            return corvanta::testing::video_level(cpu.at(x, y)[0]);
        };

        const auto agree = corvanta::testing::compare(scene, c.view, W, H, gpu_luma, cpu_luma);
        // Also guards the limits below: if every pixel were left out, compare would return zeros
        // and the mean would pass.
        EXPECT_GE(agree.compared, 0.99);  // the left-out edge band stays small
        EXPECT_LE(agree.mean, 1.0);
        EXPECT_GE(agree.within_two, 0.995);
        EXPECT_LE(agree.largest, 3.0);  // catches faults that stay on the disc edges

        // Grey 76 becomes 81.3, so the target is 81 and centroid takes levels 75 to 87.
        const double target = std::round(corvanta::testing::video_level(c.disc_grey));
        const auto g = corvanta::testing::centroid(W, H, gpu_luma, target);
        const auto r = corvanta::testing::centroid(
            W, H, [&](std::uint32_t x, std::uint32_t y) { return std::round(cpu_luma(x, y)); }, target);
        // With no matching pixels a centroid stays at 0, 0, and two empty ones would agree.
        ASSERT_GT(g.n, 100);
        EXPECT_NEAR(g.u, r.u, 1.0);
        EXPECT_NEAR(g.v, r.v, 1.0);
        if (c.centred) {
            EXPECT_NEAR(g.u, W / 2.0, 1.5);
            EXPECT_NEAR(g.v, H / 2.0, 1.5);
        } else {  // looking left of and above the disc
            // Checked against fixed positions, beyond 1060 across and 640 down, so a flip shared
            // with the reference would still fail.
            EXPECT_GT(g.u, W / 2.0 + 100);
            EXPECT_GT(g.v, H / 2.0 + 100);
        }
    }
}

}  // namespace
}  // namespace panoweld
