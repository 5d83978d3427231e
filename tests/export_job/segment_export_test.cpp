#include <gtest/gtest.h>

#include <optional>

#include "compositor/canvas/overlay_canvas.h"
#include "compositor/canvas/render_pass.h"
#include "compositor/drawing/cairo_frame.h"
#include "compositor/renders/canvas_registration.h"
#include "compositor/segment_overlay/theme_presets.h"
#include "export/service/segment_tracker/segment_tracker.h"
#include "export_fixture.h"
#include "telemetry/track_manager.h"

namespace corvanta::export_::job::testing {
namespace {

constexpr int kW = 640;
constexpr int kH = 360;

// The rider's fill and marker: the default accent (255, 107, 53) after the encoder's round trip.
bool accent_orange(int r, int g, int b) { return r > 200 && g > 70 && g < 150 && b < 110; }
// The delta pill's text and fill when ahead.
bool ahead_green(int r, int g, int b) { return g > 120 && r < 110 && b < 140 && g > r + 40; }

struct Found {
    int min_x = kW, max_x = -1, green = 0;
};
// Orange columns and green pixels inside the rectangle of an RGB24 picture.
template <class Pixel>
Found look(const Pixel& pixel, const compositor::drawing::RectF& r) {
    Found f;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h) && y < kH; ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w) && x < kW; ++x) {
            const auto [red, green, blue] = pixel(x, y);
            if (accent_orange(red, green, blue)) f.min_x = std::min(f.min_x, x), f.max_x = std::max(f.max_x, x);
            if (ahead_green(red, green, blue)) ++f.green;
        }
    return f;
}

std::filesystem::path black_clip(double seconds) {
    auto path = temp_dir() / "black_60s.mp4";
    if (std::filesystem::exists(path)) return path;
    run({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", fmt::format("color=c=black:size={}x{}:rate=30", kW, kH), "-f",
         "lavfi", "-i", "sine=frequency=440:sample_rate=48000", "-t", fmt::format("{}", seconds), "-c:v", "libx264",
         "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", path.string()});
    return path;
}

// One window from 20 s to 40 s of a ride at 10 m/s: 200 m to 400 m, a PR of 20 s and a
// second-best effort of 24 s, so the ghost runs at constant pace behind the rider.
ExportSegment segment_window() {
    ExportSegment s;
    s.name = "Bridge sprint";
    s.start_time_seconds = 20;
    s.end_time_seconds = 40;
    s.start_distance_m = 200;
    s.end_distance_m = 400;
    s.distance = 200;
    s.elapsed_time = 20;
    s.pr_elapsed_time = 20;
    s.second_best_time = 24;
    s.has_ghost_data = true;
    return s;
}

TEST(SegmentExport, ProgressBarFollowsTheWindowAsInThePreview) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    auto track = telemetry::parse_telemetry_file(make_gpx("ride_70s.gpx", 70, 10.0));
    ASSERT_TRUE(track);
    ExportJob job = make_job({black_clip(60)}, 60.0, "segment_window.mp4");
    job.resolution = ExportResolution::custom(kW, kH);
    job.tracks.add_track(telemetry::TelemetryTrackEntry::create(
        *track, telemetry::ProjectTelemetryTrackSource{telemetry::ProjectTelemetryTrackSource::File{}}));
    with_cycling(job);
    job.segments = {segment_window()};
    job.segment_theme = compositor::segment_overlay::modern_preset();
    const auto run_result = run_export(job);
    ASSERT_TRUE(run_result.result) << run_result.result.error().display();

    // Where the progress element sits, as the preview places it.
    compositor::renders::register_readout_renders();
    compositor::overlay::OverlayCanvas canvas(compositor::layout::overlay_layout::cycling_default_layout());
    canvas.set_video_dimensions(kW, kH);
    canvas.set_units(0);
    const auto& elements = canvas.layout.elements;
    const auto progress = std::find_if(elements.begin(), elements.end(), [](const auto& e) {
        return e.overlay_type == compositor::layout::OverlayType::SegmentProgress;
    });
    ASSERT_NE(progress, elements.end());
    const auto rect = canvas.element_rect(*progress, kW, kH, canvas.video_aspect_or_default());

    const auto frame_at = [&](double t) {
        auto rgb = frame_rgb(job.output_path, t);
        EXPECT_EQ(rgb.size(), static_cast<std::size_t>(kW * kH * 3));
        const auto png = temp_dir() / fmt::format("segment_export_{}.png", t);
        run({"ffmpeg", "-v", "error", "-y", "-ss", fmt::format("{}", t), "-i", job.output_path.string(), "-frames:v", "1",
             png.string()});
        std::printf("export frame at %g s: %s\n", t, png.c_str());
        return look([&](int x, int y) {
            const auto* p = &rgb[(static_cast<std::size_t>(y) * kW + x) * 3];
            return std::tuple<int, int, int>{p[0], p[1], p[2]};
        }, rect);
    };
    EXPECT_EQ(frame_at(19).max_x, -1);
    EXPECT_EQ(frame_at(45).max_x, -1);
    const auto at30 = frame_at(30);
    ASSERT_GE(at30.max_x, 0);
    // The bar starts 0.18 H in and runs W - 0.36 H; half of it is covered at 300 m of 200..400 m.
    const float x0 = rect.x + 0.18f * rect.h;
    const float wi = rect.w - 0.36f * rect.h;
    EXPECT_NEAR(at30.min_x, x0, 3.0f);
    EXPECT_NEAR((static_cast<float>(at30.max_x) - x0) / wi, 0.5f, 0.06f);
    EXPECT_GT(at30.green, 20);  // the "-0:02" pill: ahead of the 24 s ghost

    // The preview's render pass, given the same state at 30 s, draws the same bar in the same place.
    service::segment_tracker::SegmentTracker tracker({segment_window()}, job.segment_theme);
    for (int i = 0; i <= 900; ++i) tracker.update(i / 30.0);
    canvas.set_has_segments(true);
    canvas.segment_state = tracker.state();
    canvas.set_current_time(30.0);
    auto sample = track->sample_at(30.0);
    ASSERT_TRUE(sample);
    canvas.set_current_sample(*sample);
    auto preview = compositor::drawing::PreviewFrame::create(kW, kH);
    ASSERT_TRUE(preview);
    compositor::overlay::render_canvas_overlays(canvas, *preview, kW, kH, {}, std::nullopt);
    const auto png = temp_dir() / "segment_preview_30.png";
    ASSERT_TRUE(preview->write_png(png.string()));
    std::printf("preview at 30 s: %s\n", png.c_str());
    const auto px = preview->pixels();
    const auto seen = look([&](int x, int y) {
        // Premultiplied B, G, R, A over black is what the export blends.
        const auto* p = px.data + static_cast<std::size_t>(y) * px.stride + static_cast<std::size_t>(x) * 4;
        return std::tuple<int, int, int>{p[2], p[1], p[0]};
    }, rect);
    EXPECT_NEAR(seen.min_x, at30.min_x, 3);
    EXPECT_NEAR(seen.max_x, at30.max_x, 3);
    EXPECT_GT(seen.green, 20);
}

}  // namespace
}  // namespace corvanta::export_::job::testing
