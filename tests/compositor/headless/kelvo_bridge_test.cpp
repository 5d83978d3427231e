/*
 * Checks the decisions made around the GPU looks of an export without drawing any: which recipes a
 * set of elements needs, what the user is told when assets or the graphics backend fall short, and
 * where an effect lands in the frame. The support tests start from overlay elements, whose visible
 * ones are turned into an ordered recipe list, and that list drives the capability check passed in
 * as a callback. The later tests feed plain numbers to the clock, placement, split and duration
 * helpers and compare exact texts or pixel sizes. Each test builds its own inputs, so none depends
 * on another having run.
 */
#include "compositor/headless/kelvo_bridge.h"

#include <filesystem>
#include <gtest/gtest.h>

#include "compositor/renders/readout_formats.h"

namespace corvanta::compositor::headless {
namespace {

using layout::OverlayElement;
using layout::OverlayType;

// Returned by value, so a test can hide or fade its copy without touching another's. The look is
// set through the override; other tests here set it through the element's own style, and both
// routes must be honoured.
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

// The list follows a fixed group order, not the order of the elements: the trail comes first in
// the input and third in the result. Within the speedometer group two equal looks give one entry,
// yet the heart rate readout adds a second voxel entry of its own, because entries are merged
// inside a group and not across groups.
TEST(GpuEffectSupport, RecipesPerGroupInTheirOrder) {
    DrawingInputs in;
    auto trail = OverlayElement::create(OverlayType::SpeedTrail);
    auto angular = OverlayElement::create(OverlayType::Power);
    angular.style_override = style::StyleOverride{style::AngularSideGaugeLook{}};
    const std::vector<OverlayElement> els{trail, retro_heart_rate(), voxel_speedometer(), voxel_speedometer(), angular};
    const auto recipes = required_recipes(in, els);
    // angular; voxel speedometers (once); speed trail; voxel metrics
    EXPECT_EQ(recipes, (std::vector<RecipeDescriptor>{angular_side_gauge_recipe(), voxel_luxe_recipe(), speed_trail_recipe(),
                                                      voxel_luxe_recipe()}));

    // Three separate ways to be out of sight: the visible flag, zero opacity and the visibility
    // mode. Each alone must keep the element from asking for a recipe, or an export could be
    // refused over something it never draws.
    auto hidden = voxel_speedometer();
    hidden.visible = false;
    auto clear = voxel_speedometer();
    clear.opacity = 0.0f;
    auto hidden_mode = voxel_speedometer();
    hidden_mode.visibility_mode = project::VisibilityMode::Hidden;
    EXPECT_TRUE(required_recipes(in, std::vector{hidden, clear, hidden_mode}).empty());
}

// Unlike the two voxel speedometers above, which share an entry, a chronograph and an anime
// elevation graph give two equal descriptors. A caller must therefore expect duplicates in the
// list.
TEST(GpuEffectSupport, InstrumentLooksEachAddAVoxelEntry) {
    DrawingInputs in;
    auto chrono = OverlayElement::create(OverlayType::SpeedGauge);
    chrono.style.speedometer_style = style::SpeedometerStyle::ApexChronograph;
    auto anime = OverlayElement::create(OverlayType::ElevationGraph);
    anime.style.elevation_graph_style = style::ElevationGraphStyle::Anime;
    EXPECT_EQ(required_recipes(in, std::vector{chrono, anime}),
              (std::vector<RecipeDescriptor>{voxel_luxe_recipe(), voxel_luxe_recipe()}));

    // The visibility rule holds for the side gauge group too, here with the flag and the opacity.
    auto power = OverlayElement::create(OverlayType::Power);
    power.style_override = style::StyleOverride{style::AngularSideGaugeLook{}};
    auto hidden = power;
    hidden.visible = false;
    auto clear = power;
    clear.opacity = 0.0f;
    EXPECT_TRUE(required_recipes(in, std::vector{hidden, clear}).empty());
}

TEST(GpuEffectSupport, MissingAssetFolderWarnsOnlyForLooksThatReadIt) {
    DrawingInputs in;
    // Nothing here creates this folder, and both the environment and source entries point at it,
    // so neither can satisfy the lookup.
    const std::filesystem::path nowhere = std::filesystem::temp_directory_path() / "no-kelvo-assets-here";
    kelvo::assets::AssetRootInputs lost;
    lost.environment = nowhere.string();
    lost.source_dir = nowhere;
    auto trail = OverlayElement::create(OverlayType::SpeedTrail);
    auto angular = OverlayElement::create(OverlayType::Power);
    angular.style_override = style::StyleOverride{style::AngularSideGaugeLook{}};
    auto chrono = OverlayElement::create(OverlayType::SpeedGauge);
    chrono.style.speedometer_style = style::SpeedometerStyle::ApexChronograph;
    // shader-only looks and 2-D looks need no folder
    EXPECT_EQ(missing_assets_warning(in, std::vector{trail, angular, OverlayElement::create(OverlayType::Clock)}, lost),
              std::nullopt);
    // A chronograph does read the folder, as the warning below shows, but a hidden one must not
    // raise it.
    auto hidden = chrono;
    hidden.visible = false;
    EXPECT_EQ(missing_assets_warning(in, std::vector{hidden}, lost), std::nullopt);

    // The trail is passed along with the chronograph to show that it stays out of the list: only
    // Speed Gauge is named as left out.
    const auto warning = missing_assets_warning(in, std::vector{trail, chrono}, lost);
    ASSERT_TRUE(warning);
    EXPECT_TRUE(warning->starts_with("GPU looks are missing from this export: Kelvo asset root not found; checked:\n"))
        << *warning;
    // The path that was tried must appear in the text, so the user can see where the folder was
    // expected.
    EXPECT_NE(warning->find(nowhere.string()), std::string::npos) << *warning;
    // It says what the export draws instead: the voxel-luxe readouts as plain digits, the rest not.
    EXPECT_TRUE(warning->ends_with("\nLeft out: Speed Gauge.")) << *warning;
    // One element of each outcome: the voxel speedometer and the retro power readout fall back to
    // digits, while the anime heart rate has no fallback and is left out. The fallback line comes
    // first, and names inside a line keep the order of the elements.
    auto digits = OverlayElement::create(OverlayType::SpeedGauge);
    digits.style.speedometer_style = style::SpeedometerStyle::VoxelLuxe;
    auto readout = OverlayElement::create(OverlayType::Power);
    readout.style_override = style::StyleOverride{style::MetricStyle::RetroPixel};
    auto heads_up = OverlayElement::create(OverlayType::HeartRate);
    heads_up.style_override = style::StyleOverride{style::MetricStyle::Anime};
    const auto both = missing_assets_warning(in, std::vector{digits, readout, heads_up}, lost);
    ASSERT_TRUE(both);
    EXPECT_TRUE(both->ends_with("\nDrawn as plain 3-D digits instead: Speed Gauge, Power.\nLeft out: Heart Rate.")) << *both;

    // a folder with fonts and matcaps is found: nothing to say
    const auto root = std::filesystem::temp_directory_path() / "kelvo-assets-found";
    // Both folders stay empty: their presence is enough for the root to be accepted. Only the
    // environment entry is changed, so the source entry still points nowhere and one good entry
    // suffices.
    std::filesystem::create_directories(root / "fonts");
    std::filesystem::create_directories(root / "matcaps");
    kelvo::assets::AssetRootInputs found = lost;
    found.environment = root.string();
    EXPECT_EQ(missing_assets_warning(in, std::vector{chrono}, found), std::nullopt);
    std::filesystem::remove_all(root);
}

// The refusal text is one header with the adapter and backend, then one reason per recipe entry,
// parted by blank lines. Equal reasons are not merged.
TEST(GpuEffectSupport, UnsupportedHostNamesEveryRecipe) {
    DrawingInputs in;
    int asked = 0;
    kelvo::GpuCapabilities vulkan;  // a backend no recipe of ours lists
    vulkan.backend = gpu::Backend::Vulkan;
    vulkan.max_bind_groups = 4;
    vulkan.target_format = gpu::Format::Rgba8Unorm;
    // The callback below checks this narrowed manifest whatever recipe it is asked about, taking
    // only the target format from the recipe. That is why the expected reasons say Speed Trail
    // although the elements are voxel looks.
    kelvo::RecipeManifest mac_only = kelvo::speed_trail_manifest();
    mac_only.backends = {gpu::Backend::Metal};
    const RecipeCapabilityCheck refuse = [&](const RecipeDescriptor& r) {
        ++asked;
        return host_capabilities_missing({&mac_only, r.target_format}, vulkan);
    };
    // no GPU looks: the device is never asked
    EXPECT_EQ(check_gpu_effect_support(in, std::vector{OverlayElement::create(OverlayType::Clock)}, "llvmpipe", gpu::Backend::Gl,
                                       refuse),
              std::nullopt);
    EXPECT_EQ(asked, 0);

    const auto text = check_gpu_effect_support(in, std::vector{voxel_speedometer(), retro_heart_rate()}, "llvmpipe",
                                               gpu::Backend::Vulkan, refuse);
    const std::string reason =
        "Speed Trail (kelvo.recipe.speed_trail.v1) is unsupported by this GPU host:\n"
        "  - backend Vulkan is unsupported; supported backends: Metal";
    EXPECT_EQ(text, "Kelvo export cannot render the selected GPU effects on adapter 'llvmpipe' (Vulkan).\n\n" + reason + "\n\n" +
                        reason);
    // The speedometer and the heart rate readout give two equal voxel entries, and each is asked
    // about: two calls, two copies of the reason.
    EXPECT_EQ(asked, 2);
}

// Uses the recipes' real backend lists instead of a narrowed manifest. The three elements cover
// the voxel, trail and side gauge recipes, so dropping Gl from one of them fails here.
TEST(GpuEffectSupport, OurGlHostRunsEveryRecipe) {
    DrawingInputs in;
    auto trail = OverlayElement::create(OverlayType::SpeedTrail);
    auto angular = OverlayElement::create(OverlayType::Power);
    angular.style_override = style::StyleOverride{style::AngularSideGaugeLook{}};
    const RecipeCapabilityCheck gl = [](const RecipeDescriptor& r) { return backend_capabilities_missing(r, gpu::Backend::Gl); };
    EXPECT_EQ(check_gpu_effect_support(in, std::vector{voxel_speedometer(), trail, angular}, "llvmpipe", gpu::Backend::Gl, gl),
              std::nullopt);
    // a backend no recipe lists gives one reason naming the recipe, its id and the back-end problem
    const auto noop = check_gpu_effect_support(in, std::vector{trail}, "null", gpu::Backend::Noop, [](const RecipeDescriptor& r) {
        return backend_capabilities_missing(r, gpu::Backend::Noop);
    });
    EXPECT_EQ(noop,
              "Kelvo export cannot render the selected GPU effects on adapter 'null' (Noop).\n\n"
              "Speed Trail (kelvo.recipe.speed_trail.v1) is unsupported by this GPU host:\n"
              "  - backend Noop is unsupported; supported backends: Metal, Dx12, Vulkan, Gl");
}

TEST(EffectClock, SixtyHertzFromTheFrameTime) {
    // The frame index is the time times 60, rounded and not cut: 2.5 s gives 150, and 1/120 s
    // gives 0.5, which becomes 1. Times before the start stay at 0, since the index is unsigned.
    const std::pair<double, std::uint64_t> cases[] = {{-3.0, 0}, {0.0, 0}, {2.5, 150}, {1.0 / 120.0, 1}};
    for (const auto& [t, frame] : cases) EXPECT_EQ(effect_globals(t).frame_index, frame) << t;
    EXPECT_EQ(effect_globals(-3.0).time_seconds, 0.0);
    // A NaN time must become 0 as well, or it would spread through whatever is computed from the
    // clock.
    EXPECT_EQ(effect_globals(std::nan("")).time_seconds, 0.0);
    EXPECT_FLOAT_EQ(effect_globals(1.0).dt_seconds, 1.0f / 60.0f);
}

TEST(EffectPlacement, GrownVoxelRectAndDeviceCorners) {
    // The voxel look needs room around its rectangle: 18 px on the left and right (200 to 182,
    // width 100 to 136) and 15 px below (height 50 to 65). The top edge stays at 100.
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
    // Device coordinates run upwards while the frame's run downwards, so the bottom edge, 100 + 65
    // = 165, is subtracted from 1.
    EXPECT_NEAR(p->bottom_right.y, 1 - 165.0f / 1080.0f * 2, 1e-6);
    // Less than a pixel wide, or a frame without width, gives no placement at all, so callers must
    // handle the empty result.
    EXPECT_FALSE(effect_placement({0, 0, 0.5f, 10}, 1920, 1080));
    EXPECT_FALSE(effect_placement(r, 0, 1080));
}

TEST(EffectPlacement, CornersAndRoundedTargetSize) {
    const auto full = effect_placement({0, 0, 1920, 1080}, 1920, 1080);
    ASSERT_TRUE(full);
    EXPECT_EQ(std::make_tuple(full->top_left.x, full->top_left.y, full->bottom_right.x, full->bottom_right.y),
              std::make_tuple(-1.0f, 1.0f, 1.0f, -1.0f));
    EXPECT_EQ(std::make_pair(full->width, full->height), std::make_pair(1920u, 1080u));
    // Sizes round to the nearest pixel, 1.0 is the smallest width accepted here, and a width
    // beyond 32 bits stops at the largest value instead of wrapping round.
    const std::pair<float, std::uint32_t> widths[] = {{99.5f, 100u}, {1.4f, 1u}, {1.0f, 1u}, {3e10f, 4294967295u}};
    for (const auto& [w, px] : widths) {
        const auto p = effect_placement({10, 10, w, 20}, 1920, 1080);
        ASSERT_TRUE(p) << w;
        EXPECT_EQ(p->width, px) << w;
    }
    EXPECT_FALSE(effect_placement({0, 0, 10, 0.5f}, 1920, 1080));
    EXPECT_FALSE(effect_placement({0, 0, 10, 10}, 1920, 0));
}

// Only the number and speed are filled in, as the expected rows depend on nothing else: the pace
// is worked out from the speed.
telemetry::Split split(std::uint32_t number, double speed_mps) {
    telemetry::Split s;
    s.number = number;
    s.speed_mps = speed_mps;
    return s;
}

TEST(SplitRows, FinishedThenRunning) {
    // Without splits there is still one placeholder row, the same for a missing view as for an
    // empty one, and it does not count as current.
    const auto none = split_rows(std::nullopt);
    EXPECT_EQ(none.rows, (std::vector<SplitRow>{{"1", "0:00"}}));
    EXPECT_FALSE(none.has_current);
    EXPECT_EQ(split_rows(drawing::SplitsView{{}, std::nullopt, "KM"}).rows, none.rows);

    // Rows take their number from the split, not from their position, so a list may start at 3.
    // Speeds are written as 1000 / seconds per km: 245 s reads 4:05. The running split goes last,
    // at index 2 after two finished ones; its 0.4 m/s would be 2500 s per km, too slow to show.
    const drawing::SplitsView view{{split(3, 1000.0 / 245), split(4, 1000.0 / 1200)}, split(5, 0.4), "KM"};
    const auto rows = split_rows(view);
    EXPECT_EQ(rows.rows, (std::vector<SplitRow>{{"3", "4:05"}, {"4", "20:00"}, {"5", "--:--"}}));
    EXPECT_TRUE(rows.has_current);
    EXPECT_EQ(rows.current_index, 2u);

    // A mile is 1609.344 m, so 4 m/s takes 402.3 s, shown as 6:42.
    const auto finished = split_rows(drawing::SplitsView{{split(1, 4.0)}, std::nullopt, "MI"});
    EXPECT_EQ(finished.rows, (std::vector<SplitRow>{{"1", "6:42"}}));
    EXPECT_FALSE(finished.has_current);
    // Only the split in progress: its row is the first one.
    const auto running = split_rows(drawing::SplitsView{{}, split(1, 5.0), "KM"});
    EXPECT_EQ(running.rows, (std::vector<SplitRow>{{"1", "3:20"}}));
    EXPECT_TRUE(running.has_current);
    EXPECT_EQ(running.current_index, 0u);

    const auto miles = split_rows(drawing::SplitsView{{split(1, 4.4704), split(2, 0.4)}, split(3, 4.4704), "MI"});
    EXPECT_EQ(miles.rows, (std::vector<SplitRow>{{"1", "6:00"}, {"2", "--:--"}, {"3", "6:00"}}));
    EXPECT_EQ(miles.current_index, 2u);
}

TEST(SplitRows, PaceTexts) {
    // The slowest pace shown per km is 20:00: 1200 s still prints, 1201 s gives dashes, as does
    // NaN. The unit is matched by case: "MI" gives 5:00 for 300 s a mile, while "mi" is taken as
    // kilometres, 1000 / 5.364 = 186.4 s, or 3:06.
    const std::tuple<double, const char*, const char*> rows[] = {{0.4, "KM", "--:--"},           {0.8, "KM", "--:--"},
                                                                 {1000.0 / 1200, "KM", "20:00"}, {1000.0 / 1201, "KM", "--:--"},
                                                                 {std::nan(""), "KM", "--:--"},  {1609.344 / 300, "MI", "5:00"},
                                                                 {1609.344 / 300, "mi", "3:06"}};
    for (const auto& [mps, unit, text] : rows) EXPECT_EQ(format_pace(mps, unit), text) << mps << unit;
}

TEST(EffectDurationText, Rows) {
    // Fractions are cut, never rounded up: 59.9996 s stays 0:59.999 and cannot turn into 1:00.000.
    // Hours appear once needed (3725 s = 1:02:05), and negative times show as 0:00.
    const std::tuple<double, bool, const char*> rows[] = {{75.5, false, "1:15"},
                                                          {75.5, true, "1:15.500"},
                                                          {3725, false, "1:02:05"},
                                                          {59.9996, true, "0:59.999"},
                                                          {-2, false, "0:00"}};
    for (const auto& [s, ms, text] : rows) EXPECT_EQ(renders::format_timer_duration(s, ms), text) << s;
}

}  // namespace
}  // namespace corvanta::compositor::headless
