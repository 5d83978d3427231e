// The per-frame step of the ambient effects and their drawing under the digits.
#include "compositor/voxel_luxe/ambient.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>

#include "common/review_png.h"
#include "common/source_paths.h"
#include "compositor/voxel_luxe/gl_state.h"
#include "compositor/voxel_luxe/pipeline.h"
#include "compositor/voxel_luxe/primitive.h"
#include "gl_fixture.h"
#include "gpu/adapter.h"

namespace corvanta::compositor::voxel_luxe {
namespace {

using namespace testing;

// The frame delta is fixed at 1/60 s whatever the time says, so a jump in t still carries an
// ordinary delta.
kelvo::FrameTime frame(double t, std::uint64_t index) { return {t, index, 1.0f / 60.0f}; }

VoxelLuxeControls all_on() {
    VoxelLuxeControls c;
    c.wind_enabled = c.stars_enabled = c.pixel_fire_enabled = true;
    return c;
}

TEST(AmbientRules, IntensitiesAndLookGating) {
    struct Case {
        bool on;
        float raw, want;
    };
    // Finite values are clamped to 0..1, but infinity gives 0 like NaN, not 1. A feature that is
    // switched off gives 0 whatever its raw value.
    for (const auto& c :
         {Case{true, std::numeric_limits<float>::quiet_NaN(), 0.0f}, Case{true, 3.0f, 1.0f}, Case{false, 0.7f, 0.0f},
          Case{true, -0.5f, 0.0f}, Case{true, 0.25f, 0.25f}, Case{true, std::numeric_limits<float>::infinity(), 0.0f}})
        EXPECT_EQ(feature_intensity(c.on, c.raw), c.want) << c.raw;

    // The look decides which effects may run even when all three are switched on: PixelGlow keeps
    // stars and fire, Luxe keeps only wind.
    const auto pixel = gate_ambient_controls(all_on(), VoxelLuxeAssetPack::Kind::PixelGlow);
    EXPECT_FALSE(pixel.wind_enabled);
    EXPECT_TRUE(pixel.stars_enabled && pixel.pixel_fire_enabled);
    const auto luxe = gate_ambient_controls(all_on(), VoxelLuxeAssetPack::Kind::Luxe);
    EXPECT_TRUE(luxe.wind_enabled);
    EXPECT_FALSE(luxe.stars_enabled || luxe.pixel_fire_enabled);
}

TEST(AmbientRules, PalettesFromColours) {
    // A channel at 1 gives 0.775 in a and 0.225 in b, and a channel at 0 gives 0.5 in both, so
    // each pair adds up to 1. For red, c and d are the same on all channels.
    const auto red = palette_from_color(std::string("#FF0000"));
    ASSERT_TRUE(red);
    EXPECT_EQ(red->a, (std::array<float, 3>{0.775f, 0.5f, 0.5f}));
    EXPECT_EQ(red->b, (std::array<float, 3>{0.225f, 0.5f, 0.5f}));
    EXPECT_EQ(red->c, (std::array<float, 3>{1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(red->d, (std::array<float, 3>{0.5f, 0.5f, 0.5f}));
    const auto white = palette_from_color(std::string("#FFFFFF"));
    ASSERT_TRUE(white);
    EXPECT_EQ(white->a, (std::array<float, 3>{0.775f, 0.775f, 0.775f}));
    EXPECT_EQ(white->b, (std::array<float, 3>{0.225f, 0.225f, 0.225f}));
    // Unreadable text and no colour at all both give no palette, which leaves the choice of a
    // fallback to the caller.
    EXPECT_FALSE(palette_from_color(std::string("not a colour")));
    EXPECT_FALSE(palette_from_color(std::nullopt));
}

TEST(AmbientStep, WindParametersAndColour) {
    VoxelLuxeAmbient s;
    auto c = all_on();
    step_wind_ribbons(s, c, 1.0f, 640, 360, frame(1.0, 60));
    ASSERT_TRUE(s.ribbons);
    const auto& p = s.ribbons->ribbon_params;
    EXPECT_EQ(p.width, 0.03f);
    EXPECT_EQ(p.palette_a, (std::array<float, 3>{0.25f, 0.5f, 0.65f}));
    // Brightness follows the smoothed level rather than the requested intensity, running from 0.5
    // at level 0 to 1.4 at level 1.
    EXPECT_NEAR(p.brightness, 0.5f + 0.9f * s.wind.smoothed_intensity, 1e-6f);
    EXPECT_EQ(s.ribbons->targets().target->first, "scene_color");
    EXPECT_EQ(*s.ribbons->targets().depth, "scene_depth");

    // The same frame again: no advance, but the parameters are rewritten.
    const float level = s.wind.smoothed_intensity;
    c.wind_color = "#FF0000";
    step_wind_ribbons(s, c, 1.0f, 640, 360, frame(1.0, 60));
    // Exact equality is intended: repeating a frame must not move the level at all, even though
    // the colour change takes effect at once.
    EXPECT_EQ(s.wind.smoothed_intensity, level);
    EXPECT_EQ(s.ribbons->ribbon_params.palette_a, (std::array<float, 3>{0.775f, 0.5f, 0.5f}));
    step_wind_ribbons(s, c, 1.0f, 640, 360, frame(1.0 + 1.0 / 60.0, 61));
    EXPECT_GT(s.wind.smoothed_intensity, level);
}

TEST(AmbientStep, SeekingBackRestartsEverySimulation) {
    VoxelLuxeAmbient s;
    const auto c = all_on();
    for (int i = 1; i <= 120; ++i) {
        step_wind_ribbons(s, c, 1.0f, 320, 200, frame(10.0 + i / 60.0, i));
        step_shooting_stars(s, c, 1.0f, 320, 200, frame(10.0 + i / 60.0, i));
        step_pixel_fire(s, c, 1.0f, 320, 200, frame(10.0 + i / 60.0, i));
    }
    // Two seconds of frames bring the levels to about 1 - exp(-2 / 0.7) = 0.94. Asserting this
    // first makes sure there is built-up state for the seek to discard.
    ASSERT_GT(s.wind.smoothed_intensity, 0.9f);
    ASSERT_GT(s.star_sim.level(), 0.9f);
    ASSERT_GT(s.fire_sim.tick, 40u);
    // A seek to 2 s: each simulation starts from empty and runs one first step.
    step_wind_ribbons(s, c, 1.0f, 320, 200, frame(2.0, 500));
    step_shooting_stars(s, c, 1.0f, 320, 200, frame(2.0, 500));
    step_pixel_fire(s, c, 1.0f, 320, 200, frame(2.0, 500));
    // One step from zero with a 0.7 s time constant gives 1 - exp(-1/42), about 0.024. Without the
    // restart the level would still be above 0.9.
    EXPECT_NEAR(s.wind.smoothed_intensity, 1.0f - std::exp(-1.0f / 60.0f / 0.7f), 1e-5f);
    EXPECT_NEAR(s.star_sim.level(), 1.0f - std::exp(-1.0f / 60.0f / 0.7f), 1e-5f);
    EXPECT_EQ(s.fire_sim.tick, 0u);
    // The clock must take over the earlier time, so that the following frames count as moving
    // forward from 2 s.
    EXPECT_EQ(s.wind_clock.last_time, 2.0);
}

TEST(AmbientStep, SwitchingOffClearsOnceAndResizeRebuilds) {
    VoxelLuxeAmbient s;
    auto c = all_on();
    for (int i = 1; i <= 60; ++i) step_wind_ribbons(s, c, 1.0f, 320, 200, frame(i / 60.0, i));
    ASSERT_TRUE(s.wind.any_active());
    // Wind in the pixel look is gated off: cleared once.
    const auto gated = gate_ambient_controls(c, VoxelLuxeAssetPack::Kind::PixelGlow);
    // The time moves on by one ordinary frame, so the clearing comes from the switch-off and not
    // from the restart on a backward seek.
    step_wind_ribbons(s, gated, 0.0f, 320, 200, frame(61 / 60.0, 61));
    EXPECT_FALSE(s.wind.any_active());
    EXPECT_EQ(s.wind.smoothed_intensity, 0.0f);
    EXPECT_FALSE(s.wind_clock.stepped);
    // Idle afterwards: a later call leaves the effect alone.
    s.ribbons->push_sample(0, 0.0f, 0.0f, 0.0f);
    // The sample pushed by hand serves as a marker: if the effect were cleared on every idle call,
    // the count below would be 0.
    step_wind_ribbons(s, gated, 0.0f, 320, 200, frame(62 / 60.0, 62));
    EXPECT_EQ(s.ribbons->heads()[0].count, 1u);

    // A resize while off re-creates the effect and resets the simulation.
    const auto* old = s.ribbons.get();
    step_wind_ribbons(s, gated, 0.0f, 400, 200, frame(63 / 60.0, 63));
    // Only the addresses are compared, because the old effect may no longer exist after the step.
    EXPECT_NE(s.ribbons.get(), old);
    EXPECT_EQ(s.ribbons_size, (Size2{400, 200}));

    // Fire off with heat left: grid and effect emptied.
    for (int i = 1; i <= 60; ++i) step_pixel_fire(s, c, 1.0f, 320, 200, frame(i / 60.0, i));
    // Confirms that the fire is burning first; otherwise the checks for an empty grid could pass
    // without any clearing.
    ASSERT_TRUE(s.fire->active);
    c.pixel_fire_enabled = false;
    // A single call must empty the grid completely, with no gradual cooling over later frames.
    step_pixel_fire(s, c, 0.0f, 320, 200, frame(2.0, 200));
    EXPECT_FALSE(s.fire->active);
    EXPECT_TRUE(std::all_of(s.fire_sim.heat.begin(), s.fire_sim.heat.end(), [](std::uint8_t v) { return v == 0; }));
}

TEST(AmbientStep, FireAndStarParametersFollowTheirColours) {
    VoxelLuxeAmbient s;
    auto c = all_on();
    c.pixel_fire_color = "#00FF00";
    c.stars_color = "#0000FF";
    step_pixel_fire(s, c, 1.0f, 320, 200, frame(1.0, 1));
    step_shooting_stars(s, c, 1.0f, 320, 200, frame(1.0, 1));
    EXPECT_EQ(s.fire->params.palette, kelvo::tinted_palette(0.0f, 1.0f, 0.0f));
    // Blue at full strength raises only the third channel to 0.775, the same mapping as for the
    // wind colour.
    EXPECT_EQ(s.stars->params.palette_a, (std::array<float, 3>{0.5f, 0.5f, 0.775f}));
    EXPECT_EQ(s.stars->params.quantize_steps, 3u);
    EXPECT_EQ(s.stars->capacity(), 256u);
    // An unreadable colour returns to the default palette instead of keeping the previous green.
    // The frame is the same as before, so parameters are refreshed even when the simulation does
    // not advance.
    c.pixel_fire_color = "bad";
    step_pixel_fire(s, c, 1.0f, 320, 200, frame(1.0, 1));
    EXPECT_EQ(s.fire->params.palette, kelvo::default_palette());
    EXPECT_EQ(s.star_sim.band_lo, -0.55f);
}

// Draws the whole pipeline into an offscreen target and counts lit pixels. The asset directory is
// passed through an environment variable, which is set before a pipeline is created and removed
// after the test.
class AmbientPipelineTest : public corvanta::testing::HeadlessGlTest {
protected:
    void SetUp() override {
        HeadlessGlTest::SetUp();
        setenv("KELVO_ASSETS_DIR", corvanta::testing::kelvo_asset_root(), 1);
    }
    void TearDown() override { unsetenv("KELVO_ASSETS_DIR"); }

    // Lit pixels of the blitted frame after 0.8 s of frames.
    int lit_after_frames(bool fire, bool stars) {
        auto p =
            VoxelLuxePipeline::create_blit_pipeline(gpu::Format::Rgba8Unorm, kelvo::gl_host_capabilities(gpu::query_adapter()));
        // The ASSERT macros need a void function, so a failed creation is recorded here and then
        // reported to the caller as -1.
        EXPECT_TRUE(p);
        if (!p) return -1;
        VoxelLuxePrimitiveData d;
        d.overlay_id = id_;
        d.content = MetricContent{"42", {UnitLabelKind::Kmh, {}}};
        d.asset_pack = {VoxelLuxeAssetPack::Kind::PixelGlow, 0};
        d.controls.pixel_fire_enabled = fire;
        d.controls.stars_enabled = stars;
        // Both intensities stay at full even when an effect is off, so the two switches alone
        // account for differences between runs.
        d.fire_intensity = 1.0f;
        d.stars_intensity = 1.0f;
        auto target = Rgba8Target::make(kW, kH);
        target.bind();
        // Taken after the target is bound, so the later comparison shows whether the 24 prepare
        // calls left the GL state, including that setup, as they found it. The final blit comes
        // after the comparison and is not covered by it.
        const auto before = GlStateSnapshot::take();
        for (int i = 1; i <= 24; ++i) {
            d.frame = {i / 30.0, static_cast<std::uint64_t>(i), 1.0f / 30.0f};
            auto r = primitive_request(d, {0, 0, float(kW), float(kH)}, {kW, kH, 1.0f});
            EXPECT_TRUE(r);
            r->force = true;
            (*p)->prepare(*r);
        }
        EXPECT_EQ(GlStateSnapshot::take(), before);
        // The id must match the overlay id given to prepare, since it is the only link to the
        // prepared image.
        EXPECT_TRUE((*p)->render_blit(id_));
        const auto px = target.pixels();
        corvanta::testing::write_review_png("ambient_" + std::to_string(fire) + std::to_string(stars) + ".png", px, kW, kH);
        int lit = 0;
        // A pixel counts once when its alpha is above 8 of 255, so nearly transparent ones are
        // ignored and brightness does not add weight.
        for (std::uint32_t y = 0; y < kH; ++y)
            for (std::uint32_t x = 0; x < kW; ++x) lit += pixel(px, kW, x, y)[3] > 8 ? 1 : 0;
        return lit;
    }

    static constexpr std::uint32_t kW = 320, kH = 180;
    telemetry::Uuid id_ = telemetry::Uuid::new_v4();
};

// With the GLB digits, and with the procedural readout when the models do not load.
TEST_F(AmbientPipelineTest, FireAndStarsShowAroundTheDigits) {
    // A directory without models makes the loading fail on purpose and leads to the procedural
    // readout.
    const auto empty = std::filesystem::path(::testing::TempDir()) / "voxel_luxe_ambient_no_models";
    std::filesystem::create_directories(empty);
    for (const bool models : {true, false}) {
        SCOPED_TRACE(models ? "GLB digits" : "procedural readout");
        // This replaces the value from SetUp and must come before the counts, because each count
        // creates its own pipeline.
        setenv("KELVO_ASSETS_DIR", models ? corvanta::testing::kelvo_asset_root() : empty.c_str(), 1);
        const int digits = lit_after_frames(false, false);
        const int with_fire = lit_after_frames(true, false);
        const int with_both = lit_after_frames(true, true);
        EXPECT_GT(digits, 100);
        // The counts are compared with the digits from the same pass, as the two readouts need not
        // cover the same area. The margin of 1000 is under 2 percent of the 320 x 180 = 57600
        // pixels.
        EXPECT_GT(with_fire, digits + 1000) << "the fire fills the lower part of the target";
        EXPECT_GT(with_both, with_fire);
    }
}

}  // namespace
}  // namespace corvanta::compositor::voxel_luxe
