// The GLB scene state on headless GL with the generated stand-in models: construction, colours,
// the relayout rules, the splits and panel branches, and what the mesh pass draws.
#include "compositor/voxel_luxe/glb_scene.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "common/headless_gl_test.h"
#include "common/process_temp_dir.h"
#include "common/review_png.h"
#include "kelvo/gl_fixture.h"
#include "voxel_luxe_stand_ins.h"

namespace corvanta::compositor::voxel_luxe {
namespace {

namespace fs = std::filesystem;
using Kind = VoxelLuxeAssetPack::Kind;

class GlbScene : public testing::HeadlessGlTest {
protected:
    static void SetUpTestSuite() {
        dir_ = new testing::ProcessTempDir("cv_glb_scene_");
        ASSERT_EQ(kelvo_stand_ins::write_voxel_luxe_models(dir_->path()), "");
    }
    static void TearDownTestSuite() { delete dir_; }
    void SetUp() override {
        HeadlessGlTest::SetUp();
        cache_ = std::make_shared<kelvo::assets::GltfCache>(dir_->path());
    }
    kelvo::assets::AssetRoot root() const { return {dir_->path(), kelvo::assets::AssetRootSource::Environment}; }
    // A failed build is recorded without ending the test and comes back as null, so callers assert
    // the pointer before they use it.
    std::unique_ptr<VoxelLuxeScene> build(VoxelLuxeAssetPack pack = {}) {
        auto s = build_voxel_luxe_scene(cache_, root(), pack);
        EXPECT_TRUE(s) << (s ? "" : s.error());
        return s ? std::move(*s) : nullptr;
    }
    // The frame starts from default controls, and several tests take it only for its size and then
    // replace the content.
    static VoxelLuxeFrame metric(std::string value, std::uint32_t w = 400, std::uint32_t h = 200) {
        VoxelLuxeFrame f;
        f.width = w;
        f.height = h;
        f.content = MetricContent{std::move(value), {UnitLabelKind::Mph, {}}};
        return f;
    }
    // Reads the engine's own scene_color texture rather than the caller's target, so the values
    // are floats that can exceed 1. The buffer follows pass_size, which the last layout set: 400 x
    // 200 gives 320,000 floats, or 1,280,000 bytes. Call it after a draw.
    static std::vector<float> scene_color(VoxelLuxeScene& s) {
        auto tex = s.engine->pool().texture("scene_color");
        EXPECT_TRUE(tex);
        std::vector<float> out(std::size_t(s.pass_size.width) * s.pass_size.height * 4);
        // Rows come without padding, so pixel (x, y) starts at (y * width + x) * 4, the index
        // lit_columns uses.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTextureImage((*tex)->id(), 0, GL_RGBA, GL_FLOAT, GLsizei(out.size() * 4), out.data());
        return out;
    }
    static void save(const char* name, const std::vector<float>& c, std::uint32_t w, std::uint32_t h) {
        std::vector<std::uint8_t> rgba(c.size());
        for (std::size_t i = 0; i < c.size(); ++i) {
            // Colour is compressed by v / (1 + v) and then gamma encoded, while alpha stays
            // linear. A value of 1.0 becomes 0.5, then about 0.73, and is stored as 186. Negative
            // values are raised to 0 first, because pow of a negative base with a fractional
            // exponent is NaN.
            const float v = (i % 4 == 3) ? c[i] : std::pow(std::max(c[i], 0.0f) / (1.0f + std::max(c[i], 0.0f)), 1.0f / 2.2f);
            rgba[i] = std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
        }
        corvanta::testing::write_review_png_over(name, rgba, int(w), int(h), {30, 32, 36});
    }

