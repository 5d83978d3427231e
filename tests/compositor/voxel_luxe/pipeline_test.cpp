// The pipeline end to end on headless GL: a procedural readout in its rectangle, unchanged input
// rendering nothing, failures logged once and skipped, the poisoned effect lock.
#include "compositor/voxel_luxe/pipeline.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>

#include "common/log_capture.h"
#include "common/process_temp_dir.h"
#include "common/source_paths.h"
#include "compositor/voxel_luxe/gl_state.h"
#include "compositor/voxel_luxe/primitive.h"
#include "compositor/voxel_luxe/still_frames.h"
#include "core/panic.h"
#include "gl_fixture.h"
#include "gpu/adapter.h"
#include "gpu/redraw_request.h"

namespace corvanta::compositor::voxel_luxe {
namespace {

using namespace testing;

constexpr std::uint32_t kW = 640, kH = 360;

class VoxelLuxePipelineTest : public corvanta::testing::HeadlessGlTest {
protected:
    void SetUp() override {
        HeadlessGlTest::SetUp();
        setenv("KELVO_ASSETS_DIR", corvanta::testing::kelvo_asset_root(), 1);
        host_ = kelvo::gl_host_capabilities(gpu::query_adapter());
    }
    void TearDown() override { unsetenv("KELVO_ASSETS_DIR"); }

    // An asset root with no fonts, matcaps or models: the procedural readout stands in.
    static void use_empty_asset_root() {
        const auto empty = std::filesystem::path(::testing::TempDir()) / "voxel_luxe_empty_assets";
        std::filesystem::create_directories(empty);
        setenv("KELVO_ASSETS_DIR", empty.c_str(), 1);
    }

    std::unique_ptr<VoxelLuxePipeline> pipeline(kelvo::GpuCapabilities host) {
        auto p = VoxelLuxePipeline::create_blit_pipeline(gpu::Format::Rgba8Unorm, std::move(host));
        EXPECT_TRUE(p) << p.error().message;
        return p ? std::move(*p) : nullptr;
    }

    // What the pipeline's blit of the readout shows on a fresh frame.
    std::vector<std::uint8_t> blit(VoxelLuxePipeline& p) {
        auto target = Rgba8Target::make(kW, kH);
        target.bind();
        EXPECT_TRUE(p.render_blit(id_));
        return target.pixels();
    }

    // A Metric readout over the rectangle (170, 105) 300 x 150 of the frame.
    PrepareRequest metric(std::string value, VoxelLuxeAssetPack pack = {}) {
        VoxelLuxePrimitiveData d;
        d.overlay_id = id_;
        d.content = MetricContent{std::move(value), {UnitLabelKind::Kmh, {}}};
        d.asset_pack = pack;
        auto r = primitive_request(d, bounds_, {kW, kH, 1.0f});
        EXPECT_TRUE(r);
        r->force = true;
        return *r;
    }

    kelvo::GpuCapabilities host_;
    telemetry::Uuid id_ = telemetry::Uuid::new_v4();
    drawing::RectF bounds_{170, 105, 300, 150};
};

TEST_F(VoxelLuxePipelineTest, ReadoutLightsItsRectangleOnly) {
    auto p = pipeline(host_);
    ASSERT_TRUE(p);
    auto target = Rgba8Target::make(kW, kH);
    target.bind();
    const auto before = GlStateSnapshot::take();
    p->prepare(metric("123.4"));
    EXPECT_EQ(GlStateSnapshot::take(), before);  // what the window's ImGui draw relies on
    EXPECT_EQ(p->target_size(id_), (Size2{600, 300}));
    ASSERT_TRUE(p->render_blit(id_));
    EXPECT_EQ(GlStateSnapshot::take(), before);
    const auto px = target.pixels();
    int inside = 0, outside = 0;
    for (std::uint32_t y = 0; y < kH; ++y)
        for (std::uint32_t x = 0; x < kW; ++x) {
            if (pixel(px, kW, x, y)[3] == 0) continue;
            const bool in = x >= 170 && x < 470 && y >= 105 && y < 255;
            (in ? inside : outside) += 1;
        }
    EXPECT_GT(inside, 500);
    EXPECT_EQ(outside, 0);
    // The GLB scene drew the readout and its label: the blit adds no label of its own.
    EXPECT_FLOAT_EQ(p->uniforms(id_)->compositing[2], 0.0f);
}

TEST_F(VoxelLuxePipelineTest, GlbFailuresKeepTheLastGoodFrameAndLogOncePerText) {
    auto p = pipeline(host_);
    ASSERT_TRUE(p);
    test::LogCapture logs;
    p->prepare(metric("42"));
    for (int frame = 0; frame < 3; ++frame) p->prepare(metric("4:2"));
    const auto kept = logs.with_message("Voxel Luxe GLB render failed; keeping last good frame");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].field("error"), "layout Voxel Luxe GLB glyphs for '4:2': unsupported Voxel Luxe speed character ':'");
    EXPECT_FLOAT_EQ(p->uniforms(id_)->compositing[2], 0.0f);  // still the good GLB frame
    p->prepare(metric("43"));
    EXPECT_EQ(p->renders(), 2u);

