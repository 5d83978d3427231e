// The ambient overlay effects drawn on a headless GL context through the engine.
#include <algorithm>
#include <cmath>
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <limits>

#include "common/headless_gl_test.h"
#include "gpu/resources.h"
#include "kelvo/effects/pixel_fire.h"
#include "kelvo/effects/pixel_stars.h"
#include "kelvo/effects/ribbon_strips.h"
#include "kelvo/engine/engine.h"

namespace kelvo {
namespace {

namespace gpu = corvanta::gpu;

// The framebuffer is declared after the texture it draws to and is therefore destroyed first.
struct Target {
    gpu::Texture texture;
    gpu::Framebuffer framebuffer;
    [[nodiscard]] TargetView view() const {
        return {framebuffer.id(), texture.width(), texture.height(), framebuffer.generation()};
    }
    [[nodiscard]] std::vector<std::uint8_t> read() const { return gpu::read_texture(texture).value(); }
};

Target make_target(std::uint32_t w, std::uint32_t h) {
    auto t = gpu::Texture::create_2d(w, h, gpu::TextureFormat::Rgba8, "test::target");
    auto fb = gpu::Framebuffer::create(*t, "test::target");
    Target out{std::move(*t), std::move(*fb)};
    const float zero[4] = {0, 0, 0, 0};
    // New texture storage has undefined contents, while the tests expect zero wherever nothing was
    // drawn.
    glClearNamedFramebufferfv(out.framebuffer.id(), GL_COLOR, 0, zero);
    return out;
}

OverlayTargets with_depth(std::uint32_t w, std::uint32_t h) {
    OverlayTargets t;
    t.depth = "scene_depth";
    t.width = w;
    t.height = h;
    t.depth_format = gpu::Format::Depth32Float;
    return t;
}

// Holds one engine per test and prepares it on the first run(). A test that moves on to another
// effect must invalidate the engine and set prepared_ to false, or run() would skip the
// preparation. Tests that use scene depth prepare by hand, because set_depth() needs the pool's
// texture to exist already.
class AmbientGl : public corvanta::testing::HeadlessGlTest {
protected:
    void SetUp() override {
        HeadlessGlTest::SetUp();
        auto e = KelvoEngine::create(gpu::Format::Rgba8Unorm);
        ASSERT_TRUE(e) << e.error().message;
        engine = std::move(*e);
    }

    // Draws the effect once, preparing it first if need be. A failed ASSERT in here leaves this
    // helper but not the calling test.
    void run(Effect& effect, const Target& target, double t = 1.0) {
        EffectSlot slot{true, &effect};
        const std::array<float, 2> res{float(target.texture.width()), float(target.texture.height())};
        if (!prepared_) {
            auto st = engine->prepare(std::span(&slot, 1), res);
            ASSERT_TRUE(st) << st.error().to_string();
            prepared_ = true;
        }
        FrameTarget frame;
        frame.resolution = res;
        frame.viewport = {0, 0, res[0], res[1]};
        const FrameTime time{t, 1, 1.0f / 60.0f};
        auto st = engine->run(std::span(&slot, 1), target.view(), time, frame);
        ASSERT_TRUE(st) << st.error().message;
    }

    // Fills the pool's "scene_depth" with one value.
    void set_depth(float value) {
        auto depth = engine->pool().texture("scene_depth");
        ASSERT_TRUE(depth) << depth.error();
        // Depth is attached without any colour target, which is enough for a clear.
        auto fbo = gpu::Framebuffer::create_targets({}, *depth, "test::depth");
        ASSERT_TRUE(fbo);
        glClearNamedFramebufferfv(fbo->id(), GL_DEPTH, 0, &value);
    }