    // Static because the suite hooks run without a fixture object; the path must outlive each
    // test's cache, which loads from it.
    static inline testing::ProcessTempDir* dir_ = nullptr;
    std::shared_ptr<kelvo::assets::GltfCache> cache_;
};

TEST_F(GlbScene, BuildsEachPackFromOneSharedCache) {
    auto luxe = build();
    ASSERT_TRUE(luxe);
    EXPECT_EQ(luxe->glyphs.size(), 43u);
    auto again = build();
    // Building a scene parses two files, the pack's main model and the splits extension, even
    // before any splits are shown.
    EXPECT_EQ(cache_->import_count(), 2u);  // the second scene reused both parsed models
    auto upheaval = build({Kind::PixelGlow, 2});
    ASSERT_TRUE(upheaval);
    EXPECT_EQ(upheaval->main_asset.path.filename(), "PixelGlow_Upheaval.glb");
    EXPECT_TRUE(upheaval->splits.primitives.size() == 2);
    EXPECT_EQ(main_model_file({Kind::PixelGlow, 0}), "gltf/pixel_glow/PixelGlow_FullSet.glb");

    // The cache has already parsed this model for the scenes above, and the build is still
    // expected to fail, so an earlier import does not hide a file that has gone. The PixelGlow
    // pack takes its splits from the voxel_luxe folder too.
    fs::rename(dir_->path() / "gltf/voxel_luxe/VoxelLuxe_SplitsExtension.glb", dir_->path() / "splits.glb");
    auto missing = build_voxel_luxe_scene(cache_, root(), {Kind::PixelGlow, 1});
    // The file goes back before the first assertion, since a failing ASSERT leaves the test at
    // once and later tests share the directory.
    fs::rename(dir_->path() / "splits.glb", dir_->path() / "gltf/voxel_luxe/VoxelLuxe_SplitsExtension.glb");
    ASSERT_FALSE(missing);
    // rfind with position 0 is a starts-with check. The text after the prefix is the loader's own
    // reason, which the test leaves open.
    EXPECT_EQ(missing.error().rfind(
                  "load gltf/voxel_luxe/VoxelLuxe_SplitsExtension.glb from " + dir_->path().string() + " (Environment): ", 0),
              0u)
        << missing.error();
}

TEST(GlbScenePanelInput, ColumnsAndMarqueeSteps) {
    PixelSegmentPanelContent c;
    c.you_columns = 28;
    c.marquee_step = 30;
    c.motion = {PixelSegmentPanelMotion::Kind::Exiting, 3};
    auto in = panel_layout_input(c);
    // Progress is a share of 56 columns: 28 / 56 = 0.5 here, and 14 / 56 = 0.25 for the PR bar
    // below.
    EXPECT_FLOAT_EQ(in.you_progress, 0.5f);
    // The marquee advances 12 steps a second, so step 30 is 2.5 s.
    EXPECT_DOUBLE_EQ(in.marquee_seconds, 2.5);
    // With no PR columns the flag carries the absence; the progress is then a plain 0, which alone
    // would look like a bar that has just started.
    EXPECT_EQ(in.has_pr, 0u);
    EXPECT_EQ(in.pr_progress, 0.0f);
    EXPECT_FALSE(in.delta_text);
    EXPECT_EQ(kelvo::pixel_segment::reveal_level(in.motion), 64u);
    c.pr_columns = 14;
    EXPECT_FLOAT_EQ(panel_layout_input(c).pr_progress, 0.25f);
}

TEST(GlbSceneFlame, IntensityCountsOnlyWhenSwitchedOnAndFinite) {
    VoxelLuxeControls c;
    // The switch is off by default and wins over a valid intensity.
    EXPECT_EQ(clamped_flame(0.5f, c), 0.0f);
    c.flame_enabled = true;
    EXPECT_EQ(clamped_flame(3.0f, c), 1.0f);
    EXPECT_EQ(clamped_flame(-1.0f, c), 0.0f);
    // A bare clamp would let NaN through and turn infinity into full flame. Both must give 0,
    // unlike the finite 3.0 above, which is limited to 1.
    EXPECT_EQ(clamped_flame(std::nanf(""), c), 0.0f);
    EXPECT_EQ(clamped_flame(INFINITY, c), 0.0f);
    EXPECT_EQ(clamped_flame(0.25f, c), 0.25f);
}

TEST(GlbSceneColors, PixelLookDefaultsAndUnparsableTexts) {
    VoxelLuxeControls c;
    auto pixel = glyph_colors(c, true);
    ASSERT_TRUE(pixel.front && pixel.side && pixel.rim);
    // Channels are the hex bytes divided by 255 with no sRGB decoding: 0x35 is 53, so 53 / 255 is
    // about 0.208.
    EXPECT_NEAR((*pixel.front)[0], 0x35 / 255.0f, 1e-6);
    EXPECT_NEAR((*pixel.side)[2], 0x1D / 255.0f, 1e-6);
    EXPECT_NEAR((*pixel.rim)[1], 0xF0 / 255.0f, 1e-6);
    // The pixel look has built-in colours for front, side and rim only; label and inner stay unset
    // until the controls name them.
    EXPECT_FALSE(pixel.label);
    EXPECT_FALSE(pixel.inner);
    EXPECT_FALSE(glyph_colors(c, false).front);
    c.number_color = "#GG0000";
    EXPECT_FALSE(glyph_colors(c, true).front);  // unset, not black, and no built-in either
    c.label_color = "#FF8000";
    auto panel = panel_colors(c);
    EXPECT_FALSE(panel.slots[0]);
    // Slot 4 takes the label colour, whose red byte FF gives 1.0. The bad number colour does not
    // stop the other slots from being filled.
    ASSERT_TRUE(panel.slots[4]);
    EXPECT_FLOAT_EQ((*panel.slots[4])[0], 1.0f);
}

TEST_F(GlbScene, RelaysOutOnlyWhenTheKeyChanges) {
    auto s = build();
    ASSERT_TRUE(s);
    ASSERT_TRUE(layout_voxel_luxe_scene(*s, metric("42"), nullptr));
    EXPECT_EQ(s->generation, 1u);
    // Kept only to compare addresses: new text or colours must reuse this mesh pass, and a new
    // size must replace it.
    const auto* pass = s->mesh_pass.get();
    // An equal frame is recognised by its layout key, so the generation stands still.
    ASSERT_TRUE(layout_voxel_luxe_scene(*s, metric("42"), nullptr));
    EXPECT_EQ(s->generation, 1u);
    ASSERT_TRUE(layout_voxel_luxe_scene(*s, metric("43"), nullptr));
    EXPECT_EQ(s->generation, 2u);
    EXPECT_EQ(s->mesh_pass.get(), pass);
    // One range per character of the value, with none for the unit label. Each range ends where
    // the next begins, so the second element is exclusive.
    EXPECT_EQ(s->character_ranges.size(), 2u);
    EXPECT_EQ(s->character_ranges[1].first, s->character_ranges[0].second);

    // A failed layout must change nothing: the generation and the stored key still belong to "43",
    // so the scene can go on showing its last good value.
    auto bad = layout_voxel_luxe_scene(*s, metric("4:2"), nullptr);
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error(), "layout Voxel Luxe GLB glyphs for '4:2': unsupported Voxel Luxe speed character ':'");
    EXPECT_EQ(s->generation, 2u);
    EXPECT_EQ(std::get<MetricContent>(s->layout_key->content).value, "43");

