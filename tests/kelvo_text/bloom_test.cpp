/*
 * Checks the bloom at three levels: the plan of passes and radii, the pixels of a full encode, and
 * the redrawing of just a part after a change. Image and blur_reference repeat the blur on the CPU
 * to give expected values, while KelvoBloom uploads images and runs encodes on the GPU. run makes
 * a new bloom for each call, so its output owes nothing to earlier encodes and serves as the
 * reference for the partial ones. Tests that switch the clip convention put the GL default back at
 * their end.
 */
#include "kelvo/text_gl/bloom.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "common/headless_gl_test.h"
#include "gpu/context.h"

namespace kelvo::text {
namespace {

namespace gpu = corvanta::gpu;

TEST(KelvoBloomPlan, PassCountsRadiiAndWhereTheGlowEnds) {
    struct Case {
        float stretch;
        int passes;
        float h_radius;
        bool glow_in_a;
    };
    // The expected pass count is the stretch squared and rounded up, from 1 to at most 6: 1.5
    // gives 2.25, so 3, and 3.0 gives 9, held at 6. Repeated blurs add up by the square root of
    // their count, so each pass takes stretch * radius / sqrt(passes): for 1.8 that is 3.6, and
    // four passes make 2 * 3.6 = 7.2 = 1.8 * 4. An even count leaves the glow in blur_a. Stretches
    // below 1 and NaN count as 1.
    const Case cases[] = {
        {0.5f, 1, 4.0f, false},
        {1.0f, 1, 4.0f, false},
        {1.3f, 2, 1.3f * 4.0f / std::sqrt(2.0f), true},
        {1.5f, 3, 1.5f * 4.0f / std::sqrt(3.0f), false},
        {1.8f, 4, 1.8f * 4.0f / 2.0f, true},
        {3.0f, 6, 3.0f * 4.0f / std::sqrt(6.0f), true},
        {NAN, 1, 4.0f, false},
    };
    for (const auto& c : cases) {
        BloomParams p;
        p.radius_px = 4.0f;
        p.horizontal_stretch = c.stretch;
        const auto plan = plan_bloom(200, 100, p);
        EXPECT_EQ(plan.horizontal_passes, c.passes) << c.stretch;
        EXPECT_NEAR(plan.h_radius, c.h_radius, 1e-5f) << c.stretch;
        EXPECT_EQ(plan.glow_in_blur_a, c.glow_in_a) << c.stretch;
        EXPECT_FLOAT_EQ(plan.h_step[0], 1.0f / 200);
        EXPECT_EQ(plan.h_step[1], 0.0f);
        EXPECT_FLOAT_EQ(plan.v_step[1], 1.0f / 100);
        // The stretch widens the glow sideways and leaves the vertical radius as asked.
        EXPECT_EQ(plan.v_radius, 4.0f);
    }
    BloomParams off;
    // A disabled bloom shows in the plan as zero intensity.
    off.enabled = false;
    EXPECT_EQ(plan_bloom(0, 0, off).intensity, 0.0f);
    EXPECT_EQ(plan_bloom(0, 0, off).h_step[0], 1.0f);  // a 0 x 0 size steps whole texels
}

// Bilinear, clamp-to-edge sampling of an RGBA image at a normalised coordinate, as the GPU does.
struct Image {
    int w, h;
    std::vector<float> px;  // rgba
    float at(int x, int y, int c) const {
        x = std::clamp(x, 0, w - 1), y = std::clamp(y, 0, h - 1);
        return px[(y * w + x) * 4 + c];
    }
    // Texel centres sit at half coordinates, hence the 0.5 taken off. With w = 4 and u = 0.5, x is
    // 1.5, so texels 1 and 2 weigh the same. At u = 0, x is -0.5: floor gives -1 with fx = 0.5,
    // and at() clamps -1 to the edge texel. A plain cast would give 0 and a negative weight.
    float sample(float u, float v, int c) const {
        const float x = u * w - 0.5f, y = v * h - 0.5f;
        const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
        const float fx = x - x0, fy = y - y0;
        return (at(x0, y0, c) * (1 - fx) + at(x0 + 1, y0, c) * fx) * (1 - fy) +
               (at(x0, y0 + 1, c) * (1 - fx) + at(x0 + 1, y0 + 1, c) * fx) * fy;
    }
};

// One blur pass along (sx, sy), given in normalised coordinates. Five bilinear fetches stand for
// nine taps, since an offset such as 1.3846 blends texels 1 and 2 at a step of one texel. The
// weights add up to 1, so a flat area keeps its value. The result goes to a separate image because
// later pixels still read the unblurred neighbours.
Image blur_reference(const Image& src, float sx, float sy) {
    Image out{src.w, src.h, std::vector<float>(src.px.size())};
    for (int y = 0; y < src.h; ++y) {
        for (int x = 0; x < src.w; ++x) {
            const float u = (x + 0.5f) / src.w, v = (y + 0.5f) / src.h;
            for (int c = 0; c < 4; ++c) {
                auto s = [&](float k) { return src.sample(u + k * sx, v + k * sy, c); };
                const float value = 0.2270270270f * s(0) + 0.3162162162f * (s(1.3846153846f) + s(-1.3846153846f)) +
                                    0.0702702703f * (s(3.2307692308f) + s(-3.2307692308f));
                // Rounding after each pass matters with several passes, because the GPU's Rgba8
                // textures lose the same precision in between.
                out.px[(y * src.w + x) * 4 + c] = std::round(std::clamp(value, 0.0f, 1.0f) * 255) / 255;  // 8-bit store
            }
        }
    }
    return out;
}

class KelvoBloom : public corvanta::testing::HeadlessGlTest {
protected:
    static gpu::Texture upload(const Image& img) {
        auto t = gpu::Texture::create_2d(img.w, img.h, gpu::TextureFormat::Rgba8, "test::source");
        std::vector<std::uint8_t> bytes(img.px.size());
        // Rounding to nearest, not truncating, brings a value stored as k / 255 back to exactly k.
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(std::lround(img.px[i] * 255));
        EXPECT_TRUE(t->upload(bytes));
        return std::move(*t);
    }

