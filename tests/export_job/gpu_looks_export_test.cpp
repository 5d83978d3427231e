// A full export with an angular side gauge and a speed trail: both come out in the file, matching
// what the preview's pipelines draw for the same frames.
#include <cmath>
#include <cstdlib>
#include <epoxy/gl.h>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

#include "common/review_png.h"
#include "compositor/gpu_effects/angular_side_gauge_pipeline.h"
#include "compositor/gpu_effects/gpu_placement.h"
#include "compositor/gpu_effects/offscreen_target.h"
#include "compositor/gpu_effects/speed_trail_pipeline.h"
#include "compositor/headless/gpu_look_inputs.h"
#include "export/gpu_thread/export_overlay.h"
#include "export/job/sampling.h"
#include "export_fixture.h"
#include "gpu/adapter.h"
#include "gpu/context.h"
#include "pixel_diff.h"

namespace corvanta::export_::job::testing {
namespace {

namespace fx = compositor::gpu_effects;
using compositor::layout::OverlayElement;
using compositor::layout::OverlayType;

// The picture is exactly 16:9, the aspect passed to letterboxed_element_rect, so no bars take up
// part of the frame. The helpers below index their buffers with these two sizes, so they only fit
// kW by kH images.
constexpr int kW = 640;
constexpr int kH = 360;
constexpr double kSpeed = 8.0;  // m/s, the ride's steady speed

using Rect = PixelRect;
using Diff = LumaDiff;

// Rounds the two edges rather than the width, so that the right edge doesn't gather a second
// rounding error: x 25.6 with width 128 becomes 26 to 154. x1 and y1 are exclusive.
Rect pixel_rect(const OverlayElement& e) {
    const auto r = fx::letterboxed_element_rect(e, {0, 0, kW, kH}, 16.0f / 9.0f);
    return {static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(r.y)), static_cast<int>(std::lround(r.x + r.w)),
            static_cast<int>(std::lround(r.y + r.h))};
}

// What shows of a look over black, inside its rectangle: lit pixels and their mean colour.
struct Lit {
    // Divisor for the means below.
    int count = 0;
    // Channel sums while lit_in loops, means once it returns; they stay 0 when nothing is lit.
    double r = 0, g = 0, b = 0;
};

// Takes RGB from the file (3 channels) or RGBA from the preview (4). Only the first three bytes of
// a pixel are read, so alpha never makes one count as lit.
Lit lit_in(const std::vector<std::uint8_t>& px, int channels, const Rect& rect) {
    Lit lit;
    // Clamped to the frame, so an element hanging over an edge cannot index outside the buffer.
    for (int y = std::max(rect.y0, 0); y < std::min(rect.y1, kH); ++y)
        for (int x = std::max(rect.x0, 0); x < std::min(rect.x1, kW); ++x) {
            // Rows are packed without padding: pixel (10, 2) of an RGBA image starts at (2 * 640 +
            // 10) * 4 = 5160.
            const auto* p = &px[(static_cast<std::size_t>(y) * kW + x) * channels];
            // Judged by the brightest channel rather than by luma, so a saturated blue of (0, 0,
            // 60) still counts as lit although its luma is low.
            if (std::max({p[0], p[1], p[2]}) < 48) continue;
            ++lit.count;
            lit.r += p[0], lit.g += p[1], lit.b += p[2];
        }
    // The guard avoids 0 / 0, which would turn the means into NaN.
    if (lit.count > 0) lit.r /= lit.count, lit.g /= lit.count, lit.b /= lit.count;
    return lit;
}

// Lit pixels of the frame outside every rectangle.
int lit_outside(const std::vector<std::uint8_t>& px, std::initializer_list<Rect> rects) {
    // Meaningful only over a black clip, where whatever is lit must come from an overlay.
    int n = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            bool inside = false;
            // Two pixels of slack on each side keep edge rounding and the encoder's smear from
            // counting as stray: a rectangle ending at 154 still covers x 155.
            for (const auto& r : rects) inside = inside || (x >= r.x0 - 2 && x < r.x1 + 2 && y >= r.y0 - 2 && y < r.y1 + 2);
            // Fixed at three channels, so this takes frames decoded from the file, not the
            // preview's RGBA.
            const auto* p = &px[(static_cast<std::size_t>(y) * kW + x) * 3];
            if (!inside && std::max({p[0], p[1], p[2]}) >= 48) ++n;
        }
    return n;
}

