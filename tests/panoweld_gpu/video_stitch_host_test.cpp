// The preview's fragment-shader host of the shared stitch core, drawn on the headless GL context:
// the same picture as the NV12 compute stitcher and the CPU reference.
#include <algorithm>
#include <cstdlib>
#include <epoxy/gl.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <string>

#include "gpu/resources.h"
#include "panoweld/gpu/device.h"
#include "panoweld/nv12/nv12_stitcher.h"
#include "panoweld/nv12/shader_texts.h"
#include "panoweld/nv12/video_uniforms.h"
#include "panoweld_gpu/grey_scene.h"
#include "panoweld_gpu/video_host.h"

namespace panoweld {
namespace {

using corvanta::testing::GreyScene;
using corvanta::testing::PixelFn;
using corvanta::testing::kWholeTarget;
using corvanta::testing::VideoHost;

TEST(VideoStitchHost, SameViewAsTheComputeStitcherAndTheCpuReference) {
    constexpr std::uint32_t W = 1920, H = 1080;
    const GreyScene scene;
    // The compute stitcher's context is current from here on; the host's objects live in it.
    auto nv12 = nv12::Nv12Stitcher::create(scene.L, W, H);
    ASSERT_TRUE(nv12) << nv12.error().message;
    for (int lens = 0; lens < 2; ++lens) {
        ASSERT_TRUE((*nv12)->upload_luma(lens, scene.nv12.y.data() + lens * scene.L, scene.nv12.width));
        ASSERT_TRUE((*nv12)->upload_chroma(lens, scene.nv12.uv.data() + lens * scene.L, scene.nv12.width));
    }
    auto host = VideoHost::create(scene.rgb, W, H);
    ASSERT_TRUE(host);

    struct Case {
        geom::View view;
        int disc_grey;
    } cases[] = {{{0, 0, 0, 90, 0}, 76}, {{90, 0, 0, 90, 0}, 150}, {{180, 0, 0, 90, 0}, 29}, {{-15, 20, 10, 90, 0.5}, 76}};
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("yaw {} pitch {} k {}", c.view.yaw, c.view.pitch, c.view.k));
        const auto params = scene.params(c.view);
        const auto frag = host->draw(nv12::pack_video_uniforms(params, kWholeTarget, float(H) / float(W)));
        ASSERT_EQ(frag.size(), std::size_t(W) * H * 4);
        std::vector<std::uint8_t> y(std::size_t(W) * H), uv(std::size_t(W) * H / 2);
        ASSERT_TRUE((*nv12)->stitch_frame(params, true, {y.data(), y.size(), W}, {uv.data(), uv.size(), W}));
        const auto cpu = scene.cpu(c.view, W, H);

        std::size_t coloured = 0;  // sharpening changes brightness only: grey stays grey
        for (std::size_t i = 0; i < frag.size(); i += 4) coloured += frag[i] != frag[i + 1] || frag[i] != frag[i + 2];
        EXPECT_EQ(coloured, 0u);
        const PixelFn frag_grey = [&](std::uint32_t x, std::uint32_t yy) { return double(frag[(std::size_t(yy) * W + x) * 4]); };
        const PixelFn cpu_grey = [&](std::uint32_t x, std::uint32_t yy) { return double(cpu.at(x, yy)[0]); };
        const PixelFn frag_video = [&](std::uint32_t x, std::uint32_t yy) {
            return corvanta::testing::video_level(frag_grey(x, yy));
        };
        const PixelFn nv12_luma = [&](std::uint32_t x, std::uint32_t yy) { return double(y[std::size_t(yy) * W + x]); };

        const auto to_cpu = corvanta::testing::compare(scene, c.view, W, H, frag_grey, cpu_grey);
        EXPECT_GE(to_cpu.compared, 0.99);
        EXPECT_LE(to_cpu.mean, 1.0);
        EXPECT_GE(to_cpu.within_two, 0.995);
        EXPECT_LE(to_cpu.largest, 3.0);  // catches faults that stay on the disc edges
        // Same core, same texels: only the last rounding (full range here, video range there) differs.
        const auto to_nv12 = corvanta::testing::compare(scene, c.view, W, H, frag_video, nv12_luma);
        EXPECT_LE(to_nv12.mean, 0.5);
        EXPECT_GE(to_nv12.within_one, 0.999);
        EXPECT_LE(to_nv12.largest, 2.0);

