// The flame of the voxel-luxe look: the bake worker's latest-wins box and its thread, where bakes
// run in the preview and in export, failures, and the flame drawn behind the digits.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

#include "common/headless_gl_test.h"
#include "common/log_capture.h"
#include "common/review_png.h"
#include "common/source_paths.h"
#include "compositor/voxel_luxe/flame_bake.h"
#include "compositor/voxel_luxe/flame_frame.h"
#include "compositor/voxel_luxe/pipeline.h"
#include "compositor/voxel_luxe/primitive.h"
#include "gl_fixture.h"
#include "gpu/adapter.h"
#include "gpu/redraw_request.h"
#include "thread_probe.h"

namespace corvanta::compositor::voxel_luxe {
namespace {

using namespace testing;

using corvanta::testing::eventually;
using corvanta::testing::threads_named;

FlameVolumeResult tagged(std::uint32_t tag) {
    kelvo::flame::VoxelLuxeSdfVolume v;
    v.resolution = {tag, 0, 0};
    return v;
}

TEST(FlameBakeWorker, LatestRequestWinsAndStaleResultsAreDropped) {
    std::promise<void> release;
    std::shared_future<void> gate = release.get_future().share();
    std::atomic<int> ran{0};
    {
        FlameBakeWorker worker;
        EXPECT_FALSE(worker.started());
        worker.submit([&] {
            ++ran;
            gate.wait();
            return tagged(1);
        });
        ASSERT_TRUE(eventually([&] { return ran.load() == 1; }));
        EXPECT_EQ(threads_named(FlameBakeWorker::k_thread_name), 1);
        // Two more while the first runs: the second never starts, the first's result is stale.
        worker.submit([&] {
            ++ran;
            return tagged(2);
        });
        const auto third = worker.submit([&] {
            ++ran;
            return tagged(3);
        });
        release.set_value();
        ASSERT_TRUE(eventually([&] { return !worker.busy(); }));
        const auto done = worker.take();
        ASSERT_TRUE(done);
        EXPECT_EQ(done->ticket, third);
        EXPECT_EQ(done->volume->resolution[0], 3u);
        EXPECT_EQ(ran.load(), 2);
        EXPECT_FALSE(worker.take()) << "taken once";

        worker.submit([] { return tagged(4); });
        worker.abandon();
        ASSERT_TRUE(eventually([&] { return !worker.busy(); }));
        EXPECT_FALSE(worker.take()) << "an abandoned request hands nothing back";
    }
    // A joined thread can stay listed under /proc for a moment while the kernel reaps it.
    EXPECT_TRUE(eventually([] { return threads_named(FlameBakeWorker::k_thread_name) == 0; }))
        << "the destructor joins the worker";
}

class FlameFrameGl : public corvanta::testing::HeadlessGlTest {};

TEST_F(FlameFrameGl, PreviewBakesInlineFirstThenOnTheWorker) {
    VoxelLuxeFlame f;
    check_flame_target(f, 320, 180);
    f.sync_bake = false;
    request_flame_bake(f, "42", 320, 180);
    EXPECT_TRUE(f.ready) << "the first bake of a scene runs inline";
    EXPECT_EQ(f.baked_text, "42");
    EXPECT_FALSE(f.worker);

    request_flame_bake(f, "42", 320, 180);  // installed already
    EXPECT_EQ(f.installs, 1u);
    request_flame_bake(f, "43", 320, 180);
    ASSERT_TRUE(f.worker);
    EXPECT_TRUE(f.worker->started());
    (void)corvanta::gpu::take_redraw_request();
    request_flame_bake(f, "44", 320, 180);  // replaces the outstanding request
    EXPECT_EQ(f.pending_text, "44");
    EXPECT_TRUE(flame_bake_awaited(f));
    // The finished bake asks the window for the frame that installs it.
    ASSERT_TRUE(eventually([] { return corvanta::gpu::take_redraw_request(); }));
    ASSERT_TRUE(eventually([&] {
        step_flame(f, {}, 1.0f, 320, 180);
        return f.baked_text == std::optional<std::string>("44");
    }));
    EXPECT_EQ(f.installs, 2u) << "the result for 43 was never installed";
    EXPECT_FALSE(f.pending_text);

    // A resize abandons everything and bakes again for the new size, inline as for a new scene:
    // the digits are never shown without their flame.
    check_flame_target(f, 400, 200);
    EXPECT_FALSE(f.ready);
    EXPECT_FALSE(f.baked_text);
    request_flame_bake(f, "44", 400, 200);
    EXPECT_TRUE(f.ready);
    EXPECT_EQ(f.baked_text, "44");
    EXPECT_FALSE(flame_bake_awaited(f));
}

TEST_F(FlameFrameGl, ExportBakesEveryValueInlineAndFailuresAreLogged) {
    VoxelLuxeFlame f;
    check_flame_target(f, 320, 180);
    f.sync_bake = true;
    for (const char* v : {"1", "2", "3"}) {
        request_flame_bake(f, v, 320, 180);
        EXPECT_EQ(f.baked_text, std::optional<std::string>(v));
    }
    EXPECT_FALSE(f.worker) << "no bake thread in export";
    EXPECT_EQ(threads_named(FlameBakeWorker::k_thread_name), 0);

    corvanta::test::LogCapture logs;
    VoxelLuxeFlame bad;
    check_flame_target(bad, 320, 180);
    bad.source = [](std::string_view) -> tl::expected<kelvo::flame::SdfBakeInput, std::string> {
        return kelvo::flame::SdfBakeInput{};
    };
    request_flame_bake(bad, "", 320, 180);
    EXPECT_FALSE(bad.ready);
    const auto failed = logs.with_message("voxel_luxe flame SDF bake failed");
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].field("error"), "Voxel Luxe value layout has no non-unit glyph instances");
    step_flame(bad, {}, 1.0f, 320, 180);
    EXPECT_FALSE(flame_runs(bad, 1.0f));
}