// The ride's sample at a frame's time, as the export takes it for that job.
using SampleAt = std::function<std::optional<telemetry::TelemetryPoint>(double)>;

// The preview's pipelines (slot 0, the window's plain 8-bit output) drawing the same elements for
// the frames 0..`frame` at 30 fps over opaque black (or over nothing, premultiplied, for a file
// that keeps alpha), read back as RGBA rows top first, from the
// same samples the export draws with (the trail's particles carry every earlier frame's speed, so
// a frame drawn with a speed the export did not have moves them all).
std::vector<std::uint8_t> preview_render(const OverlayElement& gauge, const OverlayElement& trail, int frame,
                                         const SampleAt& sample_at, bool over_black = true) {
    // Declared first and therefore destroyed last, after the pipelines and the target that are
    // created under it.
    auto context = gpu::HeadlessContext::create();
    EXPECT_TRUE(context) << context.error().message;
    // EXPECT only records the failure, and ASSERT cannot be used in a function that returns a
    // value. The empty result makes the caller's size check stop the test.
    if (!context) return {};
    const auto device = gpu::query_adapter();
    auto gauges = fx::AngularSideGaugePipeline::create(gpu::Format::Rgba8Unorm, device, fx::kelvo_gauge_renderers());
    auto trails = fx::SpeedTrailPipeline::create(gpu::Format::Rgba8Unorm, device, fx::kelvo_trail_renderers());
    auto window = fx::make_offscreen_target(kW, kH, "test::preview");
    EXPECT_TRUE(gauges && trails && window);
    if (!gauges || !trails || !window) return {};
    const auto gauge_place = *fx::clip_placement(fx::letterboxed_element_rect(gauge, {0, 0, kW, kH}, 16.0f / 9.0f), kW, kH, 1);
    const auto trail_place = *fx::clip_placement(fx::letterboxed_element_rect(trail, {0, 0, kW, kH}, 16.0f / 9.0f), kW, kH, 1);
    // Every call builds new pipelines and replays from frame 0, because the trail's state depends
    // on all the steps before. Frame 5 takes six steps and frame 25 takes 26; starting at the
    // wanted frame would give other particles.
    for (int k = 0; k <= frame; ++k) {
        // The step has to equal the export's frame interval, so both tests that call this export
        // at 30 fps.
        const double t = k / 30.0;
        const auto sample = sample_at(t);
        compositor::headless::GpuLookSource source;
        // Points into the local optional, so the source must not outlive this iteration. Null
        // stands for a time without a sample.
        source.sample = sample ? &*sample : nullptr;
        source.telemetry_time = t;
        const auto ctx = fx::frame_ctx_at(t);
        (*gauges)->prepare_instance(fx::kEditorSlot, gauge.id, gauge_place.width, gauge_place.height,
                                    compositor::headless::angular_side_gauge_frame(gauge, 1.0f, source), ctx,
                                    gauge_place.rect_min, gauge_place.rect_max);
        // Without a speed the trail is not drawn that frame, as in the export.
        if (const auto speed = compositor::headless::look_effect_inputs(source).speed_ratio; speed.valid)
            (*trails)->render(trail_place.width, trail_place.height, speed.value, speed.value, 1.0f, ctx, trail_place.rect_min,
                              trail_place.rect_max);
    }
    // With alpha 0 the ground adds nothing to the premultiplied colours drawn over it, which suits
    // an overlay-only file.
    const float ground[4] = {0, 0, 0, over_black ? 1.0f : 0.0f};
    // Cleared after the replay, so the window holds only what the two draws below put there. This
    // call names its framebuffer and needs no binding; the draws do need the bind that follows.
    glClearNamedFramebufferfv(window->framebuffer.id(), GL_COLOR, 0, ground);
    window->framebuffer.bind();
    glViewport(0, 0, kW, kH);
    // The trail goes first, so the gauge would lie on top if the two overlapped.
    EXPECT_TRUE((*trails)->blit());
    EXPECT_TRUE((*gauges)->render(fx::kEditorSlot, gauge.id));
    // A failed read also ends as an empty vector, which the caller's size check catches.
    auto px = gpu::read_texture(window->texture);
    EXPECT_TRUE(px);
    return px ? *px : std::vector<std::uint8_t>{};
}

