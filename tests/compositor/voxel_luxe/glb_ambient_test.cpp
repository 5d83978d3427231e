// The ambient effects and the flame inside the GLB scene's frame, on headless GL with the generated
// stand-in models: the effects share the mesh pass's depth (hidden where the digits are nearer),
// and the flame's bake is fed and framed by the GLB value layout.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <thread>

#include "common/headless_gl_test.h"
#include "common/log_capture.h"
#include "common/process_temp_dir.h"
#include "common/review_png.h"
#include "compositor/voxel_luxe/glb_scene.h"
#include "kelvo/flame/sdf_bake.h"
#include "kelvo/gl_fixture.h"
#include "thread_probe.h"
#include "voxel_luxe_stand_ins.h"

namespace corvanta::compositor::voxel_luxe {
namespace {

using Kind = VoxelLuxeAssetPack::Kind;
using Image = std::vector<float>;

class GlbAmbient : public testing::HeadlessGlTest {
protected:
    static constexpr std::uint32_t kW = 400, kH = 200;

    static void SetUpTestSuite() {
        dir_ = new testing::ProcessTempDir("cv_glb_ambient_");
        ASSERT_EQ(kelvo_stand_ins::write_voxel_luxe_models(dir_->path()), "");
    }
    static void TearDownTestSuite() { delete dir_; }
    void SetUp() override {
        HeadlessGlTest::SetUp();
        cache_ = std::make_shared<kelvo::assets::GltfCache>(dir_->path());
    }
    std::unique_ptr<VoxelLuxeScene> build(VoxelLuxeAssetPack pack = {}) {
        auto s = build_voxel_luxe_scene(cache_, {dir_->path(), kelvo::assets::AssetRootSource::Environment}, pack);
        EXPECT_TRUE(s) << (s ? "" : s.error());
        return s ? std::move(*s) : nullptr;
    }
    static VoxelLuxeFrame metric(std::string value, UnitLabelKind unit = UnitLabelKind::Mph) {
        VoxelLuxeFrame f;
        f.width = kW;
        f.height = kH;
        f.content = MetricContent{std::move(value), {unit, {}}};
        return f;
    }
    // Runs `frames` frames of 1/30 s and reads back the last "scene_color" (row 0 at the top).
    static Image run(VoxelLuxeScene& s, VoxelLuxeFrame f, int frames) {
        auto target = kelvo::testing::make_target(kW, kH);
        for (int i = 1; i <= frames; ++i) {
            f.frame = {i / 30.0, static_cast<std::uint64_t>(i), 1.0f / 30.0f};
            auto laid = layout_voxel_luxe_scene(s, f, nullptr);
            EXPECT_TRUE(laid) << (laid ? "" : laid.error());
            auto drawn = draw_voxel_luxe_scene(s, target.view(), f.frame);
            EXPECT_TRUE(drawn) << (drawn ? "" : drawn.error());
        }
        auto tex = s.engine->pool().texture("scene_color");
        EXPECT_TRUE(tex);
        Image out(std::size_t(kW) * kH * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTextureImage((*tex)->id(), 0, GL_RGBA, GL_FLOAT, GLsizei(out.size() * 4), out.data());
        return out;
    }
    static void save(const char* name, const Image& c) {
        std::vector<std::uint8_t> rgba(c.size());
        for (std::size_t i = 0; i < c.size(); ++i) {
            const float v = (i % 4 == 3) ? c[i] : std::pow(std::max(c[i], 0.0f) / (1.0f + std::max(c[i], 0.0f)), 1.0f / 2.2f);
            rgba[i] = std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
        }
        corvanta::testing::write_review_png_over(name, rgba, int(kW), int(kH), {30, 32, 36});
    }
    static float alpha(const Image& c, std::uint32_t x, std::uint32_t y) { return c[(std::size_t(y) * kW + x) * 4 + 3]; }
    static float light(const Image& c, std::uint32_t x, std::uint32_t y) {
        const auto* p = &c[(std::size_t(y) * kW + x) * 4];
        return p[0] + p[1] + p[2];
    }

    struct Compare {
        int added = 0;          // lit with the effect, empty without
        int digit_pixels = 0;   // fully covered by the digits
        int digit_changed = 0;  // of those, changed by the effect
        int shared_rows = 0;    // rows holding both digits and effect light
    };
    // Where the effect adds light, and whether it ever shows through the digits.
    static Compare compare(const Image& digits, const Image& with) {
        Compare r;
        for (std::uint32_t y = 0; y < kH; ++y) {
            bool row_digit = false, row_added = false;
            for (std::uint32_t x = 0; x < kW; ++x) {
                const std::size_t i = (std::size_t(y) * kW + x) * 4;
                if (alpha(digits, x, y) < 0.02f && alpha(with, x, y) > 0.1f) {
                    ++r.added;
                    row_added = true;
                }
                if (alpha(digits, x, y) > 0.99f) {
                    ++r.digit_pixels;
                    row_digit = true;
                    for (int k = 0; k < 4; ++k)
                        if (std::fabs(digits[i + k] - with[i + k]) > 1e-4f) {
                            ++r.digit_changed;
                            break;
                        }
                }
            }
            r.shared_rows += row_digit && row_added ? 1 : 0;
        }
        return r;
    }

    static inline testing::ProcessTempDir* dir_ = nullptr;
    std::shared_ptr<kelvo::assets::GltfCache> cache_;
};

// Fire and stars in the pixel look, wind in the 3-D look: each adds light around the digits in
// the same rows as the digits and never changes a pixel the digits cover, since they are nearer.
TEST_F(GlbAmbient, EffectsShowAroundTheDigitsAndHideBehindThem) {
    struct Case {
        const char* name;
        Kind look;
        bool fire, stars, wind;
        int frames;
    };
    for (const auto& c : {Case{"voxel_luxe_glb_fire_stars.png", Kind::PixelGlow, true, true, false, 24},
                          Case{"voxel_luxe_glb_wind.png", Kind::Luxe, false, false, true, 40}}) {
        SCOPED_TRACE(c.name);
        auto plain = build({c.look, 0});
        auto lively = build({c.look, 0});
        ASSERT_TRUE(plain && lively);
        auto f = metric("42");
        f.fire_intensity = f.stars_intensity = f.wind_intensity = 1.0f;
        const Image digits = run(*plain, f, c.frames);
        f.controls.pixel_fire_enabled = c.fire;
        f.controls.stars_enabled = c.stars;
        f.controls.wind_enabled = c.wind;
        const Image with = run(*lively, f, c.frames);
        save(c.name, with);
        EXPECT_EQ(lively->chain_flags, (std::array<bool, 4>{false, c.wind, c.stars, c.fire}));
        const auto r = compare(digits, with);
        EXPECT_GT(r.added, 1000);
        EXPECT_GT(r.digit_pixels, 1000);
        EXPECT_GT(r.shared_rows, 10) << "the effect reaches the digits' rows";
        EXPECT_EQ(r.digit_changed, 0) << "the digits are nearer than the effect";
    }
}

// A look's other effects stay out of the chain: wind in the pixel look, fire and stars in the 3-D look.
TEST_F(GlbAmbient, LookGatesTheChain) {
    for (const Kind look : {Kind::PixelGlow, Kind::Luxe}) {
        auto s = build({look, 0});
        ASSERT_TRUE(s);
        auto f = metric("42");
        f.controls.wind_enabled = f.controls.stars_enabled = f.controls.pixel_fire_enabled = true;
        f.wind_intensity = f.stars_intensity = f.fire_intensity = 1.0f;
        run(*s, f, 2);
        const bool pixel = look == Kind::PixelGlow;
        EXPECT_EQ(s->chain_flags, (std::array<bool, 4>{false, !pixel, pixel, pixel}));
    }
}

// The bake input is the GLB layout of the value: value glyphs with their model meshes, the unit
// only framing, and the fit equal to the glyph scene's root.
TEST_F(GlbAmbient, BakeInputFollowsTheGlbLayout) {
    auto s = build();
    ASSERT_TRUE(s);
    const auto source = glb_flame_source(*s, "MPH");
    auto a = source("42");
    auto b = source("47.5");
    ASSERT_TRUE(a && b);
    auto count = [](const kelvo::flame::SdfBakeInput& in, bool secondary) {
        return std::count_if(in.layout.instances.begin(), in.layout.instances.end(),
                             [&](const auto& i) { return i.secondary == secondary; });
    };
    EXPECT_EQ(count(*a, false), 2);
    EXPECT_EQ(count(*a, true), 3);
    EXPECT_EQ(count(*b, false), 4);
    EXPECT_GT(b->layout.bounds_max[0] - b->layout.bounds_min[0], a->layout.bounds_max[0] - a->layout.bounds_min[0]);
    for (const auto* in : {&*a, &*b})
        for (const auto& inst : in->layout.instances)
            if (!inst.secondary) {
                EXPECT_TRUE(std::any_of(in->source.meshes.begin(), in->source.meshes.end(),
                                        [&](const auto& m) { return m.mesh_index == inst.mesh_index && !m.primitives.empty(); }));
            }

    const auto layout = kelvo::voxel_luxe::layout_value(s->glyphs, kelvo::voxel_luxe::VoxelLuxeValueMetrics::luxe(), "42", "MPH");
    ASSERT_TRUE(layout);
    const auto scene = kelvo::voxel_luxe::build_glyph_scene(*layout, 2.0f, true, {});
    const auto root = std::find_if(scene.nodes.begin(), scene.nodes.end(), [](const auto& n) { return !n.parent; });
    ASSERT_NE(root, scene.nodes.end());
    EXPECT_EQ(kelvo::flame::value_root_transform(a->layout.bounds_min, a->layout.bounds_max, 2.0f), root->transform.to_matrix());

    const auto bad = source("4:2");
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error(),
              kelvo::voxel_luxe::layout_value(s->glyphs, kelvo::voxel_luxe::VoxelLuxeValueMetrics::luxe(), "4:2", "MPH")
                  .error()
                  .to_string());
}

// The flame burns out of the GLB digits: its volume brackets them, and the light it adds above
// the glyphs outweighs the light below them.
TEST_F(GlbAmbient, FlameRisesAboveTheGlbDigits) {
    test::LogCapture logs;
    auto plain = build();
    auto burning = build();
    ASSERT_TRUE(plain && burning);
    auto f = metric("88");
    f.flame_intensity = 1.0f;
    const Image digits = run(*plain, f, 1);
    f.controls.flame_enabled = true;
    const Image with = run(*burning, f, 1);
    save("voxel_luxe_glb_flame.png", with);
    EXPECT_EQ(burning->chain_flags[0], true);
    EXPECT_EQ(logs.with_message("voxel_luxe flame SDF baked (inline)").size(), 1u);

    std::uint32_t top = kH, bottom = 0;
    for (std::uint32_t y = 0; y < kH; ++y)
        for (std::uint32_t x = 0; x < kW; ++x)
            if (alpha(digits, x, y) > 0.5f) top = std::min(top, y), bottom = std::max(bottom, y);
    ASSERT_LT(top, bottom);
    double above = 0, below = 0;
    for (std::uint32_t x = 0; x < kW; ++x) {
        for (std::uint32_t y = 0; y < top; ++y) above += light(with, x, y) - light(digits, x, y);
        for (std::uint32_t y = bottom + 1; y < kH; ++y) below += light(with, x, y) - light(digits, x, y);
    }
    const double rows_above = top, rows_below = kH - 1 - bottom;
    EXPECT_GT(above / std::max(rows_above, 1.0), 2.0 * below / std::max(rows_below, 1.0));
    EXPECT_GT(above, 50.0);
}

// The bake follows the value and the unit; switching the flame on bakes without a value change;
// in the preview later values bake on the worker and replace the volume when done.
TEST_F(GlbAmbient, BakesFollowValueUnitAndSwitch) {
    auto s = build();
    ASSERT_TRUE(s);
    auto f = metric("1");
    f.flame_intensity = 1.0f;
    run(*s, f, 1);
    EXPECT_EQ(s->flame.installs, 0u);
    f.controls.flame_enabled = true;
    run(*s, f, 1);
    ASSERT_EQ(s->flame.installs, 1u) << "switching on bakes the shown value";
    const float narrow = s->flame.effect->bounds_max[0] - s->flame.effect->bounds_min[0];
    EXPECT_EQ(s->flame.baked_text, std::optional<std::string>("1"));

    std::get<MetricContent>(f.content).value = "888";
    run(*s, f, 1);
    EXPECT_EQ(s->flame.installs, 2u);
    EXPECT_GT(s->flame.effect->bounds_max[0] - s->flame.effect->bounds_min[0], narrow + 0.1f);

    std::get<MetricContent>(f.content).unit_label = {UnitLabelKind::Label, "KILOMETRES"};
    run(*s, f, 1);
    EXPECT_EQ(s->flame.installs, 3u) << "another unit frames the value anew";

    // The preview: the next value goes to the worker; the old volume draws until it lands.
    f.sync_bake = false;
    std::get<MetricContent>(f.content).value = "42";
    run(*s, f, 1);
    EXPECT_EQ(s->flame.pending_text, std::optional<std::string>("42"));
    EXPECT_TRUE(s->chain_flags[0]);
    ASSERT_TRUE(s->flame.worker);
    for (int i = 0; i < 500 && s->flame.worker->busy(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    run(*s, f, 1);
    EXPECT_EQ(s->flame.installs, 4u);
    EXPECT_EQ(s->flame.baked_text, std::optional<std::string>("42"));
    EXPECT_EQ(testing::threads_named(FlameBakeWorker::k_thread_name), 1);
    s.reset();
    EXPECT_TRUE(testing::eventually([] { return testing::threads_named(FlameBakeWorker::k_thread_name) == 0; }))
        << "dropping the scene joins its bake worker";
}

// Splits content has no flame, even with the flame switched on.
TEST_F(GlbAmbient, SplitsContentHasNoFlame) {
    auto s = build();
    ASSERT_TRUE(s);
    VoxelLuxeFrame f;
    f.width = kW;
    f.height = kH;
    f.controls.flame_enabled = true;
    f.flame_intensity = 1.0f;
    SplitsContent splits;
    splits.rows = {{"1", "4:31.5"}, {"2", "4:28.0"}};
    f.content = splits;
    run(*s, f, 1);
    EXPECT_FALSE(s->chain_flags[0]);
    EXPECT_EQ(s->flame.installs, 0u);
}

}  // namespace
}  // namespace corvanta::compositor::voxel_luxe