    // Before any good frame the procedural readout stands in.
    auto fresh = pipeline(host_);
    ASSERT_TRUE(fresh);
    fresh->prepare(metric("4:2"));
    EXPECT_EQ(logs.with_message("Voxel Luxe GLB render failed before first success; using procedural fallback").size(), 1u);
}

TEST_F(VoxelLuxePipelineTest, SplitsAndSegmentPanelDrawThroughTheGlbScene) {
    auto p = pipeline(host_);
    ASSERT_TRUE(p);
    auto splits = metric("");
    SplitsContent rows;
    for (int i = 1; i <= 7; ++i) rows.rows.push_back({std::to_string(i), "1:0" + std::to_string(i) + ".2"});
    rows.active_row = 6;
    splits.content = rows;
    auto panel = metric("");
    panel.overlay_id = telemetry::Uuid::new_v4();
    panel.pack = {VoxelLuxeAssetPack::Kind::PixelGlow, 0};
    PixelSegmentPanelContent seg;
    seg.name = "Alpe d'Huez";
    seg.you_columns = 30;
    seg.pr_columns = 26;
    seg.distance_text = "6.1 / 13.8";
    seg.percent_text = "44%";
    seg.elapsed_text = "31:12";
    seg.delta_text = "-0:42";
    panel.content = seg;
    test::LogCapture logs;
    for (auto* r : {&splits, &panel}) {
        p->prepare(*r);
        auto target = Rgba8Target::make(kW, kH);
        target.bind();
        ASSERT_TRUE(p->render_blit(r->overlay_id));
        const auto px = target.pixels();
        int lit = 0;
        for (std::uint32_t y = 0; y < kH; ++y)
            for (std::uint32_t x = 0; x < kW; ++x) lit += pixel(px, kW, x, y)[3] > 0;
        EXPECT_GT(lit, 2000);
    }
    EXPECT_TRUE(logs.with_message("Voxel Luxe GLB render failed before first success; using procedural fallback").empty());
}

TEST_F(VoxelLuxePipelineTest, EmptyAssetRootStillDrawsTheReadoutWithTheProgramsFont) {
    use_empty_asset_root();
    auto p = pipeline(host_);
    ASSERT_TRUE(p);
    test::LogCapture logs;
    auto r = metric("42");
    std::get<MetricContent>(r.content).unit_label = {UnitLabelKind::Mph, {}};
    p->prepare(r);
    const auto glb = logs.with_message("Voxel Luxe GLB renderer unavailable; using procedural fallback");
    ASSERT_EQ(glb.size(), 1u);
    EXPECT_NE(glb[0].field("error"), "Voxel Luxe GLB scene not available in this build");  // the asset-root error
    EXPECT_TRUE(logs.with_message("Kelvo effect unavailable; skipping GPU overlay").empty());

    auto target = Rgba8Target::make(kW, kH);
    target.bind();
    ASSERT_TRUE(p->render_blit(id_));
    EXPECT_FLOAT_EQ(p->uniforms(id_)->compositing[2], 1.0f);  // MPH drawn by the blit
    const auto px = target.pixels();
    int lit = 0, orange = 0;
    for (std::uint32_t y = 105; y < 255; ++y)
        for (std::uint32_t x = 170; x < 470; ++x) {
            const auto c = pixel(px, kW, x, y);
            if (c[3] < 200) continue;
            ++lit;
            // The label band: 0.040..0.146 of the height, drawn in (1.0, 0.54, 0.16).
            if (y < 105 + 22 && c[0] > 200 && c[1] > 120 && c[1] < 220 && c[2] < 140) ++orange;
        }
    EXPECT_GT(lit, 300);
    EXPECT_GT(orange, 5);
}

