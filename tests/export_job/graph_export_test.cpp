// A ride with power and heart rate exported with the Cycling Default plus the power and
// heart-rate graphs: the frame at 10 s carries the graph markers and the travelled route where
// the preview's render pass draws them.
#include <cmath>
#include <gtest/gtest.h>

#include "compositor/canvas/overlay_canvas.h"
#include "compositor/canvas/render_pass.h"
#include "compositor/drawing/cairo_frame.h"
#include "compositor/drawing/recording_frame.h"
#include "compositor/renders/canvas_registration.h"
#include "export_fixture.h"
#include "telemetry/track_manager.h"

namespace corvanta::export_::job::testing {
namespace {

using compositor::layout::OverlayType;
constexpr int kW = 960, kH = 540, kSeconds = 20;

// 20 s east at 10 m/s over a hill, with power and heart rate.
std::filesystem::path ride_gpx() {
    auto path = temp_dir() / "graph_ride.gpx";
    std::ofstream out(path);
    out << R"(<?xml version="1.0" encoding="UTF-8"?><gpx version="1.1" creator="test" xmlns="http://www.topografix.com/GPX/1/1")"
        << R"( xmlns:gpxtpx="http://www.garmin.com/xmlschemas/TrackPointExtension/v1"><trk><trkseg>)";
    for (int i = 0; i <= kSeconds; ++i) {
        out << fmt::format(R"(<trkpt lat="{:.8f}" lon="{:.8f}"><ele>{:.1f}</ele><time>2024-05-01T10:00:{:02d}Z</time>)",
                           45.0 + 0.0004 * std::sin(i * 0.3), 8.0 + i * 10.0 / 78846.0, 100.0 + 30.0 * std::sin(i * 0.15), i);
        out << fmt::format(R"(<extensions><power>{}</power><gpxtpx:TrackPointExtension><gpxtpx:hr>{}</gpxtpx:hr>)"
                           R"(</gpxtpx:TrackPointExtension></extensions></trkpt>)",
                           150 + 10 * i, 120 + 2 * i);
    }
    out << "</trkseg></trk></gpx>";
    return path;
}

compositor::layout::OverlayElement graph(OverlayType kind, float x, float y) {
    auto e = compositor::layout::OverlayElement::create(kind);
    e.position = {x, y};
    e.size.width = 0.3f;
    return e;
}

TEST(GraphExport, FrameAtTenSecondsShowsTheGraphsWhereThePreviewDrawsThem) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    compositor::renders::register_readout_renders();
    const auto clip = make_clip("clip_20s_540.mp4", kW, kH, kSeconds, 10);
    auto parsed = telemetry::parse_telemetry_file(ride_gpx());
    ASSERT_TRUE(parsed);
    const auto track = *parsed;
    ASSERT_TRUE(track.points.at(10).power_w);
    ASSERT_TRUE(track.points.at(10).heart_rate_bpm);

    auto elements = compositor::layout::overlay_layout::cycling_default_layout().elements;
    elements.push_back(graph(OverlayType::PowerGraph, 0.05f, 0.35f));
    elements.push_back(graph(OverlayType::HeartRateGraph, 0.6f, 0.35f));

    // The ride series, as the export start takes them from the canvas.
    compositor::headless::RideSeries series;
    series.route = std::make_shared<const compositor::overlay::profiles::RouteProfile>(
        *compositor::overlay::profiles::RouteProfile::build(track.points, track.gaps));
    series.elevation = std::make_shared<const telemetry::ElevationSparkline>(*track.elevation_sparkline());
    series.power = std::make_shared<const telemetry::PowerSparkline>(*track.power_sparkline(std::nullopt));
    series.heart_rate = std::make_shared<const telemetry::HeartRateSparkline>(*track.heart_rate_sparkline(std::nullopt));

    auto make = [&](const std::string& name, bool drawn) {
        ExportJob job = make_job({clip}, kSeconds, name);
        job.resolution = ExportResolution::custom(kW, kH);
        job.clips[0].fps = 10;
        job.tracks.add_track(telemetry::TelemetryTrackEntry::create(
            track, telemetry::ProjectTelemetryTrackSource{telemetry::ProjectTelemetryTrackSource::File{}}));
        job.total_distance_m = track.total_distance_m;
        if (drawn) {
            job.overlay_elements = elements;
            job.overlay_drawing.series = series;
        }
        return job;
    };
    ExportJob plain = make("graphs_plain.mp4", false);
    ExportJob drawn = make("graphs_drawn.mp4", true);
    ASSERT_TRUE(run_export(plain).result);
    const auto run = run_export(drawn);
    ASSERT_TRUE(run.result) << run.result.error().display();
    const auto P = frame_rgb(plain.output_path, 10.0);
    const auto E = frame_rgb(drawn.output_path, 10.0);
    ASSERT_EQ(P.size(), std::size_t{kW} * kH * 3);
    ASSERT_EQ(E.size(), P.size());

