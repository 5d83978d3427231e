// Compared riders in exported files: every frame carries each rider's sample, in the full export
// (decode step to GPU thread) and in the overlay-only export, which also tracks the segments.
#include <gtest/gtest.h>

#include "compositor/segment_overlay/theme_presets.h"
#include "export/service/export_thread/overlay_only.h"
#include "export_fixture.h"

namespace corvanta::export_::job::testing {
namespace {

constexpr int kW = 640;
constexpr int kH = 360;
constexpr compositor::drawing::Rgba kMagenta{1, 0, 1, 1};
constexpr compositor::drawing::Rgba kBlue{0, 0, 1, 1};

using compositor::layout::OverlayElement;
using compositor::layout::OverlayType;

OverlayElement placed(OverlayType kind, float x, float y, float w) {
    auto e = OverlayElement::create(kind);
    e.position = {x, y};
    e.size = {w, std::nullopt};
    return e;
}

// Two riders along the same road, the second faster, each a track of the job; the climb profile
// marks each of them at its sample's distance.
void with_two_riders(ExportJob& job, int seconds) {
    for (const auto& [name, speed, colour] : {std::tuple{"anna.gpx", 10.0, kMagenta}, std::tuple{"bert.gpx", 14.0, kBlue}}) {
        auto track = telemetry::parse_telemetry_file(make_gpx(name, seconds, speed));
        ASSERT_TRUE(track);
        const auto id = job.tracks.add_track(telemetry::TelemetryTrackEntry::create(
            *track, telemetry::ProjectTelemetryTrackSource{telemetry::ProjectTelemetryTrackSource::File{}}));
        compositor::overlay::AthleteRow row;
        row.name = name;
        row.track_id = id;
        row.colour = colour;
        job.overlay_drawing.athletes.push_back(row);
    }
    job.overlay_drawing.climb_profile_points = {{0, 100, 0}, {100, 100, 0}, {200, 100, 0}};
    job.overlay_elements = {placed(OverlayType::ClimbProfile, 0.1f, 0.55f, 0.8f)};
}

struct Markers {
    int magenta = 0, blue = 0;
};

// Marker pixels of RGB(A) bytes with `channels` bytes a pixel.
Markers markers_in(const std::string& bytes, int channels) {
    Markers m;
    for (std::size_t i = 0; i + 2 < bytes.size(); i += static_cast<std::size_t>(channels)) {
        const int r = static_cast<unsigned char>(bytes[i]), g = static_cast<unsigned char>(bytes[i + 1]),
                  b = static_cast<unsigned char>(bytes[i + 2]);
        if (r > 200 && g < 60 && b > 200) ++m.magenta;
        if (r < 60 && g < 60 && b > 200) ++m.blue;
    }
    return m;
}

TEST(RiderExport, FullExportMarksEveryRiderOnTheClimb) {
    unsetenv("DISPLAY");
    const auto clip = make_clip("riders_2s.mp4", kW, kH, 2.0);
    ExportJob job = make_job({clip}, 2.0, "riders.mp4");
    job.resolution = ExportResolution::custom(kW, kH);
    with_two_riders(job, 4);
    const auto r = run_export(job);
    ASSERT_TRUE(r.result) << r.result.error().display();
    const auto rgb = frame_rgb(job.output_path, 1.0);
    ASSERT_EQ(rgb.size(), static_cast<std::size_t>(kW * kH * 3));
    const auto m = markers_in(std::string(rgb.begin(), rgb.end()), 3);
    EXPECT_GT(m.magenta, 20);
    EXPECT_GT(m.blue, 20);
}

TEST(RiderExport, OverlayOnlyFramesMarkTheRidersAndPlayTheSegments) {
    unsetenv("DISPLAY");
    ExportJob job;
    job.overlay_only = true;
    job.format = ExportFormat::OverlayOnlyPngSequence;
    job.overlay_fps = 10;
    job.resolution = ExportResolution::custom(kW, kH);
    job.output_path = temp_dir() / "rider_frames";
    std::filesystem::remove_all(job.output_path);
    with_two_riders(job, 10);
    job.overlay_elements.push_back(placed(OverlayType::SegmentProgress, 0.2f, 0.05f, 0.6f));
    ExportSegment s;
    s.name = "Bridge";
    s.start_time_seconds = 1;
    s.end_time_seconds = 9;
    s.start_distance_m = 10;
    s.end_distance_m = 90;
    s.distance = 80;
    s.elapsed_time = 8;
    job.segments = {s};
    job.segment_theme = compositor::segment_overlay::modern_preset();
    const auto r = run_export(job);
    ASSERT_TRUE(r.result) << r.result.error().display();

    const auto rgba_of = [&](const char* name) {
        return run({"ffmpeg", "-v", "error", "-i", (job.output_path / name).string(), "-f", "rawvideo", "-pix_fmt", "rgba", "-"});
    };
    // Opaque pixels in the top quarter, where only the segment's progress card goes.
    const auto segment_pixels = [](const std::string& rgba) {
        int n = 0;
        for (std::size_t i = 3; i < rgba.size() / 4; i += 4) n += static_cast<unsigned char>(rgba[i]) > 128;
        return n;
    };
    // The progress bar follows the banner, which holds for its first seconds.
    const auto before = rgba_of("frame_00005.png"), inside = rgba_of("frame_00070.png");
    ASSERT_EQ(inside.size(), static_cast<std::size_t>(kW * kH * 4));
    EXPECT_EQ(segment_pixels(before), 0) << "0.5 s: before the segment";
    EXPECT_GT(segment_pixels(inside), 1000) << "7 s: inside the segment";
    const auto m = markers_in(inside, 4);
    EXPECT_GT(m.magenta, 20);
    EXPECT_GT(m.blue, 20);
}

}  // namespace
}  // namespace corvanta::export_::job::testing