// Fixes the frame size for both tests. The file may have three or four channels, while the shown
// image is the preview's RGBA.
Diff luma_diff(const std::vector<std::uint8_t>& file, int file_channels, const std::vector<std::uint8_t>& shown,
               const Rect& rect) {
    return testing::luma_diff(file, file_channels, shown, kW, kH, rect);
}

TEST(GpuLooksExport, GaugeAndTrailShowInTheFileAsOnThePreview) {
    // With both variables gone, no X11 or Wayland display is named in the environment, so the
    // export has to work without a window system.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    const auto clip = temp_dir() / "black_1s.mp4";
    // Black, so that lit pixels can only come from the overlays, and 30 fps to agree with the
    // preview's step. One second holds frames 0 to 29, which covers the latest one compared, 25.
    run({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", fmt::format("color=black:size={}x{}:rate=30", kW, kH), "-t", "1",
         "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", clip.string()});
    auto track = telemetry::parse_telemetry_file(make_gpx("looks_ride.gpx", 10, kSpeed));
    ASSERT_TRUE(track);
    ExportJob job = make_job({clip}, 1.0, "gpu_looks.mp4");
    job.resolution = ExportResolution::custom(kW, kH);
    job.telemetry_track = *track;
    auto gauge = OverlayElement::create(OverlayType::SpeedGauge);
    gauge.style_override = compositor::style::StyleOverride{compositor::style::AngularSideGaugeLook{}};
    // The gauge spans 0.04 to 0.24 of the width and the trail 0.45 to 0.95. They stay apart, so
    // each comparison below judges one look alone.
    gauge.position = {0.04f, 0.1f};
    gauge.size = {0.2f, 0.8f};
    auto trail = OverlayElement::create(OverlayType::SpeedTrail);
    trail.position = {0.45f, 0.3f};
    trail.size = {0.5f, 0.6f};
    job.overlay_elements = {gauge, trail};
    const auto r = run_export(job);
    ASSERT_TRUE(r.result) << r.result.error().display();

    // Both pixel by pixel at three times, within what the encoder changes: a missing digit, a
    // moved tick or particles on other pixels are far past it, where lit-pixel counts and mean
    // colours would let them through.
    const auto sample_at = [&job](double t) { return sampling::frame_sample_at(job, t).second; };
    const Rect gauge_rect = pixel_rect(gauge), trail_rect = pixel_rect(trail);
    for (const int frame : {5, 15, 25}) {
        SCOPED_TRACE(::testing::Message() << "frame " << frame);
        const auto file = frame_rgb(job.output_path, frame / 30.0);
        const auto shown = preview_render(gauge, trail, frame, sample_at);
        // Both sizes are asserted before any pixel is read, since the helpers index without bounds
        // checks: 691200 bytes for RGB and 921600 for RGBA.
        ASSERT_EQ(file.size(), static_cast<std::size_t>(kW * kH * 3));
        ASSERT_EQ(shown.size(), static_cast<std::size_t>(kW * kH * 4));
        corvanta::testing::write_review_png(fmt::format("gpu_looks_preview_{}.png", frame), shown, kW, kH);
        for (const auto& [what, rect] : {std::pair{"gauge", gauge_rect}, std::pair{"trail", trail_rect}}) {
            // Without this, a preview and a file that were both black would match perfectly and
            // the test would pass with nothing drawn.
            ASSERT_GT(lit_in(shown, 4, rect).count, 200) << what << " draws on the preview";
            const Diff d = luma_diff(file, 3, shown, rect);
            std::printf("%s frame %d: mean luma difference %.2f, max %.1f, %d of %d pixels past 48\n", what, frame, d.mean, d.max,
                        d.far, d.n);
            EXPECT_LT(d.mean, 4.0) << what;
            // Fewer than one pixel in a hundred may be far off. The division is in integers: 36864
            // pixels give a limit of 368, so at most 367 pass.
            EXPECT_LT(d.far, d.n / 100) << what;
        }
        // The allowance of 50 pixels is for encoder noise in the decoded file.
        EXPECT_LT(lit_outside(file, {gauge_rect, trail_rect}), 50) << "nothing drawn outside the two elements";
    }
    // Writes a picture for a person to look at, only when a review path is given; no check depends
    // on it.
    if (const auto png = corvanta::testing::review_png_path("gpu_looks_0.5s.png")) {
        run({"ffmpeg", "-v", "error", "-y", "-ss", "0.5", "-i", job.output_path.string(), "-frames:v", "1", png->string()});
        std::printf("export frame at 0.5 s: %s\n", png->c_str());
    }
}