TEST_F(FlameFrameGl, CameraAndParameters) {
    auto camera = flame_camera(400, 200);
    ASSERT_TRUE(camera) << camera.error();
    // The view is 2 units high and 2 x aspect wide: clip (1, 1) lies at world (2, 1).
    const auto& m = *camera;
    const float x = m[0] + m[4] + m[12], y = m[1] + m[5] + m[13], w = m[3] + m[7] + m[15];
    EXPECT_NEAR(x / w, 2.0f, 1e-4f);
    EXPECT_NEAR(y / w, 1.0f, 1e-4f);

    VoxelLuxeFlame f;
    check_flame_target(f, 320, 180);
    request_flame_bake(f, "7", 320, 180);
    VoxelLuxeControls c;
    c.flame_color = "#FFFFFF";
    step_flame(f, c, 0.6f, 320, 180);
    EXPECT_EQ(f.effect->tuning.palette_a, (std::array<float, 3>{0.775f, 0.775f, 0.775f}));
    EXPECT_EQ(f.effect->tuning.palette_b, (std::array<float, 3>{0.225f, 0.225f, 0.225f}));
    EXPECT_EQ(f.effect->tuning.intensity, 0.6f);
    EXPECT_TRUE(flame_runs(f, 0.6f));
    EXPECT_FALSE(flame_runs(f, 0.001f));
    EXPECT_EQ(f.effect->bounds_min[1] < f.effect->bounds_max[1], true);
}

class FlamePipelineTest : public corvanta::testing::HeadlessGlTest {
protected:
    void SetUp() override {
        HeadlessGlTest::SetUp();
        setenv("KELVO_ASSETS_DIR", corvanta::testing::kelvo_asset_root(), 1);
    }
    void TearDown() override { unsetenv("KELVO_ASSETS_DIR"); }