TEST_F(VoxelLuxePipelineTest, FallbackDigitsStayUnderTheLabelAndShowNoDarkCrack) {
    // The flame's room above the element: the digits keep to the element's own frame, so the label
    // the blit draws at the frame's top stays clear of them.
    use_empty_asset_root();
    auto p = pipeline(host_);
    ASSERT_TRUE(p);
    for (const char* value : {"64", "47"}) {
        auto r = metric(value);
        r.top_room = 0.4f;
        p->prepare(r);
        const auto px = blit(*p);
        ASSERT_FLOAT_EQ(p->uniforms(id_)->compositing[2], 2.0f) << value;
        int label_bottom = -1, digits_top = int(kH), orange = 0;
        for (std::uint32_t y = 0; y < kH; ++y)
            for (std::uint32_t x = 0; x < kW; ++x) {
                const auto c = pixel(px, kW, x, y);
                if (c[3] < 160) continue;
                if (c[0] > 180 && c[1] > 90 && c[1] < 220 && c[2] < 150) {
                    ++orange;
                    label_bottom = std::max(label_bottom, int(y));
                } else if (c[2] > 150 && c[2] >= c[0]) {
                    digits_top = std::min(digits_top, int(y));
                }
            }
        EXPECT_GT(orange, 5) << value;
        EXPECT_LT(label_bottom, digits_top) << value << ": the label's ink meets the digits'";
        // Every lit pixel of the digits, down to their lowest light row, is at least as light as the
        // look's navy sides: a slanted stroke's wall seen edge-on is no black crack.
        int digits_bottom = digits_top;
        for (std::uint32_t y = 0; y < kH; ++y)
            for (std::uint32_t x = 0; x < kW; ++x) {
                const auto c = pixel(px, kW, x, y);
                if (c[3] >= 160 && c[2] > 150 && c[2] >= c[0]) digits_bottom = std::max(digits_bottom, int(y));
            }
        // A crack lies inside a stroke: lit digit pixels on both sides of it, across or along. The
        // dark rim on the digits' outline has the picture on one side.
        const auto lit = [&](int x, int y) {
            if (x < 0 || y < 0 || x >= int(kW) || y >= int(kH)) return false;
            const auto c = pixel(px, kW, std::uint32_t(x), std::uint32_t(y));
            return c[3] >= 160 && c[2] > 150 && c[2] >= c[0];
        };
        const auto lit_within = [&](int x, int y, int dx, int dy) {
            for (int k = 1; k <= 3; ++k)
                if (lit(x + k * dx, y + k * dy)) return true;
            return false;
        };
        int black = 0;
        for (int y = digits_top; y <= digits_bottom; ++y)
            for (int x = 0; x < int(kW); ++x) {
                const auto c = pixel(px, kW, std::uint32_t(x), std::uint32_t(y));
                if (c[3] < 220 || std::max({c[0], c[1], c[2]}) >= 48) continue;
                if ((lit_within(x, y, -1, 0) && lit_within(x, y, 1, 0)) || (lit_within(x, y, 0, -1) && lit_within(x, y, 0, 1)))
                    ++black;
            }
        EXPECT_LT(black, 4) << value << ": dark pixels inside the digits";
    }
}