    auto f = metric("43");
    f.content = InstrumentContent{};
    EXPECT_EQ(layout_voxel_luxe_scene(*s, f, nullptr).error(), "Instrument content uses its dedicated renderer");

    // Colours belong to the key as well, so a control change alone raises the generation.
    auto inner = metric("43");
    inner.controls.inner_color = "#102030";
    ASSERT_TRUE(layout_voxel_luxe_scene(*s, inner, nullptr));
    EXPECT_EQ(s->generation, 3u);
    EXPECT_EQ(s->mesh_pass.get(), pass);

    ASSERT_TRUE(layout_voxel_luxe_scene(*s, metric("43", 600, 200), nullptr));
    EXPECT_EQ(s->generation, 4u);
    EXPECT_EQ(s->pass_size, (Size2{600, 200}));
    EXPECT_NE(s->mesh_pass.get(), pass);
    // The new size leaves the engine unprepared after layout.
    EXPECT_FALSE(s->engine->prepared());
}

TEST_F(GlbScene, SplitsAndPanelContents) {
    auto s = build({Kind::PixelGlow, 0});
    ASSERT_TRUE(s);
    VoxelLuxeFrame f = metric("");
    SplitsContent splits;
    for (int i = 1; i <= 7; ++i) splits.rows.push_back({std::to_string(i), "1:0" + std::to_string(i) + ".5"});
    splits.active_row = 6;
    f.content = splits;
    ASSERT_TRUE(layout_voxel_luxe_scene(*s, f, nullptr));
    EXPECT_EQ(s->mesh_pass->scene().id, "voxel_luxe_splits_scene");

    PixelSegmentPanelContent panel;
    panel.name = "Alpe d'Huez";
    panel.you_columns = 28;
    panel.distance_text = "1.2 / 4.8";
    panel.percent_text = "25%";
    panel.elapsed_text = "3:12";
    f.content = panel;
    // The scene was built and the splits laid out while this file was in place, yet moving it now
    // makes the panel fail: its model is loaded on the first panel layout, not at build time.
    fs::rename(dir_->path() / "gltf/pixel_glow/PixelSegment_Panel.glb", dir_->path() / "panel.glb");
    // The second round shows that a failed load is not remembered as done; every layout tries
    // again and reports the same error. Once the file is back, the same scene recovers without a
    // rebuild.
    for (int frame = 0; frame < 2; ++frame) {
        auto r = layout_voxel_luxe_scene(*s, f, nullptr);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().rfind("load gltf/pixel_glow/PixelSegment_Panel.glb from " + dir_->path().string() + ": ", 0), 0u);
    }
    fs::rename(dir_->path() / "panel.glb", dir_->path() / "gltf/pixel_glow/PixelSegment_Panel.glb");
    ASSERT_TRUE(layout_voxel_luxe_scene(*s, f, nullptr));
    EXPECT_EQ(s->mesh_pass->scene().id, "pixel_segment_panel_scene");
    EXPECT_TRUE(s->panel_parts.has_value());
    // A panel is described by panel_parts, so the character ranges of metric text must not linger.
    EXPECT_TRUE(s->character_ranges.empty());
    auto amp = f;
    std::get<PixelSegmentPanelContent>(amp.content).percent_text = "25&";
    EXPECT_EQ(layout_voxel_luxe_scene(*s, amp, nullptr).error(),
              "layout Pixel Segment panel: Pixel Segment text contains unsupported character '&'");
}