    int lit(bool flame) {
        const auto px = readout(flame, "88", {}, 3);
        corvanta::testing::write_review_png(flame ? "flame_on.png" : "flame_off.png", px, kW, kH);
        int n = 0;
        for (std::uint32_t y = 0; y < kH; ++y)
            for (std::uint32_t x = 0; x < kW; ++x) n += pixel(px, kW, x, y)[3] > 8 ? 1 : 0;
        return n;
    }
    // The readout drawn for a few frames, premultiplied RGBA rows top first, over the whole kW x kH
    // target.
    std::vector<std::uint8_t> readout(bool flame, std::string value = "88", VoxelLuxeAssetPack pack = {}, int frames = 4) {
        return draw(flame, std::move(value), pack, frames, 1.0f, Area::Whole);
    }
    // As a speedometer draws it: the element's content kEw x kEh, 18 % more on each side and the
    // reflection below it; with the room, as tall again above it. The drawn area is the target.
    enum class Area { Whole, Spill, SpillWithRoom };
    static std::uint32_t height_of(Area a) {
        return a == Area::Whole ? kH : a == Area::Spill ? std::uint32_t(std::lround(kEh * 1.3f)) : kRoomH;
    }
    std::vector<std::uint8_t> draw(bool flame, std::string value, VoxelLuxeAssetPack pack, int frames, float intensity,
                                   Area area) {
        auto p =
            VoxelLuxePipeline::create_blit_pipeline(gpu::Format::Rgba8Unorm, kelvo::gl_host_capabilities(gpu::query_adapter()));
        EXPECT_TRUE(p);
        VoxelLuxePrimitiveData d;
        d.overlay_id = id_;
        d.content = MetricContent{std::move(value), {UnitLabelKind::Kmh, {}}};
        d.asset_pack = pack;
        d.controls.flame_enabled = flame;
        d.flame_intensity = intensity;
        const std::uint32_t h = height_of(area);
        drawing::RectF rect{0, 0, float(kW), float(h)};
        if (area != Area::Whole) {
            const bool room = area == Area::SpillWithRoom;
            const auto spill = spill_placement({0.18f * kEw, room ? kFlameRoom * kEh : 0.0f, kEw, kEh}, room);
            d.content_height_fraction = spill.height_fraction;
            d.content_width_fraction = spill.width_fraction;
            d.content_top_room = spill.top_room;
            rect = spill.rect;
        }
        auto target = Rgba8Target::make(kW, h);
        target.bind();
        for (int i = 1; i <= frames; ++i) {
            d.frame = {i / 30.0, static_cast<std::uint64_t>(i), 1.0f / 30.0f};
            auto r = primitive_request(d, rect, {kW, h, 1.0f});
            EXPECT_TRUE(r);
            r->force = true;
            (*p)->prepare(*r);
        }
        EXPECT_TRUE((*p)->render_blit(id_));
        return target.pixels();
    }
    static constexpr std::uint32_t kW = 320, kH = 180, kRoomH = 276;
    static constexpr float kEw = float(kW) / 1.36f, kEh = float(kRoomH) / (1.3f + kFlameRoom);
    telemetry::Uuid id_ = telemetry::Uuid::new_v4();
};

// Hue in degrees of a straight colour, and its saturation (max - min over max).
std::pair<float, float> hue_and_saturation(float r, float g, float b) {
    const float hi = std::max({r, g, b}), lo = std::min({r, g, b});
    if (hi <= 0.0f || hi - lo < 1e-6f) return {0.0f, 0.0f};
    const float c = hi - lo;
    float h = hi == r ? std::fmod((g - b) / c, 6.0f) : hi == g ? (b - r) / c + 2.0f : (r - g) / c + 4.0f;
    h *= 60.0f;
    if (h < 0) h += 360.0f;
    return {h, c / hi};
}

// The digits' inked box (alpha over 160) inside the element's rows, in target rows and columns.
struct InkBox {
    int x0 = 1 << 20, x1 = 0, y0 = 1 << 20, y1 = 0;
};
InkBox digits_box(const std::vector<std::uint8_t>& px, std::uint32_t w, int rows_from, int rows_to) {
    InkBox b;
    for (int y = rows_from; y < rows_to; ++y)
        for (std::uint32_t x = 0; x < w; ++x)
            if (pixel(px, w, x, std::uint32_t(y))[3] > 160) {
                b.x0 = std::min(b.x0, int(x));
                b.x1 = std::max(b.x1, int(x) + 1);
                // The unit label sits over the middle: the left third holds only digit.
                if (x < w / 3) {
                    b.y0 = std::min(b.y0, y);
                    b.y1 = std::max(b.y1, y + 1);
                }
            }
    return b;
}