// The same two elements in an overlay-only PNG sequence, which no encoder touches: both match
// the preview to the level.
TEST(GpuLooksExport, GaugeAndTrailInALosslessSequenceMatchThePreviewToTheLevel) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    auto track = telemetry::parse_telemetry_file(make_gpx("lossless_ride.gpx", 10, kSpeed));
    ASSERT_TRUE(track);
    ExportJob job;
    job.overlay_only = true;
    job.format = ExportFormat::OverlayOnlyPngSequence;
    // There is no clip here to supply a frame rate or a length, so both are set by hand. The rate
    // must stay at 30 to agree with preview_render.
    job.overlay_fps = 30;
    job.time_range = TimeRange{0.0, 1.0};
    job.resolution = ExportResolution::custom(kW, kH);
    job.output_path = temp_dir() / "gpu_looks_frames";
    // Clears the frames of an earlier run, which could otherwise be read below as if this export
    // had written them.
    std::filesystem::remove_all(job.output_path);
    job.telemetry_track = *track;
    job.tracks.add_track(telemetry::TelemetryTrackEntry::create(
        *track, telemetry::ProjectTelemetryTrackSource{telemetry::ProjectTelemetryTrackSource::File{}}));
    auto gauge = OverlayElement::create(OverlayType::SpeedGauge);
    gauge.style_override = compositor::style::StyleOverride{compositor::style::AngularSideGaugeLook{}};
    gauge.position = {0.04f, 0.1f};
    gauge.size = {0.2f, 0.8f};
    auto trail = OverlayElement::create(OverlayType::SpeedTrail);
    trail.position = {0.45f, 0.3f};
    trail.size = {0.5f, 0.6f};
    job.overlay_elements = {gauge, trail};
    const auto r = run_export(job);
    ASSERT_TRUE(r.result) << r.result.error().display();
    for (const int frame : {5, 15, 25}) {
        SCOPED_TRACE(::testing::Message() << "frame " << frame);
        // File numbers start at zero like the preview's loop, so frame 5 is frame_00005.png.
        // ffmpeg writes the decoded pixels to standard output, and run hands them back as a
        // string.
        const std::string png =
            run({"ffmpeg", "-v", "error", "-i", (job.output_path / fmt::format("frame_{:05d}.png", frame)).string(), "-f",
                 "rawvideo", "-pix_fmt", "rgba", "-"});
        const std::vector<std::uint8_t> file(png.begin(), png.end());
        // Samples come from merged_sample_at here, and the final false clears to alpha 0, as no
        // video lies under the looks.
        const auto shown = preview_render(
            gauge, trail, frame, [&job](double t) { return sampling::merged_sample_at(job, t); }, false);
        ASSERT_EQ(file.size(), static_cast<std::size_t>(kW * kH * 4));
        ASSERT_EQ(shown.size(), static_cast<std::size_t>(kW * kH * 4));
        for (const auto& [what, rect] : {std::pair{"gauge", pixel_rect(gauge)}, std::pair{"trail", pixel_rect(trail)}}) {
            const Diff d = luma_diff(file, 4, shown, rect);
            std::printf("lossless %s frame %d: mean %.2f, max %.1f, %d of %d past 48\n", what, frame, d.mean, d.max, d.far, d.n);
            // Much tighter than the limits for the encoded file: less than one level on average,
            // and not one pixel past 48.
            EXPECT_LT(d.mean, 1.0) << what;
            EXPECT_EQ(d.far, 0) << what;
        }
    }
}