// Columns that hold a lit pixel.
std::vector<bool> lit_columns(const std::vector<float>& c, std::uint32_t w, std::uint32_t h) {
    std::vector<bool> lit(w, false);
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x) {
            const float* p = &c[(std::size_t(y) * w + x) * 4];
            // Both tests matter: opaque black has enough alpha but no light, and faint glow has
            // light but little alpha. One such pixel lights the whole column.
            if (p[3] > 0.5f && p[0] + p[1] + p[2] > 0.05f) lit[x] = true;
        }
    return lit;
}

TEST_F(GlbScene, FortyTwoDrawsTwoClustersAroundADarkGap) {
    auto s = build();
    ASSERT_TRUE(s);
    auto target = kelvo::testing::make_target(400, 200);
    auto f = metric("42");
    std::get<MetricContent>(f.content).unit_label = {};  // the label would sit over the gap
    ASSERT_TRUE(layout_voxel_luxe_scene(*s, f, nullptr));
    auto drawn = draw_voxel_luxe_scene(*s, target.view(), {});
    ASSERT_TRUE(drawn) << drawn.error();
    const auto c = scene_color(*s);
    save("voxel_luxe_glb_42.png", c, 400, 200);
    const auto lit = lit_columns(c, 400, 200);
    // Columns 0 to 197 count as left and 202 to 399 as right. The dark gap is checked at 199 to
    // 201, around the middle of the 400 pixel width, so an off-centre readout fails even when both
    // digits are drawn.
    const auto left = std::count(lit.begin(), lit.begin() + 198, true);
    const auto right = std::count(lit.begin() + 202, lit.end(), true);
    EXPECT_GT(left, 20);
    EXPECT_GT(right, 20);
    EXPECT_FALSE(lit[199] || lit[200] || lit[201]);
}

