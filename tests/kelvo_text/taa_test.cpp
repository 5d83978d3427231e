/*
 * Renders small frames through the temporal resolve on a headless GL context and reads the pixels
 * back to check blending, clamping, resizing and reprojection. The fixture owns the input texture,
 * the output texture and its framebuffer; a test fills the input, encodes and then reads the
 * output. A TaaResolve carries history from one encode to the next, so the order of encodes
 * decides the result: the first one copies and later ones blend. The uniforms test needs no GL and
 * checks the packed values alone.
 */
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "common/headless_gl_test.h"
#include "core/half_float.h"
#include "gpu/context.h"
#include "kelvo/text/area_lights.h"
#include "kelvo/text_gl/taa_resolve.h"

namespace kelvo::text {
namespace {

namespace gpu = corvanta::gpu;
using Rgba = std::array<float, 4>;

TEST(KelvoTaaUniforms, AlphaClampAndFlags) {
    struct Case {
        float alpha;
        bool enabled, valid, velocity;
        TaaUniforms expected;
    };
    // The second lane is on only if the resolve is enabled and the history is valid: the second
    // case lacks the history and the third is disabled. Alpha is held between 0 and 1, so -3 gives
    // 0 and 7 gives 1.
    const Case cases[] = {
        {0.18f, true, true, false, {0.18f, 1, 1, 0, {0.1f, -0.2f}, 0, 0}},
        {-3.0f, true, false, true, {0.0f, 0, 1, 0, {0.1f, -0.2f}, 1, 0}},
        {7.0f, false, true, false, {1.0f, 0, 1, 0, {0.1f, -0.2f}, 0, 0}},
    };
    for (const auto& c : cases) {
        TaaSettings s{c.alpha, c.enabled, true};
        const auto u = make_taa_uniforms(s, c.valid, 0.1f, -0.2f, c.velocity);
        EXPECT_EQ(std::memcmp(&u, &c.expected, sizeof u), 0) << c.alpha;
    }
}

class KelvoTaa : public corvanta::testing::HeadlessGlTest {
protected:
    static constexpr std::uint32_t W = 8, H = 4;

    void SetUp() override {
        HeadlessGlTest::SetUp();
        // A failed ASSERT in the base leaves only the base's SetUp, so stop here before creating
        // textures.
        if (HasFatalFailure()) return;
        current_ = std::move(*gpu::Texture::create_2d(W, H, gpu::TextureFormat::Rgba16F, "test::current"));
        output_ = std::move(*gpu::Texture::create_2d(W, H, gpu::TextureFormat::Rgba16F, "test::output"));
        output_fb_ = std::move(*gpu::Framebuffer::create(output_));
    }

    // Left half and right half may differ.
    void fill(const gpu::Texture& t, Rgba left, Rgba right) {
        // Rows are packed without padding: 8 * 4 pixels * 4 channels * 2 bytes = 256 bytes at the
        // fixture's size.
        std::vector<std::uint16_t> halves;
        for (std::uint32_t y = 0; y < t.height(); ++y) {
            for (std::uint32_t x = 0; x < t.width(); ++x) {
                const Rgba& c = x < t.width() / 2 ? left : right;
                for (float v : c) halves.push_back(corvanta::float_to_half(v));
            }
        }
        ASSERT_TRUE(
            const_cast<gpu::Texture&>(t).upload({reinterpret_cast<const std::uint8_t*>(halves.data()), halves.size() * 2}));
    }
    void fill(const gpu::Texture& t, Rgba c) { fill(t, c, c); }

    Rgba pixel(std::uint32_t x, std::uint32_t y) {
        const auto bytes = gpu::read_texture(output_).value();
        Rgba out{};
        for (int c = 0; c < 4; ++c) {
            std::uint16_t h;
            // Copying avoids reading a 16-bit value through a byte pointer. Pixel (2, 1), channel
            // 1 starts at byte ((1 * 8 + 2) * 4 + 1) * 2 = 82.
            std::memcpy(&h, &bytes[((y * W + x) * 4 + c) * 2], 2);
            out[c] = corvanta::half_to_float(h);
        }
        return out;
    }

    // A mismatch ends this helper at the first bad channel, while the calling test goes on.
    void expect_everywhere(Rgba expected, float tolerance, const char* what) {
        for (std::uint32_t y = 0; y < H; ++y) {
            for (std::uint32_t x = 0; x < W; ++x) {
                const auto p = pixel(x, y);
                for (int c = 0; c < 4; ++c)
                    ASSERT_NEAR(p[c], expected[c], tolerance) << what << " " << x << "," << y << " ch " << c;
            }
        }
    }