    // The preview of the same moment: the canvas render pass over an empty frame.
    compositor::overlay::OverlayCanvas canvas(compositor::layout::OverlayLayout::empty());
    canvas.layout.elements = elements;
    canvas.set_video_dimensions(kW, kH);
    // As the editor's: it shows the file the export writes.
    canvas.set_file_frame(compositor::drawing::SizeF{float(kW), float(kH)});
    canvas.set_units(0);
    canvas.set_current_time(10.0);
    canvas.set_current_sample(track.points[10]);
    canvas.set_ride_progress(0.5f);
    canvas.route_series = series.route;
    canvas.elevation_series = series.elevation;
    canvas.power_series = series.power;
    canvas.heart_rate_series = series.heart_rate;
    auto overlay = compositor::drawing::ExportFrame::create(kW, kH);
    ASSERT_TRUE(overlay);
    compositor::overlay::render_canvas_overlays(canvas, *overlay, kW, kH, {}, std::nullopt);
    compositor::drawing::RecordingFrame ops({kW, kH});
    compositor::overlay::render_canvas_overlays(canvas, ops, kW, kH, {}, std::nullopt);
    const auto px = overlay->pixels();
    // Every kind that marks the playhead: its solid overlay pixels come out over the video as
    // the preview drew them.
    for (const auto kind :
         {OverlayType::ElevationGraph, OverlayType::MiniMap, OverlayType::PowerGraph, OverlayType::HeartRateGraph}) {
        const auto& e = *std::find_if(elements.begin(), elements.end(), [&](const auto& x) { return x.overlay_type == kind; });
        const auto r = canvas.element_rect(e, kW, kH, static_cast<float>(kW) / kH);
        std::size_t solid = 0;
        double diff = 0;
        for (int y = std::max(0, int(r.y)); y < std::min(kH, int(r.y + r.h)); ++y)
            for (int x = std::max(0, int(r.x)); x < std::min(kW, int(r.x + r.w)); ++x) {
                const std::uint8_t* o = px.data + static_cast<std::size_t>(y) * px.stride + x * 4;
                if (o[3] < 160) continue;
                // The premultiplied overlay over the plain frame.
                const std::size_t i = (static_cast<std::size_t>(y) * kW + x) * 3;
                const double k = 1.0 - o[3] / 255.0;
                for (int ch = 0; ch < 3; ++ch) diff += std::abs(E[i + ch] - (o[2 - ch] + P[i + ch] * k));
                ++solid;
            }
        ASSERT_GT(solid, 15u) << static_cast<int>(kind);
        // Thin lines lose some colour to the encoder's 4:2:0 chroma; a missing or misplaced
        // overlay differs by far more.
        EXPECT_LT(diff / solid / 3.0, 30.0) << static_cast<int>(kind);
    }

    // The elevation marker stands at half the ride: the white core disc of the modern look.
    const auto& eg = *std::find_if(elements.begin(), elements.end(),
                                   [](const auto& x) { return x.overlay_type == OverlayType::ElevationGraph; });
    const auto r = canvas.element_rect(eg, kW, kH, static_cast<float>(kW) / kH);
    const float m = 0.05f * r.w;
    bool marker = false;
    for (const auto& f : ops.ops_of<compositor::drawing::FillOp>()) {
        if (f.colour != compositor::drawing::Rgba{1, 1, 1, 1} || f.path.points().empty()) continue;
        const auto& p0 = f.path.points()[0];
        if (p0.y < r.y || p0.y > r.y + r.h) continue;
        // A circle path starts on its right-hand point: centre x = start x - radius.
        const float cx = p0.x - 0.037f * r.h;
        if (std::fabs(cx - (r.x + m + 0.5f * (r.w - 2.0f * m))) < 1.0f) marker = true;
    }
    EXPECT_TRUE(marker);
}

}  // namespace
}  // namespace corvanta::export_::job::testing