TEST_F(VoxelLuxePipelineTest, BrokenGlyphModelFallsBackToTheProceduralReadout) {
    // A copy of the asset root whose main glyph model is the splits extension: no digits.
    corvanta::testing::ProcessTempDir dir("cv_voxel_luxe_broken_root_");
    namespace fs = std::filesystem;
    for (const char* sub : {"fonts", "matcaps", "environment", "gltf/voxel_luxe"}) {
        fs::create_directories((dir.path() / sub).parent_path());
        fs::copy(fs::path(corvanta::testing::kelvo_asset_root()) / sub, dir.path() / sub, fs::copy_options::recursive);
    }
    fs::copy_file(dir.path() / "gltf/voxel_luxe/VoxelLuxe_SplitsExtension.glb",
                  dir.path() / "gltf/voxel_luxe/VoxelLuxe_FullSet.glb", fs::copy_options::overwrite_existing);
    setenv("KELVO_ASSETS_DIR", dir.path().c_str(), 1);
    auto p = pipeline(host_);
    ASSERT_TRUE(p);
    test::LogCapture logs;
    p->prepare(metric("42"));
    const auto glb = logs.with_message("Voxel Luxe GLB renderer unavailable; using procedural fallback");
    ASSERT_EQ(glb.size(), 1u);
    EXPECT_EQ(glb[0].field("error"), "build Voxel Luxe glyph registry: missing required Voxel Luxe glyph 'VoxelLuxe_0'");
    auto target = Rgba8Target::make(kW, kH);
    target.bind();
    ASSERT_TRUE(p->render_blit(id_));
    EXPECT_FLOAT_EQ(p->uniforms(id_)->compositing[2], 2.0f);  // the procedural readout; the blit draws KMH
}

TEST_F(VoxelLuxePipelineTest, UnchangedInputRendersNothing) {
    auto p = pipeline(host_);
    ASSERT_TRUE(p);
    auto r = metric("42");
    p->prepare(r);
    p->prepare(r);
    EXPECT_EQ(p->renders(), 1u);
    // Nothing on the look moves by itself: a later time with the same value is the same picture.
    r.frame.time_seconds = 0.5;
    p->prepare(r);
    EXPECT_EQ(p->renders(), 1u);
    r.content = MetricContent{"43", {UnitLabelKind::Kmh, {}}};
    p->prepare(r);
    EXPECT_EQ(p->renders(), 2u);
    EXPECT_EQ(p->builds(), 1u);
}

// A value shown again is copied from its kept picture, which is what drawing it gives: the same
// bytes as the first drawing and as a fresh pipeline that draws it after the other value. Its
// blit's layers come back as they were drawn for it.
TEST_F(VoxelLuxePipelineTest, ValueShownAgainIsItsDrawnPicture) {
    auto p = pipeline(host_);
    ASSERT_TRUE(p);
    p->prepare(metric("42"));
    const auto first = blit(*p);
    p->prepare(metric("43"));
    const auto other = blit(*p);
    EXPECT_EQ(p->layer_draws(), 2u);
    p->prepare(metric("42"));
    EXPECT_EQ(p->renders(), 2u);
    EXPECT_EQ(p->reuses(), 1u);
    const auto again = blit(*p);
    EXPECT_EQ(p->layer_draws(), 2u) << "the layers of 42 are kept";
    EXPECT_NE(again, other);
    EXPECT_EQ(again, first);
    p->prepare(metric("43"));
    EXPECT_EQ(blit(*p), other);
    EXPECT_EQ(p->layer_draws(), 2u);
    auto fresh = pipeline(host_);
    ASSERT_TRUE(fresh);
    fresh->prepare(metric("43"));
    fresh->prepare(metric("42"));
    EXPECT_EQ(fresh->reuses(), 0u);
    EXPECT_EQ(blit(*fresh), again);
    // Another look on the same overlay draws again.
    p->prepare(metric("42", {VoxelLuxeAssetPack::Kind::PixelGlow, 0}));
    EXPECT_EQ(p->renders(), 3u);
    EXPECT_EQ(p->reuses(), 2u);
}