// With the room above, the digits keep the place and size they have in the element without it.
TEST_F(FlamePipelineTest, TheFlamesRoomKeepsTheDigitsInPlace) {
    const auto plain = draw(false, "88", {}, 1, 1.0f, Area::Spill);
    const auto roomy = draw(false, "88", {}, 1, 1.0f, Area::SpillWithRoom);
    const int room_rows = int(std::lround(kFlameRoom * kEh));
    const auto a = digits_box(plain, kW, 0, int(kEh));
    const auto b = digits_box(roomy, kW, room_rows, room_rows + int(kEh));
    ASSERT_LT(a.x0, a.x1);
    EXPECT_NEAR(b.x0, a.x0, 2);
    EXPECT_NEAR(b.x1, a.x1, 2);
    EXPECT_NEAR(b.y0 - room_rows, a.y0, 2);
    EXPECT_NEAR(b.y1 - room_rows, a.y1, 2);
}

TEST_F(FlamePipelineTest, TheFireRisesInTonguesFromTheDigitsYellowAtItsFootAndRedAtItsTips) {
    // Full intensity, and the ride's (the look sheet's moment: 64 km/h).
    for (const float intensity : {1.0f, 0.64f}) {
        SCOPED_TRACE(intensity);
        const auto off = draw(false, "88", {}, 4, intensity, Area::SpillWithRoom);
        const auto on = draw(true, "88", {}, 4, intensity, Area::SpillWithRoom);
        if (intensity == 1.0f) corvanta::testing::write_review_png_over("flame_plume_on_dark.png", on, kW, kRoomH, {20, 24, 28});
        // What the flame adds: its light, in fire's red to yellow.
        double sum[3] = {0, 0, 0};
        int counted = 0;
        for (std::uint32_t y = 0; y < kRoomH; ++y) {
            for (std::uint32_t x = 0; x < kW; ++x) {
                const auto a = pixel(on, kW, x, y);
                const auto b = pixel(off, kW, x, y);
                if (a[3] < b[3] + 24) continue;
                for (int c = 0; c < 3; ++c) sum[c] += std::max(0, a[c] - b[c]);
                ++counted;
            }
        }
        ASSERT_GT(counted, 200);
        const auto [hue, saturation] = hue_and_saturation(float(sum[0]), float(sum[1]), float(sum[2]));
        EXPECT_LE(hue, 60.0f) << "warm";
        EXPECT_GE(saturation, 0.3f) << "a coloured fire, not a white glow";

        // The plume above the digits, row by row.
        const int room_rows = int(std::lround(kFlameRoom * kEh));
        const auto digits = digits_box(off, kW, room_rows, room_rows + int(0.8f * kEh));
        ASSERT_LT(digits.x0, digits.x1);
        const int dy0 = digits.y0, digit_h = digits.y1 - digits.y0;
        ASSERT_GT(digit_h, 10);
        struct Row {
            double light = 0;  // summed added light over the row
            double rgb[3] = {0, 0, 0};
            int runs = 0;  // separate stretches of lit pixels
        };
        std::vector<Row> rows(static_cast<std::size_t>(dy0));
        for (int y = 0; y < dy0; ++y) {
            bool in_run = false;
            for (std::uint32_t x = 0; x < kW; ++x) {
                const auto a = pixel(on, kW, x, std::uint32_t(y));
                const auto b = pixel(off, kW, x, std::uint32_t(y));
                int added = 0;
                for (int c = 0; c < 3; ++c) {
                    const int d = std::max(0, a[c] - b[c]);
                    rows[std::size_t(y)].rgb[c] += d;
                    added += d;
                }
                rows[std::size_t(y)].light += added;
                const bool lit = added / 3 > 24;
                if (lit && !in_run) ++rows[std::size_t(y)].runs;
                in_run = lit;
            }
        }
        // The unit label stands above the digits in front of the flame, on its dark casing: the
        // rows it crosses show the flame only beside it.
        std::vector<bool> label_row(static_cast<std::size_t>(dy0));
        for (int y = 0; y < dy0; ++y)
            for (std::uint32_t x = 0; x < kW; ++x)
                label_row[std::size_t(y)] = label_row[std::size_t(y)] || pixel(off, kW, x, std::uint32_t(y))[3] > 24;
        // From the first row that adds light to the brightest one (its foot).
        int top = -1, base = 0;
        for (int y = 0; y < dy0; ++y) {
            if (top < 0 && rows[std::size_t(y)].light > 0.02 * kW * 255) top = y;
            if (!label_row[std::size_t(y)] && rows[std::size_t(y)].light > rows[std::size_t(base)].light) base = y;
        }
        ASSERT_GE(top, 0) << "a plume above the digits";
        // The highest row where the plume stands in three or more separate tongues.
        int tongues = -1;
        for (int y = 0; y < dy0 && tongues < 0; ++y)
            if (rows[std::size_t(y)].runs >= 3) tongues = y;
        std::printf("intensity %.2f: digits rows %d..%d; plume rows %d (top) .. %d (base); tongues from row %d\n", intensity, dy0,
                    digits.y1, top, base, tongues);
        EXPECT_GT(top, 0) << "the plume ends inside its room, not cut at the edge";
        EXPECT_GE(dy0 - top, (intensity == 1.0f ? 3 : 2) * digit_h / 2) << "it rises well above the digits";
        ASSERT_GE(tongues, 0) << "separate tongues";
        EXPECT_GE(dy0 - tongues, 3 * digit_h / 4) << "tongues standing high above the digits";
        ASSERT_LT(top + 2, base);
        // Out of the digits: its foot close above them and no row between dark.
        int open_rows = 0;  // between the foot and the digits, rows not crossed by the label
        for (int y = base + 1; y < dy0; ++y) open_rows += label_row[std::size_t(y)] ? 0 : 1;
        EXPECT_LE(open_rows, digit_h / 3) << "a gap between the digits and the fire";
        for (int y = base; y < dy0; ++y) EXPECT_GT(rows[std::size_t(y)].light, 0.02 * kW * 255) << "an edge at row " << y;
        // The ramp: yellow at its foot, red at its tips.
        const auto colour = [&](int y0, int y1) {
            double c[3] = {0, 0, 0};
            for (int y = y0; y < y1; ++y)
                for (int k = 0; k < 3; ++k) c[k] += rows[std::size_t(y)].rgb[k];
            return hue_and_saturation(float(c[0]), float(c[1]), float(c[2]));
        };
        const auto [base_hue, base_saturation] = colour(base - 1, base + 2);
        const int upper = top + (base - top) / 4;
        const auto [tip_hue, tip_saturation] = colour(top, upper);
        std::printf("base hue %.1f saturation %.2f, tips hue %.1f saturation %.2f\n", base_hue, base_saturation, tip_hue,
                    tip_saturation);
        EXPECT_GE(base_hue, 28.0f) << "a yellow-orange foot";
        EXPECT_LE(base_hue, 60.0f);
        EXPECT_TRUE(tip_hue <= base_hue - 10.0f || tip_hue >= 340.0f) << "tips redder than the foot";
    }
}