    std::vector<std::uint8_t> run(const gpu::Texture& source, const BloomParams& params) {
        // The bloom and the output take the source's size, so pixels match one to one.
        auto bloom = LiquidTextBloom::create(gpu::TextureFormat::Rgba8, source.width(), source.height());
        EXPECT_TRUE(bloom) << bloom.error().message;
        auto out = gpu::Texture::create_2d(source.width(), source.height(), gpu::TextureFormat::Rgba8, "test::out");
        auto fb = gpu::Framebuffer::create(*out);
        auto st = bloom->encode(source, *fb, params);
        EXPECT_TRUE(st) << st.error().message;
        return gpu::read_texture(*out).value();
    }
};

// A pattern of 6 x 5 blocks, inked along diagonals, over a background that differs by channel, row
// and column, so swapped channels or shifted pixels show up.
Image test_image(int w, int h) {
    Image img{w, h, std::vector<float>(w * h * 4, 0.0f)};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float* p = &img.px[(y * w + x) * 4];
            // The pixel (12, 5) is in block 2, 1, and 2 + 1 divides by 3, so it is ink; (6, 5)
            // gives 1 + 1 and is not.
            const bool ink = (x / 6 + y / 5) % 3 == 0;
            p[0] = ink ? 1.0f : (x % 7) / 7.0f * 0.5f;
            p[1] = ink ? 0.6f : 0.0f;
            p[2] = (y % 4) / 4.0f;
            p[3] = ink ? 1.0f : 0.25f;
        }
    }
    // Values are snapped to 8-bit levels so that the CPU reference starts from exactly what the
    // GPU texture holds.
    for (auto& v : img.px) v = std::round(v * 255) / 255;
    return img;
}

