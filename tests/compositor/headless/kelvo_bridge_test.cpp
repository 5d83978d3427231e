#include "compositor/headless/kelvo_bridge.h"

#include <gtest/gtest.h>

#include "compositor/renders/readout_formats.h"

namespace corvanta::compositor::headless {
namespace {

using layout::OverlayElement;
using layout::OverlayType;

OverlayElement voxel_speedometer() {
    auto e = OverlayElement::create(OverlayType::SpeedGauge);
    e.style_override = style::StyleOverride{style::SpeedometerStyle::VoxelLuxe};
    return e;
}

OverlayElement retro_heart_rate() {
    auto e = OverlayElement::create(OverlayType::HeartRate);
    e.style_override = style::StyleOverride{style::MetricStyle::RetroPixel};
    return e;
}

TEST(GpuEffectSupport, RecipesPerGroupInTheirOrder) {
    DrawingInputs in;
    auto trail = OverlayElement::create(OverlayType::SpeedTrail);
    auto angular = OverlayElement::create(OverlayType::Power);
    angular.style_override = style::StyleOverride{style::AngularSideGaugeLook{}};
    const std::vector<OverlayElement> els{trail, retro_heart_rate(), voxel_speedometer(), voxel_speedometer(), angular};
    const auto recipes = required_recipes(in, els);
    // angular; voxel speedometers (once); speed trail; voxel metrics
    EXPECT_EQ(recipes, (std::vector<RecipeDescriptor>{angular_side_gauge_recipe(), voxel_luxe_recipe(),
                                                      speed_trail_recipe(), voxel_luxe_recipe()}));

    auto hidden = voxel_speedometer();
    hidden.visible = false;
    auto clear = voxel_speedometer();
    clear.opacity = 0.0f;
    auto hidden_mode = voxel_speedometer();
    hidden_mode.visibility_mode = project::VisibilityMode::Hidden;
    EXPECT_TRUE(required_recipes(in, std::vector{hidden, clear, hidden_mode}).empty());
}

TEST(GpuEffectSupport, UnsupportedHostNamesEveryRecipe) {
    DrawingInputs in;
    int asked = 0;
    const RecipeCapabilityCheck refuse = [&](const RecipeDescriptor&) {
        ++asked;
        return std::vector<std::string>{"feature TIMESTAMP_QUERY", "limit max_bind_groups >= 8"};
    };
    // no GPU looks: the device is never asked
    EXPECT_EQ(check_gpu_effect_support(in, std::vector{OverlayElement::create(OverlayType::Clock)}, "llvmpipe",
                                       gpu::Backend::Gl, refuse),
              std::nullopt);
    EXPECT_EQ(asked, 0);

    const auto text = check_gpu_effect_support(in, std::vector{voxel_speedometer(), retro_heart_rate()}, "llvmpipe",
                                               gpu::Backend::Gl, refuse);
    const std::string recipe =
        "Voxel Luxe Speedometer (kelvo.recipe.voxel_luxe_speedometer.v1) is unsupported by this GPU host:\n"
        "  - feature TIMESTAMP_QUERY\n  - limit max_bind_groups >= 8\n";
    EXPECT_EQ(text, "Kelvo export cannot render the selected GPU effects on adapter 'llvmpipe' (Gl).\n\n" + recipe +
                        "\n\n" + recipe);

    // our recipes list OpenGL, so the back-end test passes here
    const RecipeCapabilityCheck backend = [](const RecipeDescriptor& r) {
        return backend_capabilities_missing(r, gpu::Backend::Gl);
    };
    EXPECT_EQ(check_gpu_effect_support(in, std::vector{voxel_speedometer()}, "llvmpipe", gpu::Backend::Gl, backend),
              std::nullopt);
}

TEST(EffectClock, SixtyHertzFromTheFrameTime) {
    const std::pair<double, std::uint64_t> cases[] = {{-3.0, 0}, {0.0, 0}, {2.5, 150}, {1.0 / 120.0, 1}};
    for (const auto& [t, frame] : cases) EXPECT_EQ(effect_globals(t).frame_index, frame) << t;
    EXPECT_EQ(effect_globals(-3.0).time_seconds, 0.0);
    EXPECT_EQ(effect_globals(std::nan("")).time_seconds, 0.0);
    EXPECT_FLOAT_EQ(effect_globals(1.0).dt_seconds, 1.0f / 60.0f);
}

TEST(EffectPlacement, GrownVoxelRectAndDeviceCorners) {
    const drawing::RectF r{200, 100, 100, 50};
    const auto grown = voxel_luxe_blit_rect(r, 0);
    EXPECT_EQ(voxel_luxe_blit_rect(r, 5), grown);
    EXPECT_EQ(voxel_luxe_blit_rect(r, 3), r);  // instruments keep their rectangle
    const auto p = effect_placement(grown, 1920, 1080);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->width, 136u);
    EXPECT_EQ(p->height, 65u);
    EXPECT_FLOAT_EQ(grown.x, 182.0f);
    EXPECT_FLOAT_EQ(grown.y, 100.0f);
    EXPECT_NEAR(p->top_left.x, 182.0f / 1920.0f * 2 - 1, 1e-6);
    EXPECT_NEAR(p->bottom_right.y, 1 - 165.0f / 1080.0f * 2, 1e-6);
    EXPECT_FALSE(effect_placement({0, 0, 0.5f, 10}, 1920, 1080));
    EXPECT_FALSE(effect_placement(r, 0, 1080));
}

TEST(EffectDurationText, Rows) {
    const std::tuple<double, bool, const char*> rows[] = {
        {75.5, false, "1:15"}, {75.5, true, "1:15.500"}, {3725, false, "1:02:05"}, {59.9996, true, "0:59.999"},
        {-2, false, "0:00"}};
    for (const auto& [s, ms, text] : rows) EXPECT_EQ(renders::format_timer_duration(s, ms), text) << s;
}

}  // namespace
}  // namespace corvanta::compositor::headless