// The blit keeps the layers of the last few images; an export keeps those of as many values as it
// keeps pictures of, so a value coming back after a dozen others finds its layers as drawn, and
// its blit is the one it drew first.
TEST_F(VoxelLuxePipelineTest, AValueBackAfterManyOthersFindsItsLayersWithinTheKeptBytes) {
    const struct Case {
        const char* name;
        std::size_t bytes;
        bool kept;
    } cases[] = {
        {"a few images' layers", 0, false},
        {"the still pictures' budget, as an export keeps", StillFrames::kDefaultBudget, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = pipeline(host_);
        ASSERT_TRUE(p);
        p->set_kept_blit_bytes(c.bytes);
        p->prepare(metric("40"));
        const auto first = blit(*p);
        for (int v = 41; v < 41 + static_cast<int>(BlitCache::kKeptImages) + 4; ++v) {
            p->prepare(metric(std::to_string(v)));
            (void)blit(*p);
        }
        const auto draws = p->layer_draws();
        p->prepare(metric("40"));
        EXPECT_EQ(p->reuses(), 1u) << "its picture is kept either way";
        EXPECT_EQ(blit(*p), first);
        EXPECT_EQ(p->layer_draws(), draws + (c.kept ? 0u : 1u));
    }
}

// The blit draws only the squares of its rectangle where its layers lay something, and that is
// the picture it draws whole, byte for byte: at whole and fractional places, with row 0 at the top
// (the export) and at the bottom, within a caller's scissor and without one.
TEST_F(VoxelLuxePipelineTest, BlitLeftOutWhereItLaysNothingIsTheWholeBlit) {
    const struct Case {
        const char* name;
        drawing::RectF bounds;
        GLenum origin;
        std::optional<std::array<GLint, 4>> scissor;
    } cases[] = {
        {"whole pixels, row 0 at the top", {170, 105, 300, 150}, GL_UPPER_LEFT, std::nullopt},
        {"between pixels, row 0 at the top", {170.4f, 105.7f, 300.3f, 150.6f}, GL_UPPER_LEFT, std::nullopt},
        {"between pixels, row 0 at the bottom", {33.6f, 180.2f, 251.5f, 121.3f}, GL_LOWER_LEFT, std::nullopt},
        {"within a scissor", {170.4f, 105.7f, 300.3f, 150.6f}, GL_UPPER_LEFT, std::array<GLint, 4>{200, 120, 150, 90}},
        {"within a scissor, row 0 at the bottom",
         {120.5f, 60.25f, 320.0f, 160.0f},
         GL_LOWER_LEFT,
         std::array<GLint, 4>{90, 150, 260, 140}},
    };
    const auto blit_with = [&](VoxelLuxePipeline& p, const Case& c) {
        auto target = Rgba8Target::make(kW, kH);
        target.framebuffer.bind();
        glClipControl(c.origin, GL_ZERO_TO_ONE);
        if (c.scissor) {
            glEnable(GL_SCISSOR_TEST);
            glScissor((*c.scissor)[0], (*c.scissor)[1], (*c.scissor)[2], (*c.scissor)[3]);
        }
        EXPECT_TRUE(p.render_blit(id_));
        glDisable(GL_SCISSOR_TEST);
        return target.pixels();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bounds_ = c.bounds;
        auto cut = pipeline(host_);
        auto whole = pipeline(host_);
        ASSERT_TRUE(cut && whole);
        whole->draw_whole_blits_for_tests(true);
        for (const char* value : {"42", "7"}) {
            cut->prepare(metric(value));
            whole->prepare(metric(value));
            const auto got = blit_with(*cut, c);
            const auto want = blit_with(*whole, c);
            int lit = 0;
            for (std::size_t i = 3; i < want.size(); i += 4) lit += want[i] > 0;
            EXPECT_GT(lit, 500) << value;
            EXPECT_EQ(got, want) << value;
        }
        EXPECT_GT(cut->blit_pixels().second, 0u) << "squares that lay nothing are left out";
        EXPECT_EQ(whole->blit_pixels().second, 0u);
    }
}

// A value whose digits change in part is finished again only where its picture changed, and what
// the blit shows is what a pipeline drawing that value whole shows, byte for byte: after a digit
// change, after the value shown before was copied back, and after a change of length.
TEST_F(VoxelLuxePipelineTest, ChangedDigitFrameIsTheWholeDrawing) {
    auto whole = [&](const std::string& value) {
        auto fresh = pipeline(host_);
        EXPECT_TRUE(fresh);
        if (!fresh) return std::vector<std::uint8_t>{};
        fresh->prepare(metric(value));
        EXPECT_EQ(fresh->partial_finishes(), 0u);
        return blit(*fresh);
    };
    auto p = pipeline(host_);
    ASSERT_TRUE(p);
    const struct {
        const char* value;
        bool in_part;  // finished only where it changed
    } steps[] = {{"35", false}, {"36", true}, {"35", false}, {"37", true}, {"137", true}, {"138", true}};
    std::uint64_t parts = 0;
    for (const auto& step : steps) {
        p->prepare(metric(step.value));
        if (step.in_part) ++parts;
        EXPECT_EQ(p->partial_finishes(), parts) << step.value;
        EXPECT_EQ(blit(*p), whole(step.value)) << step.value;
    }
    EXPECT_EQ(p->reuses(), 1u);  // "35" the second time
}

// A still look drawn again at another size, then with one digit changed at that size, shows what
// a pipeline drawing each request whole shows: the engine's textures of the old size are not
// kept, and the partly drawn frame after it starts from the new size's picture.
TEST_F(VoxelLuxePipelineTest, StillLookAtAnotherSizeIsTheWholeDrawing) {
    auto sized = [&](const std::string& value, Size2 size) {
        auto r = metric(value);
        r.content_size = size;
        return r;
    };
    auto p = pipeline(host_);
    ASSERT_TRUE(p);
    const struct {
        const char* value;
        Size2 size;
    } steps[] = {{"35", {600, 300}}, {"36", {400, 200}}, {"37", {400, 200}}, {"37", {600, 300}}, {"38", {600, 300}}};
    for (const auto& step : steps) {
        SCOPED_TRACE(::testing::Message() << step.value << " at " << step.size.width << " x " << step.size.height);
        p->prepare(sized(step.value, step.size));
        auto fresh = pipeline(host_);
        ASSERT_TRUE(fresh);
        fresh->prepare(sized(step.value, step.size));
        EXPECT_EQ(p->target_size(id_), fresh->target_size(id_));
        EXPECT_EQ(blit(*p), blit(*fresh));
    }
}

TEST_F(VoxelLuxePipelineTest, NeverPreparedOverlayRecordsNoBlit) {
    auto p = pipeline(host_);
    ASSERT_TRUE(p);
    auto target = Rgba8Target::make(16, 16);
    target.bind();
    EXPECT_FALSE(p->render_blit(id_));
    EXPECT_FALSE(p->uniforms(id_));
}

TEST_F(VoxelLuxePipelineTest, UnlistedBackendIsLoggedOnceAndSkipped) {
    auto fake = host_;
    fake.backend = gpu::Backend::BrowserWebGpu;
    auto p = pipeline(fake);
    ASSERT_TRUE(p);
    test::LogCapture logs;
    for (int frame = 0; frame < 10; ++frame) p->prepare(metric("42"));
    const auto warnings = logs.with_message("Kelvo effect unavailable; skipping GPU overlay");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].field("effect"), "Voxel Luxe Speedometer");
    EXPECT_NE(warnings[0].field("error").find("Voxel Luxe Speedometer (kelvo.recipe.voxel_luxe_speedometer.v1)"),
              std::string::npos);
    EXPECT_EQ(p->effect_count(), 0u);
    EXPECT_FALSE(p->render_blit(id_));
}