// Voxel-luxe looks in the file, beside an angular side gauge: a speed gauge and an elevation
// readout over a coloured clip show their 3-D readouts inside their grown rectangles (reflection
// below, glow beside) and nothing elsewhere; cool digits and an orange unit label show that the
// overlay's B, G, R, A order holds.
TEST(GpuLooksExport, VoxelLuxeSpeedometerAndReadoutShowInTheFile) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    // Another frame size than kW by kH, so the helpers above would index wrongly; this test counts
    // with its own loops.
    constexpr int W = 960, H = 540;
    const auto clip = temp_dir() / "teal_1s.mp4";
    // 0x203848 is (32, 56, 72), the colour that the counts below measure change against.
    run({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", fmt::format("color=0x203848:size={}x{}:rate=30", W, H), "-t", "1",
         "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", clip.string()});
    auto track = telemetry::parse_telemetry_file(make_gpx("voxel_ride.gpx", 10, 10.0));
    ASSERT_TRUE(track);
    ExportJob job = make_job({clip}, 0.5, "voxel_luxe_looks.mp4");
    job.resolution = ExportResolution::custom(W, H);
    job.telemetry_track = *track;
    auto speed = OverlayElement::create(OverlayType::SpeedGauge);
    speed.style_override = compositor::style::StyleOverride{compositor::style::SpeedometerStyle::VoxelLuxe};
    // The ride's 10 m/s is 36 km/h.
    speed.style.speed_unit = compositor::style::SpeedUnit::Kmh;
    speed.position = {0.1f, 0.1f};
    speed.size = {0.35f, 0.25f};
    auto elevation = OverlayElement::create(OverlayType::Elevation);
    elevation.style_override = compositor::style::StyleOverride{compositor::style::MetricStyle::VoxelLuxe};
    elevation.position = {0.6f, 0.55f};
    elevation.size = {0.25f, 0.2f};
    auto angular = OverlayElement::create(OverlayType::SpeedGauge);
    angular.style_override = compositor::style::StyleOverride{compositor::style::AngularSideGaugeLook{}};
    angular.position = {0.88f, 0.05f};
    angular.size = {0.1f, 0.45f};
    job.overlay_elements = {speed, elevation, angular};
    const auto r = run_export(job);
    ASSERT_TRUE(r.result) << r.result.error().display();

    if (const auto png = corvanta::testing::review_png_path("voxel_luxe_looks_0.3s.png")) {
        run({"ffmpeg", "-v", "error", "-y", "-ss", "0.3", "-i", job.output_path.string(), "-frames:v", "1", png->string()});
        std::printf("export frame at 0.3 s: %s\n", png->c_str());
    }
    const auto px = frame_rgb(job.output_path, 0.3);
    ASSERT_EQ(px.size(), static_cast<std::size_t>(W * H * 3));

    // The grown rectangles: 18 % wider on each side, 30 % taller.
    const auto grown = [&](const compositor::drawing::RectF& g) {
        // Grows to the left, right and bottom, but not the top, then adds two pixels all round. A
        // box at (96, 54) of 336 by 135 becomes x 33 to 494 and y 52 to 231.
        return Rect{static_cast<int>(g.x - 0.18f * g.w) - 2, static_cast<int>(g.y) - 2, static_cast<int>(g.x + 1.18f * g.w) + 2,
                    static_cast<int>(g.y + 1.3f * g.h) + 2};
    };
    const Rect speed_rect = grown(speed.pixel_rect(W, H, compositor::style::SpeedometerStyle::VoxelLuxe, std::nullopt));
    const Rect elevation_rect = grown(elevation.pixel_rect(W, H, std::nullopt, std::nullopt));
    struct Count {
        // The three counts are independent, so one pixel can be both changed and warm.
        int changed = 0, warm = 0, cool = 0;
    };
    const auto count = [&](const Rect& rc) {
        Count c;
        for (int y = std::max(rc.y0, 0); y < std::min(rc.y1, H); ++y)
            for (int x = std::max(rc.x0, 0); x < std::min(rc.x1, W); ++x) {
                const auto* p = &px[(static_cast<std::size_t>(y) * W + x) * 3];
                // the clip is (32, 56, 72); the encoder moves it by a few levels
                if (std::abs(p[0] - 32) + std::abs(p[1] - 56) + std::abs(p[2] - 72) > 40) ++c.changed;
                // Orange such as (255, 140, 40) passes. Magenta such as (220, 60, 120) fails,
                // because its green is below its blue.
                if (p[0] > 150 && p[0] > p[2] + 70 && p[1] > p[2]) ++c.warm;
                // The warm test with red and blue exchanged, so a swapped channel order would
                // trade the two counts exactly. The clip's own blue of 72 is too dark to count.
                if (p[2] > 150 && p[2] > p[0] + 70 && p[1] > p[0]) ++c.cool;
            }
        return c;
    };
    const auto angular_box = angular.pixel_rect(W, H, std::nullopt, std::nullopt);
    // This look gets only the two-pixel margin, without the growth given to the voxel-luxe ones.
    const Rect angular_rect{static_cast<int>(angular_box.x) - 2, static_cast<int>(angular_box.y) - 2,
                            static_cast<int>(angular_box.x + angular_box.w) + 2,
                            static_cast<int>(angular_box.y + angular_box.h) + 2};
    const auto in_speed = count(speed_rect), in_elevation = count(elevation_rect);
    EXPECT_GT(count(angular_rect).changed, 500) << "the angular side gauge shows beside them";
    EXPECT_GT(in_speed.changed, 2000) << "the speed readout shows";
    EXPECT_GT(in_elevation.changed, 1000) << "the elevation readout shows";
    // Cool digits and glow, an orange unit label: red and blue exchanged would turn both around.
    EXPECT_GT(in_speed.warm, 10) << "the unit label";
    // Relative to the warm count, so it holds at any readout size: 20 warm pixels call for more
    // than 100 cool ones.
    EXPECT_GT(in_speed.cool, 5 * in_speed.warm) << "the digits and their glow";
    int outside = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            bool inside = false;
            // No extra slack here, as the rectangles already carry their margins.
            for (const auto& rc : {speed_rect, elevation_rect, angular_rect})
                inside = inside || (x >= rc.x0 && x < rc.x1 && y >= rc.y0 && y < rc.y1);
            const auto* p = &px[(static_cast<std::size_t>(y) * W + x) * 3];
            if (!inside && std::abs(p[0] - 32) + std::abs(p[1] - 56) + std::abs(p[2] - 72) > 40) ++outside;
        }
    EXPECT_LT(outside, 50) << "nothing drawn outside the three looks";
}