// Over snow the fire covers the footage with its colour: its pixels stand out from white.
TEST_F(FlamePipelineTest, TheFireShowsOverSnow) {
    const auto off = draw(false, "88", {}, 4, 0.64f, Area::SpillWithRoom);
    const auto on = draw(true, "88", {}, 4, 0.64f, Area::SpillWithRoom);
    const int room_rows = int(std::lround(kFlameRoom * kEh));
    const auto digits = digits_box(off, kW, room_rows, room_rows + int(0.8f * kEh));
    ASSERT_LT(digits.x0, digits.x1);
    // Above the digits, where the flame adds: the picture over white, pixel by pixel.
    int seen = 0, stands_out = 0;
    for (int y = 0; y < digits.y0; ++y)
        for (std::uint32_t x = 0; x < kW; ++x) {
            const auto a = pixel(on, kW, x, std::uint32_t(y));
            if (a[3] < pixel(off, kW, x, std::uint32_t(y))[3] + 24) continue;
            ++seen;
            // Premultiplied over white: a channel well below white is colour the eye sees.
            const int blue = std::min(255, a[2] + (255 - a[3]));
            if (blue < 170) ++stands_out;
        }
    ASSERT_GT(seen, 200);
    EXPECT_GE(stands_out, seen / 2) << stands_out << " of " << seen << " flame pixels show against white";
}

