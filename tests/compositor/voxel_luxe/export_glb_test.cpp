// The export's pipeline draws the GLB scenes over a picture: a voxel-luxe speed, a 3D Digital
// splits panel of seven rows and a Pixel Segment panel, each in its rectangle of a 1080p frame.
// The frames are written to kelvo_looks/ for looking at.
#include <gtest/gtest.h>

#include "common/review_png.h"
#include "common/source_paths.h"
#include "compositor/voxel_luxe/export_frame.h"
#include "gl_fixture.h"
#include "gpu/adapter.h"

namespace corvanta::compositor::voxel_luxe {
namespace {

using namespace testing;

// Small builder functions supply overlay data, and ExportVoxelLuxe draws it straight into a fresh
// target without a captured scene. The tests then count pixels by alpha inside and outside the
// overlay's rectangle. Within a test one exporter serves all draws, so its pipeline carries over
// from one overlay to the next, and the builders give each overlay its own id to keep them apart.
// The fixture sets the asset root first.
class ExportGlbTest : public corvanta::testing::HeadlessGlTest {
protected:
    void SetUp() override {
        HeadlessGlTest::SetUp();
        setenv("KELVO_ASSETS_DIR", corvanta::testing::kelvo_asset_root(), 1);
    }
    void TearDown() override { unsetenv("KELVO_ASSETS_DIR"); }
};

VoxelLuxePrimitiveData speed() {
    VoxelLuxePrimitiveData d;
    d.overlay_id = telemetry::Uuid::new_v4();
    d.content = MetricContent{"123.4", {UnitLabelKind::Mph, {}}};
    return d;
}

VoxelLuxePrimitiveData splits() {
    VoxelLuxePrimitiveData d;
    d.overlay_id = telemetry::Uuid::new_v4();
    SplitsContent c;
    // The seconds run from 13 to 31, giving "4:13.6" to "4:31.6", so they have two digits in each
    // row and need no padding.
    for (int i = 1; i <= 7; ++i) c.rows.push_back({std::to_string(i), "4:" + std::to_string(10 + 3 * i) + ".6"});
    c.active_row = 6;
    d.content = c;
    return d;
}

VoxelLuxePrimitiveData segment_panel() {
    VoxelLuxePrimitiveData d;
    d.overlay_id = telemetry::Uuid::new_v4();
    d.asset_pack = {VoxelLuxeAssetPack::Kind::PixelGlow, 0};
    PixelSegmentPanelContent c;
    c.name = "Col du Galibier";
    c.you_columns = 34;
    c.pr_columns = 30;
    c.distance_text = "11.2 / 18.1";
    // The texts are passed ready-made and agree with each other: 11.2 of 18.1 is 61.9 %, rounded
    // to 62.
    c.percent_text = "62%";
    c.elapsed_text = "58:09";
    c.delta_text = "+1:12";
    d.content = c;
    return d;
}

TEST_F(ExportGlbTest, SpeedSplitsAndSegmentPanelLightOnlyTheirRectangles) {
    constexpr std::uint32_t W = 1920, H = 1080;
    auto exporter = ExportVoxelLuxe::create(kelvo::gl_host_capabilities(gpu::query_adapter()));
    ASSERT_TRUE(exporter) << exporter.error().message;
    struct Case {
        const char* file;
        VoxelLuxePrimitiveData data;
        drawing::RectF rect;
    };
    const Case cases[] = {{"export_glb_speed.png", speed(), {1100, 700, 640, 280}},
                          {"export_glb_splits.png", splits(), {80, 200, 420, 640}},
                          {"export_glb_segment_panel.png", segment_panel(), {560, 640, 800, 400}}};
    for (const auto& c : cases) {
        auto frame = Rgba8Target::make(W, H);
        exporter->draw(c.data, c.rect, frame.framebuffer, std::nullopt);
        const auto px = frame.pixels();
        int inside = 0, outside = 0;
        for (std::uint32_t y = 0; y < H; y += 2)
            for (std::uint32_t x = 0; x < W; x += 2) {
                // The target starts out transparent, so any alpha above zero means that the
                // overlay reached this pixel.
                if (px[(static_cast<std::size_t>(y) * W + x) * 4 + 3] == 0) continue;
                const auto& r = c.rect;
                // One pixel of slack for blended edges: the speed at x 1100, width 640, may reach
                // columns 1099 to 1741.
                const bool in = x + 1 >= r.x && x <= r.x + r.w + 1 && y + 1 >= r.y && y <= r.y + r.h + 1;
                (in ? inside : outside) += 1;
            }
        // Counted on every second pixel both ways, so 2000 samples stand for about 8000 lit
        // pixels.
        EXPECT_GT(inside, 2000) << c.file;
        EXPECT_EQ(outside, 0) << c.file;
        corvanta::testing::write_review_png_over(c.file, px, int(W), int(H), {40, 44, 52});
    }
}

// A speed with every ambient effect and the flame, exported one second apart: the effects add
// light inside the readout's rectangle and nothing outside it, in both looks.
TEST_F(ExportGlbTest, AmbientEffectsAndFlameExportInBothLooks) {
    constexpr std::uint32_t W = 1280, H = 720;
    const drawing::RectF rect{320, 200, 640, 320};
    auto exporter = ExportVoxelLuxe::create(kelvo::gl_host_capabilities(gpu::query_adapter()));
    ASSERT_TRUE(exporter) << exporter.error().message;
    struct Lit {
        int inside = 0, outside = 0;
    };
    auto draw = [&](VoxelLuxePrimitiveData d, int second, const std::string& file) {
        // The values agree with a rate of 30 frames a second: second 3 gives time 3.0 and frame
        // 90.
        d.frame = {double(second), static_cast<std::uint64_t>(second * 30), 1.0f / 30.0f};
        auto frame = Rgba8Target::make(W, H);
        exporter->draw(d, rect, frame.framebuffer, std::nullopt);
        const auto px = frame.pixels();
        Lit lit;
        for (std::uint32_t y = 0; y < H; ++y)
            for (std::uint32_t x = 0; x < W; ++x) {
                // Alpha up to 8 is ignored here, so a barely visible trace of glow counts neither
                // as light inside nor as a spill outside.
                if (px[(static_cast<std::size_t>(y) * W + x) * 4 + 3] <= 8) continue;
                const bool in = x + 1 >= rect.x && x <= rect.x + rect.w + 1 && y + 1 >= rect.y && y <= rect.y + rect.h + 1;
                (in ? lit.inside : lit.outside) += 1;
            }
        if (!file.empty()) corvanta::testing::write_review_png_over(file, px, int(W), int(H), {40, 44, 52});
        return lit;
    };
    for (const auto look : {VoxelLuxeAssetPack::Kind::Luxe, VoxelLuxeAssetPack::Kind::PixelGlow}) {
        const std::string name = look == VoxelLuxeAssetPack::Kind::Luxe ? "luxe" : "pixel";
        auto plain = speed();
        plain.asset_pack = {look, 0};
        plain.content = MetricContent{"42.7", {UnitLabelKind::Kmh, {}}};
        auto lively = plain;
        // A separate id keeps the lively overlay's state in the exporter apart from that of the
        // plain one, which is otherwise equal.
        lively.overlay_id = telemetry::Uuid::new_v4();
        lively.controls.flame_enabled = lively.controls.wind_enabled = true;
        lively.controls.stars_enabled = lively.controls.pixel_fire_enabled = true;
        lively.flame_intensity = lively.wind_intensity = lively.stars_intensity = lively.fire_intensity = 1.0f;
        // The baseline is drawn at second 3, the moment it is compared with below, and the empty
        // name means that no picture is written.
        const Lit digits = draw(plain, 3, "");
        // The seconds go upwards through one exporter and one id, as consecutive export frames
        // would. Spill is checked at each of them, the added light just at the last.
        for (int second = 1; second <= 3; ++second) {
            const Lit with = draw(lively, second, "export_glb_ambient_" + name + "_" + std::to_string(second) + ".png");
            EXPECT_EQ(with.outside, 0) << name << second;
            if (second == 3) {
                // The rectangle holds 204800 pixels, so the effects must light about 2.4 % of it
                // beyond what the digits cover.
                EXPECT_GT(with.inside, digits.inside + 5000) << name;
            }
        }
    }
}

}  // namespace
}  // namespace corvanta::compositor::voxel_luxe