    gpu::Texture current_, output_;
    gpu::Framebuffer output_fb_;
};

TEST_F(KelvoTaa, FirstFrameCopiesThenBlendsWithOrWithoutTheClamp) {
    struct Case {
        bool clamp;
        Rgba second;
    };
    // Without the clamp red is 0.18 * 1 + 0.82 * 0.25 = 0.385. With it the history is pulled into
    // the range of the current pixels, which are all red, so nothing of the first frame is left.
    const Case cases[] = {{false, {0.385f, 0.41f, 0.615f, 1}}, {true, {1, 0, 0, 1}}};
    for (const auto& c : cases) {
        auto taa = TaaResolve::create(current_, W, H);
        ASSERT_TRUE(taa) << taa.error().message;
        TaaSettings s{0.18f, true, c.clamp};
        fill(current_, {0.25f, 0.5f, 0.75f, 1});
        ASSERT_TRUE(taa->encode(nullptr, output_fb_, s));
        expect_everywhere({0.25f, 0.5f, 0.75f, 1}, 0.0f, "first frame");
        EXPECT_FALSE(taa->writes_history_b());
        fill(current_, {1, 0, 0, 1});
        ASSERT_TRUE(taa->encode(nullptr, output_fb_, s));
        expect_everywhere(c.second, 1e-3f, c.clamp ? "clamp on" : "clamp off");
        EXPECT_TRUE(taa->writes_history_b());
    }
}

TEST_F(KelvoTaa, ResizeRestartsOnlyForANewSize) {
    auto taa = TaaResolve::create(current_, W, H);
    ASSERT_TRUE(taa);
    TaaSettings s{0.0f, true, false};
    fill(current_, {0.25f, 0.5f, 0.75f, 1});
    ASSERT_TRUE(taa->encode(nullptr, output_fb_, s));
    ASSERT_TRUE(taa->resize(current_, W, H));
    EXPECT_TRUE(taa->history_valid());
    fill(current_, {1, 0, 0, 1});
    ASSERT_TRUE(taa->encode(nullptr, output_fb_, s));  // alpha 0 keeps the history
    expect_everywhere({0.25f, 0.5f, 0.75f, 1}, 1e-3f, "kept history");

    ASSERT_TRUE(taa->resize(current_, 16, 16));
    EXPECT_FALSE(taa->history_valid());
    EXPECT_EQ(taa->history_a().width(), 16u);
    // With alpha 0 a valid history would hide the red input, so seeing red proves that the new
    // size dropped it.
    ASSERT_TRUE(taa->encode(nullptr, output_fb_, s));
    expect_everywhere({1, 0, 0, 1}, 0.0f, "after resize");

    // A zero size is raised to 1 instead of failing.
    auto empty = TaaResolve::create(current_, 0, 0);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->history_b().width(), 1u);
}

TEST_F(KelvoTaa, AlphaOutOfRangeBehavesAsItsBound) {
    struct Case {
        float alpha;
        Rgba expected;
    };
    // Without the bound, -1 would extrapolate: red would be -1 * 1 + 2 * 0.25 = -0.5.
    const Case cases[] = {{-1.0f, {0.25f, 0.5f, 0.75f, 1}}, {4.0f, {1, 0, 0, 1}}};
    for (const auto& c : cases) {
        auto taa = TaaResolve::create(current_, W, H);
        ASSERT_TRUE(taa);
        TaaSettings s{c.alpha, true, false};
        fill(current_, {0.25f, 0.5f, 0.75f, 1});
        ASSERT_TRUE(taa->encode(nullptr, output_fb_, s));
        fill(current_, {1, 0, 0, 1});
        ASSERT_TRUE(taa->encode(nullptr, output_fb_, s));
        expect_everywhere(c.expected, 1e-3f, "alpha bound");
    }
}

TEST_F(KelvoTaa, MotionAndVelocityReprojectTheHistory) {
    auto velocity = gpu::Texture::create_2d(W, H, gpu::TextureFormat::Rgba16F, "test::velocity");
    ASSERT_TRUE(velocity);
    struct Case {
        float motion_u;
        float velocity_x;
        bool with_velocity;
    };
    // All three rows shift by half the width, as velocity counts twice: 0.25 + 2 * 0.125 = 0.5.
    // Counted once, the last row would make pixel 7 read the history at pixel 4 and show green.
    const Case cases[] = {{0.5f, 0.0f, false}, {0.0f, 0.25f, true}, {0.25f, 0.125f, true}};
    const Rgba red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1};
    for (const auto& c : cases) {
        auto taa = TaaResolve::create(current_, W, H);
        ASSERT_TRUE(taa);
        fill(*velocity, {c.velocity_x, 0, 0, 0});
        // Alpha 0 shows the history alone, and the clamp must be off or the blue frame would pull
        // the red history to blue.
        TaaSettings s{0.0f, true, false};
        fill(current_, red, green);
        ASSERT_TRUE(taa->encode(nullptr, output_fb_, s));
        fill(current_, blue);
        ASSERT_TRUE(taa->encode(c.with_velocity ? &*velocity : nullptr, output_fb_, s, c.motion_u, 0.0f));
        // Shifted by half the width: the right half now shows the left half's red, the left half the clamped edge.
        for (std::uint32_t x : {0u, 2u, 5u, 7u}) {
            const auto p = pixel(x, 1);
            EXPECT_NEAR(p[0], 1.0f, 1e-3f) << x << " motion " << c.motion_u;
            EXPECT_NEAR(p[1], 0.0f, 1e-3f) << x;
        }
    }
}

}  // namespace
}  // namespace kelvo::text