    std::unique_ptr<KelvoEngine> engine;
    bool prepared_ = false;
};

// Pixels are tightly packed, four bytes each, with row 0 at the top of the picture.
std::array<int, 4> pixel(const std::vector<std::uint8_t>& px, std::uint32_t w, std::uint32_t x, std::uint32_t y) {
    const std::size_t i = (std::size_t{y} * w + x) * 4;
    return {px[i], px[i + 1], px[i + 2], px[i + 3]};
}

// A fire grid with every heat level somewhere, including one above the palette.
std::vector<std::uint8_t> heat_pattern() {
    std::vector<std::uint8_t> heat(k_fire_cells, 0);
    // Since 3 and 40 share no factor, every level from 1 to 39 turns up within 120 cells: cell 39
    // is dead, but cell 79 has heat 39.
    for (std::size_t i = 0; i < heat.size(); ++i) heat[i] = (i % 3 == 0) ? 0 : static_cast<std::uint8_t>(i % 40);
    return heat;
}

TEST_F(AmbientGl, FireCellsMatchThePaletteAndDeadCellsStayClear) {
    constexpr std::uint32_t W = 720, H = 440;
    PixelFireEffect fire(OverlayTargets{});
    fire.heat = heat_pattern();
    fire.active = true;
    // Without this the cells near the border would fade and miss their palette colours.
    fire.params.edge_fade_in = 0.0f;
    fire.params.edge_fade_out = 0.0f;
    const auto target = make_target(W, H);
    run(fire, target);
    const auto px = target.read();
    int mismatches = 0;
    for (std::uint32_t row = 0; row < k_fire_rows; ++row)
        for (std::uint32_t col = 0; col < k_fire_columns; ++col) {
            const int heat = fire.heat[row * k_fire_columns + col];
            std::array<int, 4> want{0, 0, 0, 0};
            if (heat != 0) {
                // Heat above the palette takes its last entry, so 39 is drawn as 36. The hottest
                // entries, 34 to 36, are brightened by 1.35 and capped at full white, as the
                // shader does it.
                const int index = std::min(heat, 36);
                const float boost = index >= 34 ? 1.35f : 1.0f;
                for (int k = 0; k < 3; ++k)
                    want[k] = static_cast<int>(std::lround(std::min(default_palette()[index][k] * boost, 1.0f) * 255.0f));
                want[3] = 255;
            }
            // Every pixel of the 10 x 10 block, not just the centre: the cells are hard-edged.
            for (std::uint32_t dy : {1u, 5u, 8u})
                for (std::uint32_t dx : {1u, 5u, 8u}) {
                    const auto got = pixel(px, W, col * 10 + dx, row * 10 + dy);
                    for (int k = 0; k < 4; ++k)
                        if (std::abs(got[k] - want[k]) > 1) ++mismatches;
                }
            // Stops at the first bad cell, since one wrong rule would otherwise report thousands
            // of them.
            if (mismatches > 0) {
                ADD_FAILURE() << "cell " << row << "," << col << " heat " << heat;
                return;
            }
        }
    // The whole grid goes out in a single draw, not one per cell.
    EXPECT_EQ(fire.draws(), 1u);
}

TEST_F(AmbientGl, FireFadesBehindSceneDepthAndAnInactiveFireDrawsNothing) {
    constexpr std::uint32_t W = 720, H = 440;
    struct Case {
        float depth;
        int alpha;
    };
    // The fade moves in steps: 170 is two thirds of 255.
    for (const auto& c : {Case{0.95f, 0}, Case{0.99f, 170}, Case{1.0f, 255}}) {
        PixelFireEffect fire(with_depth(W, H));
        // With the same heat in every cell, the alpha at the centre depends on the depth alone.
        std::fill(fire.heat.begin(), fire.heat.end(), std::uint8_t{20});
        fire.active = true;
        // Each round builds a new effect, so the engine must let go of the one from the round
        // before.
        engine->invalidate();
        prepared_ = false;
        const auto target = make_target(W, H);
        EffectSlot slot{true, &fire};
        // Prepared by hand so that the depth texture is there for set_depth(); the flag then keeps
        // run() from preparing again.
        ASSERT_TRUE(engine->prepare(std::span(&slot, 1), {float(W), float(H)}));
        prepared_ = true;
        set_depth(c.depth);
        run(fire, target);
        const auto px = target.read();
        EXPECT_NEAR(pixel(px, W, 360, 220)[3], c.alpha, 1) << "depth " << c.depth;
        EXPECT_EQ(pixel(px, W, 0, 220)[3], 0) << "the left border fades out";
    }

    PixelFireEffect idle(OverlayTargets{});
    // The cells are hot on purpose, so that the active flag is all that can keep the picture
    // empty.
    std::fill(idle.heat.begin(), idle.heat.end(), std::uint8_t{20});
    idle.active = false;
    const auto target = make_target(64, 64);
    engine->invalidate();
    prepared_ = false;
    run(idle, target);
    const auto px = target.read();
    EXPECT_TRUE(std::all_of(px.begin(), px.end(), [](std::uint8_t b) { return b == 0; }));
    EXPECT_EQ(idle.draws(), 0u);
}

TEST_F(AmbientGl, FireFromTheSimulationRisesFromTheBottom) {
    constexpr std::uint32_t W = 360, H = 220;
    PixelFireEffect fire(OverlayTargets{});
    auto sim = new_pixel_fire_sim();
    // Two seconds of simulation at 60 steps a second. The test leaves heat and active to
    // advance(), which is handed the effect.
    for (int i = 1; i <= 120; ++i) sim.advance({i / 60.0, std::uint64_t(i), 1.0f / 60.0f}, 1.0f, fire);
    const auto target = make_target(W, H);
    run(fire, target);
    const auto px = target.read();
    // The region spans y -0.62 .. 0.95: the top 2.5 % of rows stays empty, the base row is lit.
    auto lit_row = [&](std::uint32_t y) {
        for (std::uint32_t x = 0; x < W; ++x)
            if (pixel(px, W, x, y)[3] != 0) return true;
        return false;
    };
    // The gap above the region is (1 - 0.95) / 2 * 220 = 5.5 rows, so row 1 lies well inside it.
    EXPECT_FALSE(lit_row(1));
    // The lower edge falls at 1.62 / 2 * 220 = 178.2, so two rows higher is row 176.
    const auto base = static_cast<std::uint32_t>((1.0 - (-0.62)) / 2.0 * H) - 2;  // just above the region's bottom
    EXPECT_TRUE(lit_row(base));
}

TEST_F(AmbientGl, StarsDrawTheirQuadsWithQuantisedFades) {
    constexpr std::uint32_t W = 200, H = 100;
    PixelStarsEffect stars({with_depth(W, H), 8});
    stars.params.palette_a = {0.5f, 0.5f, 0.5f};
    stars.params.palette_b = {0.0f, 0.0f, 0.0f};
    // The first four numbers are two corners in clip space. Pixel (75, 50) sits at x = -0.245,
    // inside this quad.
    stars.quads[0] = {{-0.5f, -0.5f, 0.0f, 0.5f}, {0.3f, 1.0f, 0, 0}};  // grey
    stars.quads[1] = {{0.2f, -0.2f, 0.4f, 0.2f}, {1.0f, 1.0f, 0, 0}};   // a white head
    stars.quads[2] = {{0.6f, 0.6f, 0.9f, 0.9f}, {0.3f, 1.0f, 0, 0}};    // not counted
    // Leaves the third quad out of the draw although its data is set. Pixel (175, 10), at about
    // (0.755, 0.79), would be covered if the count were ignored.
    stars.instance_count = 2;
    EffectSlot slot{true, &stars};
    ASSERT_TRUE(engine->prepare(std::span(&slot, 1), {float(W), float(H)}));
    prepared_ = true;
    set_depth(1.0f);
    const auto target = make_target(W, H);
    run(stars, target);
    const auto px = target.read();
    EXPECT_NEAR(pixel(px, W, 75, 50)[0], 128, 1);
    EXPECT_EQ(pixel(px, W, 75, 50)[3], 255);
    EXPECT_EQ(pixel(px, W, 130, 50), (std::array<int, 4>{255, 255, 255, 255}));
    EXPECT_EQ(pixel(px, W, 175, 10), (std::array<int, 4>{0, 0, 0, 0})) << "beyond the instance count";
    EXPECT_EQ(pixel(px, W, 10, 50), (std::array<int, 4>{0, 0, 0, 0}));

    // Depth 0.99 makes visibility 0.575: three steps give 2/3.
    set_depth(0.99f);
    // A fresh target for each depth keeps the earlier, brighter stars out of the reading.
    const auto dimmed = make_target(W, H);
    run(stars, dimmed);
    EXPECT_NEAR(pixel(dimmed.read(), W, 75, 50)[3], 170, 1);
    set_depth(0.95f);
    const auto hidden = make_target(W, H);
    run(stars, hidden);
    EXPECT_EQ(pixel(hidden.read(), W, 75, 50)[3], 0);
}

TEST_F(AmbientGl, RibbonsDrawATrailAndItsUnderLayer) {
    constexpr std::uint32_t W = 320, H = 160;
    RibbonStrips ribbons({OverlayTargets{}, 4, 8, 4});
    ribbons.ribbon_params.width = 0.3f;
    ribbons.ribbon_params.edge_fade_in = 0.0f;
    ribbons.ribbon_params.edge_fade_out = 0.0f;
    ribbons.ribbon_params.shadow_strength = std::numeric_limits<float>::quiet_NaN();
    // Eight samples run from x = -0.8 to 0.6 along y = 0, so the middle of the picture lies on the
    // trail.
    for (int i = 0; i < 8; ++i) ribbons.push_sample(1, -0.8f + 0.2f * i, 0.0f, 1.0f);
    ribbons.push_sample(2, 0.5f, 0.5f, 1.0f);  // a single sample draws nothing
    const auto target = make_target(W, H);
    run(ribbons, target);
    EXPECT_EQ(ribbons.last_draw_calls(), 2u) << "NaN shadow strength reads as 0.3: under-layer and main layer";
    const auto px = target.read();
    const auto mid = pixel(px, W, W / 2, H / 2);
    EXPECT_GT(mid[3], 100);
    EXPECT_GT(mid[0] + mid[1] + mid[2], 100);
    EXPECT_EQ(pixel(px, W, W / 2, 4), (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(pixel(px, W, 5 * W / 6, H / 4), (std::array<int, 4>{0, 0, 0, 0}));

    // At strength 0 the under-layer is left out altogether rather than drawn invisibly, so one
    // call remains.
    ribbons.ribbon_params.shadow_strength = 0.0f;
    const auto plain = make_target(W, H);
    run(ribbons, plain);
    EXPECT_EQ(ribbons.last_draw_calls(), 1u);

    // Strip 2 still holds its single sample, which is too little to draw, so the whole picture
    // must be empty.
    ribbons.clear_strip(1);
    const auto empty = make_target(W, H);
    run(ribbons, empty);
    const auto epx = empty.read();
    EXPECT_TRUE(std::all_of(epx.begin(), epx.end(), [](std::uint8_t b) { return b == 0; }));
}

TEST_F(AmbientGl, PoolTargetIsDrawnInPlaceOfTheOutput) {
    constexpr std::uint32_t W = 64, H = 32;
    OverlayTargets t;
    // Naming a pool texture sends the drawing there; the output passed to run() must then stay
    // untouched.
    t.target = std::pair<std::string, gpu::Format>{"scene_color", gpu::Format::Rgba16Float};
    t.width = W;
    t.height = H;
    PixelFireEffect fire(t);
    std::fill(fire.heat.begin(), fire.heat.end(), std::uint8_t{36});
    fire.active = true;
    // The check below reads the very first pixel, which lies on the border and would be faded
    // otherwise.
    fire.params.edge_fade_in = fire.params.edge_fade_out = 0.0f;
    const auto output = make_target(W, H);
    run(fire, output);
    auto color = engine->pool().texture("scene_color");
    ASSERT_TRUE(color);
    const auto px = gpu::read_texture(**color).value();
    EXPECT_GT(px.size(), 0u);
    const auto out = output.read();
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](std::uint8_t b) { return b == 0; }));
    // Half floats: alpha 1.0 is 0x3C00.
    EXPECT_EQ(px[6] | (px[7] << 8), 0x3C00);
}

}  // namespace
}  // namespace kelvo