        const auto f = corvanta::testing::centroid(W, H, frag_grey, c.disc_grey);
        const auto r = corvanta::testing::centroid(W, H, cpu_grey, c.disc_grey);
        ASSERT_GT(f.n, 100);
        EXPECT_NEAR(f.u, r.u, 1.0);
        EXPECT_NEAR(f.v, r.v, 1.0);
    }
}

// Colours: every channel of the coloured scene follows the CPU reference (sharpening by luma, the
// preview's BGRA frame read in the right order); a plain clip's frame is shown unchanged.
TEST(VideoStitchHost, ColoursAndThePlainPicture) {
    constexpr std::uint32_t L = 512, W = 640, H = 360;
    const auto meta = scene::ideal_meta(L);
    const auto rgb = scene::render_side_by_side(meta, L, scene::disc_scene);
    const auto lenses = lens::LensModel::from_calibration(meta, true, L, 0);
    const auto rig = rig::Rig::build(meta, {});
    auto device = gpu::create_device();
    ASSERT_TRUE(device) << device.error().message;

    auto host = VideoHost::create(rgb, W, H);
    ASSERT_TRUE(host);
    for (const geom::View view : {geom::View{-15, 20, 10, 90, 0}, geom::View{90, 0, 0, 90, 0}}) {
        SCOPED_TRACE(view.yaw);
        const auto frag =
            host->draw(nv12::pack_video_uniforms(rig.stitch_params(1, L, 0, false, view), kWholeTarget, float(H) / float(W)));
        ASSERT_EQ(frag.size(), std::size_t(W) * H * 4);
        const stitch::LensView a{lenses[0].second, rgb}, b{lenses[1].second, rgb};
        const auto cpu = stitch::stitch_cpu(a, b, geom::Mat3::identity(), view, W, H);
        int largest = 0;
        double sum = 0;
        for (std::size_t i = 0; i < std::size_t(W) * H; ++i)
            for (std::size_t ch = 0; ch < 3; ++ch) {
                const int d = std::abs(int(frag[i * 4 + ch]) - int(cpu.pixels[i * 3 + ch]));
                largest = std::max(largest, d);
                sum += d;
            }
        EXPECT_LE(sum / (3.0 * W * H), 0.1);
        EXPECT_LE(largest, 3);
    }

    // Plain: the quad over a target of the frame's own size gives the frame back.
    auto plain = VideoHost::create(rgb, rgb.width, rgb.height);
    ASSERT_TRUE(plain);
    const auto shown = plain->draw(nv12::pack_video_uniforms(std::nullopt, kWholeTarget, 0.5f));
    ASSERT_EQ(shown.size(), std::size_t(rgb.width) * rgb.height * 4);
    std::size_t differ = 0;
    for (std::size_t i = 0; i < std::size_t(rgb.width) * rgb.height; ++i)
        for (std::size_t ch = 0; ch < 3; ++ch) differ += shown[i * 4 + ch] != rgb.pixels[i * 3 + ch];
    EXPECT_EQ(differ, 0u);
}

struct ColourCentroid {
    double u = 0, v = 0, n = 0;
};
// Pixels near `colour` (RGBA rows).
ColourCentroid colour_centroid(const std::vector<std::uint8_t>& rgba, std::uint32_t w, const scene::Rgb& colour) {
    ColourCentroid c;
    for (std::size_t i = 0; i < rgba.size() / 4; ++i) {
        int d = 0;
        for (std::size_t ch = 0; ch < 3; ++ch) d += std::abs(int(rgba[i * 4 + ch]) - int(colour[ch]));
        if (d > 60) continue;
        c.u += double(i % w) + 0.5;
        c.v += double(i / w) + 0.5;
        c.n += 1;
    }
    if (c.n > 0) {
        c.u /= c.n;
        c.v /= c.n;
    }
    return c;
}