TEST_F(KelvoBloom, MatchesTheCpuTapsWithinOneLevel) {
    const Image src = test_image(64, 32);
    BloomParams p;
    p.radius_px = 1.5f;
    p.horizontal_stretch = 1.3f;  // two horizontal passes: the glow ends in blur_a
    p.glow_intensity = 0.8f;
    p.glow_tint[0] = 1.0f, p.glow_tint[1] = 0.5f, p.glow_tint[2] = 0.25f;
    const auto plan = plan_bloom(64, 32, p);
    Image glow = src;
    // The order has to match the GPU's, with the horizontal passes first, because each pass rounds
    // its result.
    for (int i = 0; i < plan.horizontal_passes; ++i) glow = blur_reference(glow, plan.h_step[0] * plan.h_radius, 0);
    glow = blur_reference(glow, 0, plan.v_step[1] * plan.v_radius);

    const auto got = run(upload(src), p);
    int worst = 0;
    for (int i = 0; i < 64 * 32; ++i) {
        const float sa = src.px[i * 4 + 3];
        for (int c = 0; c < 4; ++c) {
            // The tint applies to colour alone; the glow's alpha is scaled just by the intensity.
            const float g = glow.px[i * 4 + c] * (c < 3 ? plan.tint[c] : 1.0f) * plan.intensity;
            // The glow goes behind the source: where the source alpha is 1 it adds nothing, and at
            // 0.25 three quarters of it come through.
            const float expected = g * (1 - sa) + src.px[i * 4 + c];
            const int diff =
                std::abs(static_cast<int>(got[i * 4 + c]) - static_cast<int>(std::lround(std::min(expected, 1.0f) * 255)));
            worst = std::max(worst, diff);
        }
    }
    // One level of 255 is allowed for differences in filtering and rounding between GPU and CPU.
    EXPECT_LE(worst, 1);
}

TEST_F(KelvoBloom, DisabledBloomCopiesTheSourceExactly) {
    const Image src = test_image(64, 32);
    const auto source = upload(src);
    const auto expected = gpu::read_texture(source).value();
    for (const bool enabled : {false, true}) {
        BloomParams p;
        p.enabled = enabled;
        // Each round turns the glow off in one way alone: first by the flag with intensity at 1,
        // then by zero intensity with the flag set.
        p.glow_intensity = enabled ? 0.0f : 1.0f;
        EXPECT_EQ(run(source, p), expected) << enabled;
    }
}

TEST_F(KelvoBloom, ADotGivesASymmetricHalo) {
    // An odd size gives the dot a true centre at (15, 15), with 15 texels on each side to compare.
    Image dot{31, 31, std::vector<float>(31 * 31 * 4, 0.0f)};
    for (int c = 0; c < 4; ++c) dot.px[(15 * 31 + 15) * 4 + c] = 1.0f;
    BloomParams p;
    p.radius_px = 2.0f;
    const auto got = run(upload(dot), p);
    auto a = [&](int x, int y) { return static_cast<int>(got[(y * 31 + x) * 4 + 3]); };
    // The dot is opaque, so its own glow cannot change it.
    EXPECT_EQ(a(15, 15), 255);
    EXPECT_GT(a(13, 15), 0);  // the taps of radius 2 land about 2.8 texels out
    for (int d = 1; d < 12; ++d) {
        EXPECT_NEAR(a(15 + d, 15), a(15 - d, 15), 1) << d;
        EXPECT_NEAR(a(15, 15 + d), a(15, 15 - d), 1) << d;
        EXPECT_NEAR(a(15 + d, 15), a(15, 15 + d), 1) << d;  // same radius both ways without stretch
    }
    // The farthest tap lands 3.23 * 2, about 6.5 texels out, well short of the corner.
    EXPECT_EQ(a(0, 0), 0);
}