TEST(GpuLooksExport, ReactiveGaugesWarmUpOverTheTwoSecondsBeforeTheFirstFrame) {
    auto track = telemetry::parse_telemetry_file(make_gpx("warmup_ride.gpx", 10, kSpeed));
    ASSERT_TRUE(track);
    // Needs no clip or output path, since gauge_warmup is called directly and nothing is exported.
    ExportJob job;
    job.telemetry_track = *track;
    auto gauge = OverlayElement::create(OverlayType::SpeedGauge);
    gauge.style_override = compositor::style::StyleOverride{compositor::style::AngularSideGaugeLook{}};
    job.overlay_elements = {gauge};
    const auto moments = gpu_thread::gauge_warmup(job, 2.5);
    // Two seconds before 2.5 s, at 60 moments a second, starting at 0.5 s.
    ASSERT_EQ(moments.size(), 120u);
    EXPECT_NEAR(moments.front().timeline_time, 0.5, 1e-9);
    // Strictly before the first frame, so that frame's own time is not stepped twice.
    EXPECT_LT(moments.back().timeline_time, 2.5);
    // Asserted first because the next line dereferences both the sample and its speed.
    ASSERT_TRUE(moments.back().sample && moments.back().sample->speed_mps);
    EXPECT_NEAR(*moments.back().sample->speed_mps, kSpeed, 0.5);
    // Only 0.8 s lie before this frame, and 0.8 * 60 = 48.
    EXPECT_EQ(gpu_thread::gauge_warmup(job, 0.8).size(), 48u);  // from 0, never before the ride
    EXPECT_TRUE(gpu_thread::gauge_warmup(job, 0.0).empty());
    // The same overlay type without the style override, which shows that the look decides about
    // the warm-up, not the element type.
    job.overlay_elements = {OverlayElement::create(OverlayType::SpeedGauge)};
    EXPECT_TRUE(gpu_thread::gauge_warmup(job, 2.5).empty()) << "no angular side gauge, no warm-up";
}

}  // namespace
}  // namespace corvanta::export_::job::testing
