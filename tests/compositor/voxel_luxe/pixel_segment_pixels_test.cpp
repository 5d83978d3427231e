// The Pixel Segment panel drawn on headless GL with the generated stand-in kit, read back: the
// tilted panel stays inside its target, and the sub-panel texts are not crossed by any border.
#include <algorithm>
#include <cmath>
#include <epoxy/gl.h>
#include <fmt/format.h>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

#include "common/headless_gl_test.h"
#include "common/process_temp_dir.h"
#include "common/review_png.h"
#include "compositor/voxel_luxe/glb_scene.h"
#include "kelvo/gl_fixture.h"
#include "kelvo/pixel_segment/panel_layout.h"
#include "voxel_luxe_stand_ins.h"

namespace corvanta::compositor::voxel_luxe {
namespace {

namespace fs = std::filesystem;
namespace ps = kelvo::pixel_segment;
using Kind = VoxelLuxeAssetPack::Kind;

constexpr std::uint32_t kW = 640, kH = 360;

class PixelSegmentPixels : public corvanta::testing::HeadlessGlTest {
protected:
    static void SetUpTestSuite() {
        dir_ = new corvanta::testing::ProcessTempDir("cv_pixel_segment_px_");
        ASSERT_EQ(kelvo_stand_ins::write_voxel_luxe_models(dir_->path()), "");
    }
    static void TearDownTestSuite() { delete dir_; }
    void SetUp() override {
        HeadlessGlTest::SetUp();
        cache_ = std::make_shared<kelvo::assets::GltfCache>(dir_->path());
    }
    // A fresh scene per picture: the mesh pass keeps what it drew.
    void fresh_scene() {
        auto s =
            build_voxel_luxe_scene(cache_, {dir_->path(), kelvo::assets::AssetRootSource::Environment}, {Kind::PixelGlow, 0});
        ASSERT_TRUE(s) << s.error();
        scene_ = std::move(*s);
    }

    // pr_columns 52 puts the PR marker and its label over the right sub-panel.
    static PixelSegmentPanelContent content(std::uint32_t pr_columns = 26) {
        PixelSegmentPanelContent panel;
        panel.name = "Alpe d'Huez";
        panel.you_columns = 56;
        panel.pr_columns = pr_columns;
        panel.distance_text = "13.8 / 13.8";
        panel.percent_text = "100%";
        panel.elapsed_text = "1:31:12";
        panel.delta_text = "-10:42";
        return panel;
    }