// A source changed inside a box and bloomed again only where the change reaches gives the same
// bytes as blooming it whole; the pixels left alone are those the change cannot reach.
TEST_F(KelvoBloom, BloomingOnlyWhereTheSourceChangedGivesTheWholeBloom) {
    constexpr int W = 160, H = 72;
    struct Case {
        const char* name;
        float stretch, radius;
        PixelBox changed;
        bool same_params = true;  // false: the second encode asks another radius, so it draws whole
    };
    const Case cases[] = {
        {"inside, four horizontal passes", 1.8f, 2.0f, {60, 20, 76, 40}},
        {"at the left and top edges", 1.8f, 2.0f, {0, 0, 20, 10}},
        {"at the right and bottom edges", 1.3f, 1.5f, {140, 60, 160, 72}},
        {"one pass each way", 1.0f, 3.0f, {70, 30, 74, 34}},
        {"nothing changed", 1.8f, 2.0f, {}},
        {"other parameters", 1.8f, 2.0f, {60, 20, 76, 40}, false},
    };
    const Image before = test_image(W, H);
    // As the looks draw: row 0 at the top.
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    for (const auto& c : cases) {
        // The box is half open, x1 and y1 excluded, and its pixels become opaque with a colour
        // that varies by column. An empty box leaves both images the same.
        Image after = before;
        for (std::uint32_t y = c.changed.y0; y < c.changed.y1; ++y)
            for (std::uint32_t x = c.changed.x0; x < c.changed.x1; ++x)
                for (int k = 0; k < 4; ++k) after.px[(y * W + x) * 4 + k] = k == 3 ? 1.0f : 0.5f + 0.25f * (k == int(x % 3));
        BloomParams p;
        p.radius_px = c.radius;
        p.horizontal_stretch = c.stretch;
        p.glow_intensity = 0.7f;
        BloomParams second = p;
        if (!c.same_params) second.radius_px += 1.0f;
        // The reference for the second encode: the changed source, drawn whole by a bloom with no
        // past.
        const auto whole = run(upload(after), second);

        auto bloom = LiquidTextBloom::create(gpu::TextureFormat::Rgba8, W, H);
        ASSERT_TRUE(bloom);
        auto out = gpu::Texture::create_2d(W, H, gpu::TextureFormat::Rgba8, "test::out");
        auto fb = gpu::Framebuffer::create(*out);
        ASSERT_TRUE(bloom->encode(upload(before), *fb, p));
        // An empty last_drawn means that the whole output was drawn, as it must be the first time.
        EXPECT_FALSE(bloom->last_drawn()) << c.name;
        const auto drawn_before = gpu::read_texture(*out).value();
        // This draws into the same framebuffer, so pixels beyond the reach are still those of the
        // first encode and the comparison below covers them too.
        ASSERT_TRUE(bloom->encode(upload(after), *fb, second, c.changed));
        EXPECT_EQ(gpu::read_texture(*out).value(), whole) << c.name;
        // Another radius changes the glow everywhere, so the earlier output cannot be kept and the
        // box is ignored.
        if (!c.same_params) {
            EXPECT_FALSE(bloom->last_drawn()) << c.name;
            continue;
        }
        ASSERT_TRUE(bloom->last_drawn()) << c.name;
        const PixelBox reach = *bloom->last_drawn();
        EXPECT_EQ(reach, bloom_reach(c.changed, W, H, p)) << c.name;
        if (c.changed.empty()) {
            EXPECT_TRUE(reach.empty()) << c.name;
            continue;
        }
        // Without this, a reach covering the full image would pass the other checks while saving
        // no work.
        EXPECT_LT((reach.x1 - reach.x0) * (reach.y1 - reach.y0), static_cast<std::uint32_t>(W * H)) << c.name;
        // Beyond the reach the whole bloom of the new source equals the old one's.
        int outside_changed = 0;
        for (std::uint32_t y = 0; y < static_cast<std::uint32_t>(H); ++y)
            for (std::uint32_t x = 0; x < static_cast<std::uint32_t>(W); ++x) {
                const bool in = x >= reach.x0 && x < reach.x1 && y >= reach.y0 && y < reach.y1;
                const std::size_t i = (y * W + x) * 4;
                // Compares two whole blooms, old and new source, so it tests the size of the reach
                // itself and not what encode left alone.
                if (!in && !std::equal(whole.begin() + i, whole.begin() + i + 4, drawn_before.begin() + i)) ++outside_changed;
            }
        EXPECT_EQ(outside_changed, 0) << c.name;
    }
    // The clip convention is context state, so it goes back to the GL default for whatever runs
    // next.
    glClipControl(GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
}

using KelvoBloomNamesReused = corvanta::testing::WithReusedGlNames<KelvoBloom>;

// An output made again under the last one's framebuffer name holds nothing of the last encode:
// the next one draws it whole, whatever change it is told of.
TEST_F(KelvoBloomNamesReused, AnOutputMadeAgainUnderTheOldNameIsDrawnWhole) {
    constexpr int W = 160, H = 72;
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    const auto source = upload(test_image(W, H));
    BloomParams p;
    p.radius_px = 2.0f;
    p.horizontal_stretch = 1.8f;
    p.glow_intensity = 0.7f;
    const auto whole = run(source, p);

    auto bloom = LiquidTextBloom::create(gpu::TextureFormat::Rgba8, W, H);
    ASSERT_TRUE(bloom);
    gpu::GlName old_name = 0;
    {
        // Texture and framebuffer live in an inner scope so that their names are free again before
        // the second pair is made. The bloom outlives both.
        auto out = gpu::Texture::create_2d(W, H, gpu::TextureFormat::Rgba8, "test::out");
        auto fb = gpu::Framebuffer::create(*out);
        ASSERT_TRUE(bloom->encode(source, *fb, p));
        old_name = fb->id();
    }
    auto out = gpu::Texture::create_2d(W, H, gpu::TextureFormat::Rgba8, "test::out");
    auto fb = gpu::Framebuffer::create(*out);
    // GL does not promise to hand out a freed name again, and without the same name the case
    // cannot arise.
    if (fb->id() != old_name) GTEST_SKIP() << "the driver gave the new framebuffer the name " << fb->id() << ", not " << old_name;
    // A new texture's pixels are undefined: marked, so any left undrawn show.
    const float mark[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    glClearTexImage(out->id(), 0, GL_RGBA, GL_FLOAT, mark);
    // The source is unchanged and the box is small, so if the bloom went by the name alone it
    // would redraw just around the box and leave the mark elsewhere.
    ASSERT_TRUE(bloom->encode(source, *fb, p, PixelBox{60, 20, 76, 40}));
    EXPECT_FALSE(bloom->last_drawn());
    EXPECT_EQ(gpu::read_texture(*out).value(), whole);
    glClipControl(GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
}

TEST_F(KelvoBloom, ResizeKeepsOrReplacesTheTextures) {
    // A size of zero is raised to 1 x 1, so creation still succeeds.
    auto bloom = LiquidTextBloom::create(gpu::TextureFormat::Rgba8, 0, 0);
    ASSERT_TRUE(bloom) << bloom.error().message;
    EXPECT_EQ(bloom->silhouette().width(), 1u);
    EXPECT_EQ(bloom->silhouette().height(), 1u);
    ASSERT_TRUE(bloom->resize(40, 20));
    const auto name = bloom->blur_a().id();
    EXPECT_EQ(bloom->blur_b().width(), 40u);
    ASSERT_TRUE(bloom->resize(40, 20));
    // The same texture name shows that asking for the current size again did not make new
    // textures.
    EXPECT_EQ(bloom->blur_a().id(), name);
}

}  // namespace
}  // namespace kelvo::text