TEST_F(VoxelLuxePipelineTest, DedicatedPackWithoutAssetRootIsLoggedOncePerText) {
    const auto empty = std::filesystem::path(::testing::TempDir()) / "voxel_luxe_no_assets";
    std::filesystem::create_directories(empty);
    setenv("KELVO_ASSETS_DIR", empty.c_str(), 1);
    auto p = pipeline(host_);
    ASSERT_TRUE(p);
    test::LogCapture logs;
    for (int frame = 0; frame < 3; ++frame) p->prepare(metric("42", {VoxelLuxeAssetPack::Kind::ApexChronograph, 0}));
    const auto warnings = logs.with_message("Kelvo effect unavailable; skipping GPU overlay");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].field("error").rfind("Kelvo asset root not found", 0), 0u) << warnings[0].field("error");
    EXPECT_EQ(p->effect_count(), 0u);
    EXPECT_FALSE(p->render_blit(id_));
}

TEST_F(VoxelLuxePipelineTest, PackChangeRebuildsContentChangeDoesNot) {
    auto p = pipeline(host_);
    ASSERT_TRUE(p);
    test::LogCapture logs;
    p->prepare(metric("42"));
    p->prepare(metric("43"));
    EXPECT_EQ(p->builds(), 1u);
    EXPECT_TRUE(logs.with_message("Voxel Luxe GLB renderer unavailable; using procedural fallback").empty());
    p->prepare(metric("43", {VoxelLuxeAssetPack::Kind::PixelGlow, 0}));
    p->prepare(metric("43", {VoxelLuxeAssetPack::Kind::PixelGlow, 1}));
    EXPECT_EQ(p->builds(), 3u);
}