// The same core with the view's rays swapped for the equirectangular ones puts every disc where
// the CPU's equirectangular picture has it.
TEST(VideoStitchHost, EquirectangularHostPutsTheDiscsInPlace) {
    constexpr std::uint32_t L = 1024, W = 1024, H = 512;
    const auto meta = scene::ideal_meta(L);
    const auto rgb = scene::render_side_by_side(meta, L, scene::disc_scene);
    const auto lenses = lens::LensModel::from_calibration(meta, true, L, 0);
    const auto rig = rig::Rig::build(meta, {});
    auto device = gpu::create_device();
    ASSERT_TRUE(device) << device.error().message;

    std::string host_text(nv12::video_stitch_host());
    const std::string view_ray = "perspective_dir(uv.x, uv.y * aspect, 1.0, aspect, uniforms.out1.w, uniforms.mode.y)";
    const auto at = host_text.find(view_ray);
    ASSERT_NE(at, std::string::npos);
    host_text.replace(at, view_ray.size(), "equirect_dir(uv.x, uv.y, 1.0, 1.0)");
    auto host = VideoHost::create(rgb, W, H, host_text);
    ASSERT_TRUE(host);
    auto params = rig.stitch_params(1, L, 0, false, {});
    params.c0 = {1, 0, 0, params.c0[3]};  // rig directions as they are
    params.c1 = {0, 1, 0, params.c1[3]};
    params.c2 = {0, 0, 1, params.c2[3]};
    const auto gpu_pic = host->draw(nv12::pack_video_uniforms(params, kWholeTarget, float(H) / float(W)));
    ASSERT_EQ(gpu_pic.size(), std::size_t(W) * H * 4);

    const stitch::LensView a{lenses[0].second, rgb}, b{lenses[1].second, rgb};
    const auto cpu = stitch::stitch_rays(a, b, W, H, [](double u, double v) { return geom::equirect_dir(u, v, W, H); });
    std::vector<std::uint8_t> cpu_pic(std::size_t(W) * H * 4, 255);
    for (std::size_t i = 0; i < std::size_t(W) * H; ++i) std::copy_n(&cpu.pixels[i * 3], 3, &cpu_pic[i * 4]);

    struct Disc {
        scene::Rgb colour;
        double u, v;  // where it belongs; v < 0: in the top 10 rows
    } discs[] = {{{255, 0, 0}, 512, 256}, {{0, 255, 0}, 768, 256}, {{255, 255, 0}, 256, 256}, {{255, 255, 255}, 512, -1}};
    for (const auto& d : discs) {
        SCOPED_TRACE(fmt::format("{} {} {}", d.colour[0], d.colour[1], d.colour[2]));
        const auto g = colour_centroid(gpu_pic, W, d.colour);
        const auto c = colour_centroid(cpu_pic, W, d.colour);
        ASSERT_GT(g.n, 100);
        EXPECT_NEAR(g.u, c.u, 1.0);
        EXPECT_NEAR(g.v, c.v, 1.0);
        if (d.v < 0) {
            EXPECT_LT(g.v, 10);
        } else {
            EXPECT_NEAR(g.u, d.u, 1.5);
            EXPECT_NEAR(g.v, d.v, 1.5);
        }
    }
    // Blue straddles the wrap-around: all of it within reach of the left and right edges.
    std::size_t blue = 0, blue_inside = 0;
    for (std::size_t i = 0; i < std::size_t(W) * H; ++i) {
        const std::uint8_t* p = &gpu_pic[i * 4];
        if (p[2] < 200 || p[0] > 60 || p[1] > 60) continue;
        ++blue;
        const auto x = i % W;
        blue_inside += x >= 20 && x < W - 20;
    }
    EXPECT_GT(blue, 100u);
    EXPECT_EQ(blue_inside, 0u);
}

}  // namespace
}  // namespace panoweld