TEST_F(FlamePipelineTest, FlameAddsLightAroundTheDigitsInExport) {
    corvanta::test::LogCapture logs;
    const int without = lit(false);
    const int with = lit(true);
    EXPECT_GT(with, without + 200);
    EXPECT_EQ(logs.with_message("voxel_luxe flame SDF baked (inline)").size(), 1u);
    EXPECT_EQ(threads_named(FlameBakeWorker::k_thread_name), 0);
    // One frame record per drawn frame; only the first frame of each run lays out. Without the
    // flame nothing moves, so the later frames of that run are not drawn again.
    const auto frames = logs.with_message("voxel_luxe frame");
    ASSERT_EQ(frames.size(), 4u);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].field("did_rebuild"), i < 2 ? "true" : "false") << i;
        EXPECT_EQ(frames[i].field("flame_intensity"), i < 1 ? "0" : "1") << i;
        EXPECT_FALSE(frames[i].field("engine_run_ms").empty());
    }
}

// Every digit of the voxel-luxe readout, and of the pixel font the Pixel Segment panel draws its
// times with, is drawn from its own glyph: a digit that draws nothing, or another digit's glyph, fails.
TEST_F(FlamePipelineTest, EveryDigitDrawsItsOwnGlyph) {
    for (const auto pack :
         {VoxelLuxeAssetPack{VoxelLuxeAssetPack::Kind::Luxe, 0}, VoxelLuxeAssetPack{VoxelLuxeAssetPack::Kind::PixelGlow, 0}}) {
        const bool pixel_font = pack.kind == VoxelLuxeAssetPack::Kind::PixelGlow;
        SCOPED_TRACE(pixel_font ? "pixel font" : "voxel luxe");
        std::vector<std::vector<bool>> masks;
        for (char d = '0'; d <= '9'; ++d) {
            const auto px = readout(false, std::string(1, d), pack);
            std::vector<bool> mask(std::size_t(kW) * kH);
            std::size_t ink = 0;
            // The digit's own face: the upper four fifths, above the reflection.
            for (std::uint32_t y = 0; y < kH * 4 / 5; ++y)
                for (std::uint32_t x = 0; x < kW; ++x) ink += (mask[y * kW + x] = pixel(px, kW, x, y)[3] > 160) ? 1 : 0;
            EXPECT_GT(ink, std::size_t(kW) * kH / 200) << d;
            masks.push_back(std::move(mask));
            if (d == '9')
                corvanta::testing::write_review_png_over(pixel_font ? "pixel_font_digit_9.png" : "voxel_luxe_digit_9.png", px, kW,
                                                         kH, {20, 24, 28});
        }
        for (std::size_t a = 0; a < masks.size(); ++a) {
            for (std::size_t b = a + 1; b < masks.size(); ++b) {
                std::size_t differ = 0, either = 0;
                for (std::size_t i = 0; i < masks[a].size(); ++i) {
                    differ += masks[a][i] != masks[b][i] ? 1 : 0;
                    either += masks[a][i] || masks[b][i] ? 1 : 0;
                }
                EXPECT_GT(differ, either / 20) << char('0' + a) << " and " << char('0' + b) << " look alike";
            }
        }
    }
}

}  // namespace
}  // namespace corvanta::compositor::voxel_luxe