TEST_F(VoxelLuxePipelineTest, PreviewResizeWaitsForTheThirdPrepare) {
    auto p = pipeline(host_);
    ASSERT_TRUE(p);
    auto r = metric("42");
    r.force = false;
    (void)gpu::take_redraw_request();
    p->prepare(r);
    EXPECT_FALSE(gpu::take_redraw_request());
    r.content_size = {200, 100};
    // Each prepare the resize waits through asks the window for the next one: a paused preview
    // draws no frames of its own and would keep the old targets stretched over the new size.
    for (int i = 0; i < 2; ++i) {
        p->prepare(r);
        EXPECT_TRUE(gpu::take_redraw_request()) << i;
    }
    EXPECT_EQ(p->target_size(id_), (Size2{600, 300}));
    p->prepare(r);
    EXPECT_EQ(p->target_size(id_), (Size2{400, 200}));
    EXPECT_FALSE(gpu::take_redraw_request());
    p->prepare(r);
    EXPECT_FALSE(gpu::take_redraw_request());
}

TEST_F(VoxelLuxePipelineTest, PoisonedEffectLockStopsTheProgram) {
    auto p = pipeline(host_);
    ASSERT_TRUE(p);
    p->poison_effects_for_tests();
    try {
        p->prepare(metric("42"));
        ADD_FAILURE() << "no panic";
    } catch (const Panic& e) {
        EXPECT_STREQ(e.what(), "VoxelLuxeEffect mutex poisoned");
    }
}

TEST_F(VoxelLuxePipelineTest, DebugViewIsReadEveryPrepareUnlessOverridden) {
    auto p = pipeline(host_);
    ASSERT_TRUE(p);
    auto r = metric("42");
    setenv("VOXEL_LUXE_DEBUG_VIEW", " Reflection ", 1);
    p->prepare(r);
    unsetenv("VOXEL_LUXE_DEBUG_VIEW");
    EXPECT_FLOAT_EQ(p->uniforms(id_)->compositing[3], 4.0f);
    p->prepare(r);
    EXPECT_FLOAT_EQ(p->uniforms(id_)->compositing[3], 0.0f);
    p->set_debug_view_override(3);
    p->set_lookdev_override(reflection_factors("high"));
    p->prepare(r);
    EXPECT_FLOAT_EQ(p->uniforms(id_)->compositing[3], 3.0f);
    EXPECT_FLOAT_EQ(p->uniforms(id_)->lookdev_projection[0], 1.28f);
}

}  // namespace
}  // namespace corvanta::compositor::voxel_luxe