    // Lays the panel out; `shown` picks the scene's part and text nodes that stay visible.
    std::vector<float> draw(const std::function<bool(const std::string&)>& shown, const PixelSegmentPanelContent& panel,
                            std::uint32_t w = kW, std::uint32_t h = kH) {
        fresh_scene();
        VoxelLuxeFrame f;
        f.width = w;
        f.height = h;
        f.content = panel;
        EXPECT_TRUE(layout_voxel_luxe_scene(*scene_, f, nullptr));
        auto scene = scene_->mesh_pass->scene();
        // The mesh pass draws mesh entries; a node's entries follow the node.
        for (auto& m : scene.meshes)
            if (m.node.rfind("part_", 0) == 0 || m.node.rfind("text_", 0) == 0) m.visible = shown(m.node);
        scene_->mesh_pass->set_scene(std::move(scene));
        auto target = kelvo::testing::make_target(w, h);
        EXPECT_TRUE(draw_voxel_luxe_scene(*scene_, target.view(), {}));
        auto tex = scene_->engine->pool().texture("scene_color");
        EXPECT_TRUE(tex);
        std::vector<float> out(std::size_t(w) * h * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTextureImage((*tex)->id(), 0, GL_RGBA, GL_FLOAT, GLsizei(out.size() * 4), out.data());
        return out;
    }

    // The text node ids of the glyphs of these roles, by the layout's placement order.
    std::set<std::string> text_nodes(const PixelSegmentPanelContent& panel, std::initializer_list<std::uint8_t> roles) {
        auto layout = ps::layout_panel({}, *scene_->panel_parts, scene_->glyphs, panel_layout_input(panel));
        EXPECT_TRUE(layout) << (layout ? "" : layout.error().to_string());
        std::set<std::string> ids;
        if (!layout) return ids;
        for (std::size_t k = 0; k < layout->glyphs.size(); ++k) {
            const auto& g = layout->glyphs[k];
            if (std::find(roles.begin(), roles.end(), g.role) != roles.end())
                ids.insert("text_" + std::to_string(k) + "_" + g.key.text());
        }
        return ids;
    }

    static bool ink(const std::vector<float>& c, std::uint32_t x, std::uint32_t y, std::uint32_t w = kW) {
        return c[(std::size_t(y) * w + x) * 4 + 3] > 0.2f;
    }

    static void save(const std::string& name, const std::vector<float>& c, std::uint32_t w = kW, std::uint32_t h = kH) {
        std::vector<std::uint8_t> rgba(c.size());
        for (std::size_t i = 0; i < c.size(); ++i) {
            const float v = (i % 4 == 3) ? c[i] : std::pow(std::max(c[i], 0.0f) / (1.0f + std::max(c[i], 0.0f)), 1.0f / 2.2f);
            rgba[i] = std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
        }
        corvanta::testing::write_review_png_over(name, rgba, int(w), int(h), {30, 32, 36});
    }

    static inline corvanta::testing::ProcessTempDir* dir_ = nullptr;
    std::shared_ptr<kelvo::assets::GltfCache> cache_;
    std::unique_ptr<VoxelLuxeScene> scene_;
};

TEST_F(PixelSegmentPixels, TheTiltedPanelStaysInsideItsTarget) {
    struct Size {
        std::uint32_t w, h;
    };
    // 16:9, the segment element's own 1.66, square, and a wide strip where the height binds.
    for (const Size sz : {Size{640, 360}, Size{664, 400}, Size{400, 400}, Size{900, 300}}) {
        const auto all = draw([](const std::string&) { return true; }, content(52), sz.w, sz.h);
        save(fmt::format("pixel_segment_panel_{}x{}.png", sz.w, sz.h), all, sz.w, sz.h);
        std::size_t inked = 0, at_edge = 0;
        for (std::uint32_t y = 0; y < sz.h; ++y)
            for (std::uint32_t x = 0; x < sz.w; ++x) {
                if (!ink(all, x, y, sz.w)) continue;
                ++inked;
                // Nothing in the outermost two rows and columns: nothing is cut at an edge.
                if (x < 2 || y < 2 || x + 2 >= sz.w || y + 2 >= sz.h) ++at_edge;
            }
        EXPECT_GT(inked, std::size_t(sz.w) * sz.h / 5) << sz.w << "x" << sz.h;
        EXPECT_EQ(at_edge, 0u) << sz.w << "x" << sz.h;
    }
}

TEST_F(PixelSegmentPixels, NoBorderCrossesTheSubPanelTexts) {
    for (const std::uint32_t pr : {26u, 52u, 4u}) {
        const auto panel = content(pr);
        // Every part of the kit but the panel's dark face behind everything.
        const auto only_parts = draw(
            [](const std::string& id) { return id.rfind("part_", 0) == 0 && id.find("_Panel") == std::string::npos; }, panel);
        // The kit is loaded by the first layout. "ELAPSED", "VS PR", their values and the PR label.
        const auto texts = text_nodes(panel, {6, 7, 8, 9, 10});
        ASSERT_GE(texts.size(), 16u);
        const auto only_texts = draw([&](const std::string& id) { return texts.count(id) > 0; }, panel);
        save(fmt::format("pixel_segment_sub_texts_{}.png", pr), only_texts);
        save(fmt::format("pixel_segment_parts_{}.png", pr), only_parts);
        std::size_t text_px = 0, crossed = 0;
        for (std::uint32_t y = 0; y < kH; ++y)
            for (std::uint32_t x = 0; x < kW; ++x) {
                if (!ink(only_texts, x, y)) continue;
                ++text_px;
                if (ink(only_parts, x, y)) ++crossed;
            }
        ASSERT_GT(text_px, 200u);
        EXPECT_EQ(crossed, 0u) << "of " << text_px << " text pixels, PR at column " << pr;
    }
}

// Before the segment's comparison starts (no delta yet) the "VS PR" box carries the readouts'
// "no value yet" where its value stands, as lit ink inside the right sub-panel, not an empty plate.
TEST_F(PixelSegmentPixels, TheVsPrBoxShowsNoValueYetBeforeTheComparisonStarts) {
    auto panel = content(26);
    panel.delta_text.reset();
    panel.percent_text = "3%";
    draw([](const std::string&) { return true; }, panel);
    const auto value = text_nodes(panel, {9});
    ASSERT_FALSE(value.empty()) << "no glyph stands in the VS PR box's value row";
    const auto only_value = draw([&](const std::string& id) { return value.count(id) > 0; }, panel);
    save("pixel_segment_vs_pr_at_rest.png", only_value);
    std::size_t left = 0, right = 0;
    for (std::uint32_t y = 0; y < kH; ++y)
        for (std::uint32_t x = 0; x < kW; ++x)
            if (ink(only_value, x, y)) ++(x < kW / 2 ? left : right);
    EXPECT_GT(right, 40u);
    EXPECT_EQ(left, 0u);
}

}  // namespace
}  // namespace corvanta::compositor::voxel_luxe