TEST_F(GlbScene, PixelLookFacesAreBlueGreen) {
    auto s = build({Kind::PixelGlow, 0});
    ASSERT_TRUE(s);
    auto target = kelvo::testing::make_target(400, 200);
    ASSERT_TRUE(layout_voxel_luxe_scene(*s, metric("88"), nullptr));
    ASSERT_TRUE(draw_voxel_luxe_scene(*s, target.view(), {}));
    const auto c = scene_color(*s);
    save("voxel_luxe_glb_pixel_88.png", c, 400, 200);
    // Summing over the opaque pixels and comparing channels with each other makes the check
    // independent of brightness: a red sum of 100 needs green and blue above 150.
    double r = 0, g = 0, b = 0;
    for (std::size_t i = 0; i < c.size(); i += 4)
        if (c[i + 3] > 0.5f) r += c[i], g += c[i + 1], b += c[i + 2];
    EXPECT_GT(g, 1.5 * r);
    EXPECT_GT(b, 1.5 * r);
}

TEST_F(GlbScene, SplitsAndPanelPicturesLightTheirTables) {
    auto s = build({Kind::PixelGlow, 0});
    ASSERT_TRUE(s);
    auto target = kelvo::testing::make_target(600, 400);
    VoxelLuxeFrame f = metric("", 600, 400);
    SplitsContent splits;
    for (int i = 1; i <= 7; ++i) splits.rows.push_back({std::to_string(i), "1:0" + std::to_string(i) + ".5"});
    splits.active_row = 6;
    f.content = splits;
    ASSERT_TRUE(layout_voxel_luxe_scene(*s, f, nullptr));
    ASSERT_TRUE(draw_voxel_luxe_scene(*s, target.view(), {}));
    auto c = scene_color(*s);
    save("voxel_luxe_glb_splits.png", c, 600, 400);
    auto lit = lit_columns(c, 600, 400);
    // A table has to reach across the picture: more than 200 of 600 columns here, and more than
    // 400 of 640 for the panel below.
    EXPECT_GT(std::count(lit.begin(), lit.end(), true), 200);

    PixelSegmentPanelContent panel;
    panel.name = "Alpe d'Huez";
    panel.you_columns = 30;
    panel.pr_columns = 26;
    panel.distance_text = "6.1 / 13.8";
    panel.percent_text = "44%";
    panel.elapsed_text = "31:12";
    panel.delta_text = "-0:42";
    f.content = panel;
    f.width = 640;
    f.height = 360;
    // The same scene moves to other content and another size, so the target is made anew to match
    // the frame; scene_color follows through pass_size.
    auto wide = kelvo::testing::make_target(640, 360);
    ASSERT_TRUE(layout_voxel_luxe_scene(*s, f, nullptr));
    ASSERT_TRUE(draw_voxel_luxe_scene(*s, wide.view(), {}));
    c = scene_color(*s);
    save("pixel_segment_panel.png", c, 640, 360);
    lit = lit_columns(c, 640, 360);
    EXPECT_GT(std::count(lit.begin(), lit.end(), true), 400);
}

}  // namespace
}  // namespace corvanta::compositor::voxel_luxe
