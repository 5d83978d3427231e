// The looks drawn by the voxel-luxe primitive (the voxel-luxe readout, the Apex and heads-up
// display instruments, the Pixel Segment panel) in an exported file against what the preview's
// primitives draw for the same frames, pixel by pixel at three times.
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <epoxy/gl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/review_png.h"
#include "common/source_paths.h"
#include "compositor/canvas/overlay_canvas.h"
#include "compositor/canvas/render_plan.h"
#include "compositor/gpu_effects/offscreen_target.h"
#include "compositor/headless/gpu_look_inputs.h"
#include "compositor/headless/instrument_looks.h"
#include "compositor/headless/voxel_luxe_looks.h"
#include "compositor/renders/canvas_registration.h"
#include "compositor/renders/graph_renders.h"
#include "compositor/segment_overlay/theme_presets.h"
#include "compositor/voxel_luxe/primitive.h"
#include "compositor/voxel_luxe/widgets.h"
#include "export/job/sampling.h"
#include "export/service/segment_tracker/segment_tracker.h"
#include "export_fixture.h"
#include "gpu/adapter.h"
#include "gpu/context.h"
#include "gpu/pipelines.h"
#include "pixel_diff.h"

namespace corvanta::export_::job::testing {
namespace {

namespace fx = compositor::gpu_effects;
namespace vl = compositor::voxel_luxe;
namespace plan = compositor::overlay::render_plan;
using compositor::layout::OverlayElement;
using compositor::layout::OverlayType;

// Export, preview target and comparison share this size, as the two pictures are compared pixel by
// pixel. At 16:9 it also matches the fallback aspect below, so letterboxing adds no bars.
constexpr int kW = 640;
constexpr int kH = 360;

// Five seconds of riding, a point every half second: speed, heart rate, power and height all move.
telemetry::TelemetryTrack ride() {
    telemetry::TelemetryTrack track;
    // Eleven points cover 0 to 5 s. The last has speed 13, heart rate 190, power 560 and distance
    // 50, so the values still fit their narrow integer types.
    for (int i = 0; i <= 10; ++i) {
        telemetry::TelemetryPoint p;
        p.latitude = 45.0;
        p.longitude = 8.0 + i * 5.0 / 78846.0;
        p.elevation_m = 812.0 + 3.0 * i;
        p.distance_m = 5.0 * i;
        p.speed_mps = 9.0 + 0.4 * i;
        p.heart_rate_bpm = static_cast<std::uint8_t>(150 + 4 * i);
        p.power_w = static_cast<std::uint16_t>(310 + 25 * i);
        p.cadence_rpm = 92;
        p.timestamp = telemetry::UtcTime{} + std::chrono::hours(24 * 365 * 54) + std::chrono::milliseconds(500 * i);
        track.points.mut().push_back(p);
    }
    return track;
}

// One look under test. The same element goes into the export job and into the preview, so both
// sides start from identical settings.
struct Look {
    const char* name;
    OverlayElement element;
    std::uint8_t kind;  // the plan's GPU kind, as the preview's layers pick their primitive by it
};

// The three elements do not overlap: the readout ends at 0.36 of the width, the others start at
// 0.56, and of those the upper ends at 0.40 of the height and the lower starts at 0.56. A
// difference found in one rectangle therefore belongs to one look.
std::vector<Look> looks() {
    namespace st = compositor::style;
    auto speed = OverlayElement::create(OverlayType::SpeedGauge);
    speed.style_override = st::StyleOverride{st::SpeedometerStyle::VoxelLuxe};
    speed.style.speed_unit = st::SpeedUnit::Kmh;
    speed.position = {0.04f, 0.06f};
    speed.size = {0.32f, 0.26f};
    auto apex = OverlayElement::create(OverlayType::HeartRate);
    apex.style_override = st::StyleOverride{st::MetricStyle::Apex};
    apex.position = {0.56f, 0.04f};
    apex.size = {0.2f, 0.36f};
    auto hud = OverlayElement::create(OverlayType::Power);
    hud.style_override = st::StyleOverride{st::MetricStyle::Anime};
    hud.position = {0.56f, 0.56f};
    hud.size = {0.2f, 0.36f};
    return {{"voxel luxe", speed, plan::kVoxelLuxeSpeedometer},
            {"Apex", apex, plan::kApexInstrument},
            {"heads-up display", hud, plan::kAnimeInstrument}};
}

// The preview's canvas at a frame: the export's own sample for that time.
compositor::overlay::OverlayCanvas canvas_at(const ExportJob& job, double t) {
    auto layout = compositor::layout::OverlayLayout::empty();
    // The elements are taken from the job itself, so ids, positions and styles are the ones the
    // export was given.
    layout.elements = job.overlay_elements;
    compositor::overlay::OverlayCanvas canvas(std::move(layout));
    canvas.set_video_dimensions(kW, kH);
    canvas.set_units(0);
    canvas.set_current_time(t);
    // Set besides the current time because preview_primitive reads this field when it gathers the
    // effect inputs.
    canvas.telemetry_time = t;
    // A time without a sample leaves the canvas without one, and preview_primitive then passes a
    // null sample on.
    if (auto s = sampling::frame_sample_at(job, t).second) canvas.set_current_sample(*s);
    return canvas;
}

// What the preview's layer builds for the element: the readout widget of a speedometer, the
// instrument placed in the letterboxed video otherwise.
std::optional<vl::WidgetPrimitive> preview_primitive(const compositor::overlay::OverlayCanvas& canvas, const Look& look,
                                                     double t) {
    const auto& e = look.element;
    // Effects that move with time get the frame's own time and no wall clock, which makes the
    // picture repeatable.
    const auto ctx = fx::frame_ctx_at(t);
    const float aspect = canvas.video_aspect.value_or(16.0f / 9.0f);
    const compositor::drawing::RectF bounds{0, 0, float(kW), float(kH)};
    if (look.kind == plan::kVoxelLuxeSpeedometer) {
        const auto style = canvas.element_speedometer_style(e);
        compositor::headless::GpuLookSource source;
        // Points into the canvas, so the source must not be used after the canvas is gone; here it
        // lives only inside this branch.
        source.sample = canvas.current_sample ? &*canvas.current_sample : nullptr;
        source.telemetry_time = canvas.telemetry_time;
        source.speed_max_mps = canvas.styles.speed_gauge_max_mps;
        const float ratio = compositor::headless::look_effect_inputs(source).speed_ratio.value;
        auto l = compositor::headless::voxel_luxe_speedometer_look(compositor::renders::canvas_readout_inputs(canvas), e, style,
                                                                   ratio);
        if (!l) return std::nullopt;
        const auto* m = std::get_if<vl::MetricContent>(&l->content);
        // A look with any other kind of content gives no primitive, which preview_render reports
        // under the look's name.
        if (!m) return std::nullopt;
        // The widget keeps the address of the element, which is fine as it is turned into a
        // primitive before this function returns.
        const vl::VoxelLuxeSpeedWidget widget{
            vl::VoxelLuxeReadout{m->unit_label, m->value}, &e, {ctx, 1.0f, aspect}, l->intensities, style};
        return vl::widget_primitive(widget, bounds);
    }
    const auto in = compositor::renders::canvas_graph_inputs(canvas);
    // Every kind that is neither the speedometer nor Apex is drawn as the heads-up display. A look
    // of a further kind in looks() needs its own branch here.
    auto l = look.kind == plan::kApexInstrument ? compositor::headless::apex_instrument_look(in, e)
                                                : compositor::headless::anime_instrument_look(in, e);
    if (!l) return std::nullopt;
    auto placed = compositor::headless::place_look_in_video(std::move(*l), e.id, e, bounds, aspect,
                                                            compositor::headless::instrument_rect_style(look.kind), 1.0f, ctx);
    if (!placed) return std::nullopt;
    // Wrapped in the type that the speedometer path returns, so the caller can place and draw both
    // alike.
    return vl::WidgetPrimitive{std::move(placed->data), placed->rect};
}

struct Shown {
    std::vector<std::uint8_t> rgba;                 // over opaque black, rows top first
    std::vector<compositor::drawing::RectF> rects;  // where each look was placed
};

// The preview's primitives drawing every frame 0..`frame` at 30 fps into a window of the export's
// size, as the window draws them; the last frame read back.
Shown preview_render(const ExportJob& job, const std::vector<Look>& all, int frame, bool over_black = true) {
    // A failed setup returns this empty result. The callers compare its sizes before indexing, so
    // their tests stop there instead of reading past the end.
    Shown out;
    // Declared ahead of the target and the pipeline store so that it is destroyed after them; GL
    // objects have to be released while their context still exists.
    auto context = gpu::HeadlessContext::create();
    EXPECT_TRUE(context) << context.error().message;
    if (!context) return out;
    auto window = fx::make_offscreen_target(kW, kH, "test::preview");
    EXPECT_TRUE(window);
    if (!window) return out;
    // Kept outside the loop, so whatever the store holds carries over from one frame to the next,
    // as it does in a running preview.
    gpu::GpuPipelineStore pipelines;
    const gpu::GpuViewport vp{0, 0, kW, kH, kW, kH};
    // Frames are drawn in order from 0, not just the wanted one, so that anything built up over
    // time has the same past as in the export. For frame 15 that is 16 passes, the last at 0.5 s.
    for (int k = 0; k <= frame; ++k) {
        const double t = k / 30.0;
        const auto canvas = canvas_at(job, t);
        std::vector<vl::VoxelLuxePrimitive> drawn;
        // Emptied for each frame, so the caller gets the rectangles of the last frame only, in the
        // order of the looks.
        out.rects.clear();
        for (const auto& look : all) {
            auto p = preview_primitive(canvas, look, t);
            EXPECT_TRUE(p) << look.name;
            // Skipping a look shortens the list and would shift the later rectangles; the callers
            // therefore require as many rectangles as looks before pairing them by index.
            if (!p) continue;
            out.rects.push_back(p->rect);
            drawn.emplace_back(std::move(p->data), p->rect);
        }
        window->framebuffer.bind();
        // All looks are prepared before the clear and before the first is drawn, so preparation
        // cannot disturb a picture that is already half drawn.
        for (auto& d : drawn) d.prepare(vp, pipelines);
        // Opaque black stands for the black clip under the exported video; alpha 0 stands for the
        // empty ground of an overlay-only export.
        const float ground[4] = {0, 0, 0, over_black ? 1.0f : 0.0f};
        glClearNamedFramebufferfv(window->framebuffer.id(), GL_COLOR, 0, ground);
        // Bound again so that drawing goes to the window whatever framebuffer the prepare calls
        // left bound. The clear above names its framebuffer and does not depend on the binding.
        window->framebuffer.bind();
        for (auto& d : drawn) d.render(vp);
    }
    auto px = gpu::read_texture(window->texture);
    EXPECT_TRUE(px);
    if (px) out.rgba = std::move(*px);
    return out;
}

// Rounds outward so that partly covered edge pixels are included; x1 and y1 are exclusive. A
// rectangle at x 25.6 with width 204.8 becomes 25 to 231. The result may reach past the frame, so
// loops over it have to clamp.
PixelRect pixel_rect(const compositor::drawing::RectF& r) {
    return {int(std::floor(r.x)), int(std::floor(r.y)), int(std::ceil(r.x + r.w)), int(std::ceil(r.y + r.h))};
}

// Headless, with the looks' assets: what every case here draws with.
void use_headless_looks() {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    // Has to come before the export and the preview, as both draw with these assets. Each test
    // removes the variable at its end.
    setenv("KELVO_ASSETS_DIR", corvanta::testing::kelvo_asset_root(), 1);
}

// A black clip of the looks' size.
std::filesystem::path black_clip(const std::string& name, int seconds) {
    const auto clip = temp_dir() / name;
    // The picture is generated at 30 frames per second, the rate by which the tests turn frame
    // numbers into times.
    run({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", fmt::format("color=black:size={}x{}:rate=30", kW, kH), "-t",
         std::to_string(seconds), "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", clip.string()});
    return clip;
}

TEST(VoxelLuxeLooksExport, EachLookInTheFileMatchesThePreviewAtThreeTimes) {
    use_headless_looks();
    const auto clip = black_clip("black_voxel_1s.mp4", 1);
    ExportJob job = make_job({clip}, 1.0, "voxel_luxe_parity.mp4");
    job.resolution = ExportResolution::custom(kW, kH);
    job.telemetry_track = ride();
    const auto all = looks();
    for (const auto& l : all) job.overlay_elements.push_back(l.element);
    const auto r = run_export(job);
    ASSERT_TRUE(r.result) << r.result.error().display();

    // These are the times 0.17, 0.5 and 0.83 s, all inside the one-second clip.
    for (const int frame : {5, 15, 25}) {
        SCOPED_TRACE(::testing::Message() << "frame " << frame);
        const auto file = frame_rgb(job.output_path, frame / 30.0);
        const auto shown = preview_render(job, all, frame);
        ASSERT_EQ(file.size(), static_cast<std::size_t>(kW * kH * 3));
        ASSERT_EQ(shown.rgba.size(), static_cast<std::size_t>(kW * kH * 4));
        ASSERT_EQ(shown.rects.size(), all.size());
        // Written before the comparisons, so the picture is there to look at when one of them
        // fails.
        corvanta::testing::write_review_png(fmt::format("voxel_luxe_parity_preview_{}.png", frame), shown.rgba, kW, kH);
        for (std::size_t i = 0; i < all.size(); ++i) {
            const char* what = all[i].name;
            const auto rect = pixel_rect(shown.rects[i]);
            // Two blank pictures would match perfectly. Counting the pixels whose green is above
            // 48 proves that the preview really drew something to compare with.
            int lit = 0;
            for (int y = std::max(rect.y0, 0); y < std::min(rect.y1, kH); ++y)
                for (int x = std::max(rect.x0, 0); x < std::min(rect.x1, kW); ++x)
                    lit += shown.rgba[(std::size_t(y) * kW + x) * 4 + 1] > 48;
            EXPECT_GT(lit, 300) << what << " draws on the preview";
            // The file has three bytes per pixel and the preview four; the 3 gives the stride of
            // the first buffer.
            const LumaDiff d = luma_diff(file, 3, shown.rgba, kW, kH, rect);
            std::printf("%s frame %d: mean luma difference %.2f, max %.1f, %d of %d pixels past 48\n", what, frame, d.mean, d.max,
                        d.far, d.n);
            EXPECT_LT(d.mean, 4.0) << what;
            // Up to about one pixel in a hundred may be far off, which leaves room for the encoder
            // at sharp edges. The division is in integers: 19570 pixels give a limit of 195, so
            // 194 still pass.
            EXPECT_LT(d.far, d.n / 100) << what;
        }
    }
    // The picture is written only when a review path is given. 0.5 s is frame 15 of the
    // comparison.
    if (const auto png = corvanta::testing::review_png_path("voxel_luxe_parity_0.5s.png"))
        run({"ffmpeg", "-v", "error", "-y", "-ss", "0.5", "-i", job.output_path.string(), "-frames:v", "1", png->string()});
    unsetenv("KELVO_ASSETS_DIR");
}

// The same looks in an overlay-only PNG sequence, which no encoder touches.
TEST(VoxelLuxeLooksExport, EachLookInALosslessSequenceMatchesThePreview) {
    use_headless_looks();
    ExportJob job;
    job.overlay_only = true;
    job.format = ExportFormat::OverlayOnlyPngSequence;
    job.overlay_fps = 30;
    // With no clip in the job, this range sets how long the sequence is.
    job.time_range = TimeRange{0.0, 1.0};
    job.resolution = ExportResolution::custom(kW, kH);
    job.output_path = temp_dir() / "voxel_luxe_frames";
    // Frames left by an earlier run could otherwise be read as the output of this one.
    std::filesystem::remove_all(job.output_path);
    job.telemetry_track = ride();
    const auto all = looks();
    for (const auto& l : all) job.overlay_elements.push_back(l.element);
    const auto r = run_export(job);
    ASSERT_TRUE(r.result) << r.result.error().display();
    for (const int frame : {5, 15, 25}) {
        SCOPED_TRACE(::testing::Message() << "frame " << frame);
        // ffmpeg unpacks the PNG to raw RGBA on its standard output. File numbers are frame
        // numbers counted from 0, so frame 5 is frame_00005.png.
        const std::string png =
            run({"ffmpeg", "-v", "error", "-i", (job.output_path / fmt::format("frame_{:05d}.png", frame)).string(), "-f",
                 "rawvideo", "-pix_fmt", "rgba", "-"});
        const std::vector<std::uint8_t> file(png.begin(), png.end());
        // The ground is transparent here, as in the sequence, so alpha and partly covered pixels
        // are made under the same conditions on both sides.
        const auto shown = preview_render(job, all, frame, false);
        ASSERT_EQ(file.size(), static_cast<std::size_t>(kW * kH * 4));
        ASSERT_EQ(shown.rects.size(), all.size());
        if (frame == 15) {
            corvanta::testing::write_review_png("voxel_luxe_lossless_preview_15.png", shown.rgba, kW, kH);
            if (const auto p = corvanta::testing::review_png_path("voxel_luxe_lossless_file_15.png"))
                std::filesystem::copy_file(job.output_path / "frame_00015.png", *p,
                                           std::filesystem::copy_options::overwrite_existing);
        }
        for (std::size_t i = 0; i < all.size(); ++i) {
            const LumaDiff d = luma_diff(file, 4, shown.rgba, kW, kH, pixel_rect(shown.rects[i]));
            std::printf("lossless %s frame %d: mean %.2f, max %.1f, %d of %d past 48\n", all[i].name, frame, d.mean, d.max, d.far,
                        d.n);
            // Much tighter than for the video: with no encoder in between, not one pixel may be
            // past the limit of 48.
            EXPECT_LT(d.mean, 1.0) << all[i].name;
            EXPECT_EQ(d.far, 0) << all[i].name;
        }
    }
    unsetenv("KELVO_ASSETS_DIR");
}

// A segment over the whole ride, entered at its first point: the Pixel Segment panel reveals
// itself over its first 70 frames at 24 fps (2.9 s).
ExportSegment early_segment() {
    // Times and distances match ride(), whose last point is at 5 s and 50 m, so the rider is
    // inside the segment at each frame compared.
    ExportSegment s;
    s.name = "Bridge sprint";
    s.start_time_seconds = 0.0;
    s.end_time_seconds = 5.0;
    s.start_distance_m = 0;
    s.end_distance_m = 50;
    s.distance = 50;
    s.elapsed_time = 5.0;
    s.pr_elapsed_time = 5.5;
    return s;
}

// The Pixel Segment panel the preview's segment layers draw: each of the element's panels placed
// in the letterboxed video, from the tracker's state at every frame 0..`frame`.
Shown preview_panels(const ExportJob& job, const OverlayElement& e, int frame) {
    Shown out;
    auto context = gpu::HeadlessContext::create();
    EXPECT_TRUE(context) << context.error().message;
    if (!context) return out;
    auto window = fx::make_offscreen_target(kW, kH, "test::preview");
    EXPECT_TRUE(window);
    if (!window) return out;
    gpu::GpuPipelineStore pipelines;
    const gpu::GpuViewport vp{0, 0, kW, kH, kW, kH};
    // One tracker serves all the frames, because its state at a frame depends on the updates
    // before it; a new one per frame would lose when the segment was entered.
    service::segment_tracker::SegmentTracker tracker(job.segments, job.segment_theme);
    for (int k = 0; k <= frame; ++k) {
        const double t = k / 30.0;
        // Has to run before the state is read below, or the panel would show the previous frame's
        // stage.
        tracker.update(t);
        const auto canvas = canvas_at(job, t);
        std::optional<double> distance;
        if (canvas.current_sample) distance = canvas.current_sample->distance_m;
        std::vector<vl::VoxelLuxePrimitive> drawn;
        out.rects.clear();
        for (auto& p : compositor::headless::segment_panel_looks(tracker.state(), e, t, distance, true)) {
            // Written as a negated comparison so that a NaN opacity is skipped along with zero and
            // negative ones.
            if (!(p.opacity > 0.0f)) continue;
            auto placed = compositor::headless::place_look_in_video(std::move(p.look), p.id, e, {0, 0, float(kW), float(kH)},
                                                                    16.0f / 9.0f, std::nullopt, p.opacity, fx::frame_ctx_at(t));
            // A panel that cannot be placed is passed over silently here; the test notices it by
            // the number of rectangles.
            if (!placed) continue;
            out.rects.push_back(placed->rect);
            drawn.emplace_back(std::move(placed->data), placed->rect);
        }
        window->framebuffer.bind();
        for (auto& d : drawn) d.prepare(vp, pipelines);
        const float black[4] = {0, 0, 0, 1};
        glClearNamedFramebufferfv(window->framebuffer.id(), GL_COLOR, 0, black);
        window->framebuffer.bind();
        for (auto& d : drawn) d.render(vp);
    }
    auto px = gpu::read_texture(window->texture);
    EXPECT_TRUE(px);
    if (px) out.rgba = std::move(*px);
    return out;
}

TEST(VoxelLuxeLooksExport, PixelSegmentPanelInTheFileMatchesThePreviewAtThreeTimes) {
    use_headless_looks();
    // Three seconds, since the last frame compared is at 2.5 s.
    const auto clip = black_clip("black_segment_3s.mp4", 3);
    ExportJob job = make_job({clip}, 3.0, "pixel_segment_parity.mp4");
    job.resolution = ExportResolution::custom(kW, kH);
    job.telemetry_track = ride();
    // The export and the preview's tracker both read the segments and the theme from this job, so
    // they have to be set before either runs.
    job.segments = {early_segment()};
    job.segment_theme = compositor::segment_overlay::retro_pixel_preset();
    auto panel = OverlayElement::create(OverlayType::SegmentProgress);
    // The element names the pixel theme itself, besides the preset given to the job.
    panel.style_override = compositor::style::StyleOverride{compositor::segment_overlay::ThemeType::RetroPixel};
    panel.position = {0.1f, 0.35f};
    panel.size = {0.6f, 0.3f};
    job.overlay_elements = {panel};
    const auto r = run_export(job);
    ASSERT_TRUE(r.result) << r.result.error().display();

    // Three moments of the reveal: the same stage of it must show at the same time in both.
    for (const int frame : {15, 45, 75}) {
        // At 24 frames per second the compared times of 0.5, 1.5 and 2.5 s are frames 12, 36 and
        // 60 of the 70-frame reveal, so the panel is still changing each time and a shift in
        // timing would show.
        SCOPED_TRACE(::testing::Message() << "frame " << frame);
        const auto file = frame_rgb(job.output_path, frame / 30.0);
        const auto shown = preview_panels(job, panel, frame);
        ASSERT_EQ(file.size(), static_cast<std::size_t>(kW * kH * 3));
        ASSERT_EQ(shown.rgba.size(), static_cast<std::size_t>(kW * kH * 4));
        // Also guards the access to the first rectangle below, as the list is empty when no panel
        // was visible.
        ASSERT_EQ(shown.rects.size(), 1u) << "one panel for the one segment";
        corvanta::testing::write_review_png(fmt::format("pixel_segment_parity_preview_{}.png", frame), shown.rgba, kW, kH);
        const auto rect = pixel_rect(shown.rects[0]);
        int lit = 0;
        for (int y = std::max(rect.y0, 0); y < std::min(rect.y1, kH); ++y)
            for (int x = std::max(rect.x0, 0); x < std::min(rect.x1, kW); ++x)
                lit += shown.rgba[(std::size_t(y) * kW + x) * 4 + 1] > 48;
        EXPECT_GT(lit, 100) << "the panel draws on the preview";
        // Only the panel's rectangle is compared, and the limits below are those of the other
        // encoded export.
        const LumaDiff d = luma_diff(file, 3, shown.rgba, kW, kH, rect);
        std::printf("Pixel Segment frame %d: mean luma difference %.2f, max %.1f, %d of %d pixels past 48\n", frame, d.mean,
                    d.max, d.far, d.n);
        EXPECT_LT(d.mean, 4.0);
        EXPECT_LT(d.far, d.n / 100);
    }
    if (const auto png = corvanta::testing::review_png_path("pixel_segment_parity_2.5s.png"))
        run({"ffmpeg", "-v", "error", "-y", "-ss", "2.5", "-i", job.output_path.string(), "-frames:v", "1", png->string()});
    unsetenv("KELVO_ASSETS_DIR");
}

}  // namespace
}  // namespace corvanta::export_::job::testing
