// The speed readout in exported frames at known times: a trimmed clip, a clip after a gap and a
// clip with its own telemetry mapping, each against the canvas drawing that time's sample.
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>

#include "compositor/canvas/overlay_canvas.h"
#include "compositor/canvas/render_pass.h"
#include "compositor/drawing/cairo_frame.h"
#include "compositor/renders/canvas_registration.h"
#include "export_fixture.h"

namespace corvanta::export_::job::testing {
namespace {

constexpr int kW = 640;
constexpr int kH = 360;

// A ride east whose speed steps up every three seconds (4, 8, 12 ... m/s), so that the middle of
// each step reads one steady value.
std::filesystem::path make_stepped_gpx(const std::string& name, int seconds) {
    auto path = temp_dir() / name;
    std::ofstream out(path);
    out << R"(<?xml version="1.0" encoding="UTF-8"?><gpx version="1.1" creator="test" xmlns="http://www.topografix.com/GPX/1/1"><trk><trkseg>)";
    double lon = 8.0;
    for (int i = 0; i <= seconds; ++i) {
        if (i > 0) lon += 4.0 * (1 + (i - 1) / 3) / 78846.0;  // metres per degree at 45 N
        out << fmt::format(R"(<trkpt lat="45.0" lon="{:.9f}"><ele>100</ele><time>2024-05-01T10:00:{:02d}Z</time></trkpt>)", lon,
                           i);
    }
    out << "</trkseg></trk></gpx>";
    return path;
}

// The speed gauge's rectangle as RGB bytes, from rows of `stride` bytes of `channels` each (BGRA
// when `bgra`).
std::vector<std::uint8_t> crop_rgb(const std::uint8_t* data, std::size_t stride, int channels, bool bgra,
                                   const compositor::drawing::RectF& r) {
    std::vector<std::uint8_t> out;
    const int x0 = std::max(0, static_cast<int>(r.x)), y0 = std::max(0, static_cast<int>(r.y));
    const int x1 = std::min(kW, static_cast<int>(r.x + r.w)), y1 = std::min(kH, static_cast<int>(r.y + r.h));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const std::uint8_t* p = data + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * channels;
            if (bgra)
                out.insert(out.end(), {p[2], p[1], p[0]});
            else
                out.insert(out.end(), {p[0], p[1], p[2]});
        }
    return out;
}

double mean_difference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    EXPECT_EQ(a.size(), b.size());
    if (a.size() != b.size() || a.empty()) return 255.0;
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i) sum += std::abs(int(a[i]) - int(b[i]));
    return sum / static_cast<double>(a.size());
}

TEST(ReadoutValues, SpeedReadoutMatchesTheCanvasAtKnownTimes) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    const auto clip = make_black_clip("black_4s.mp4", kW, kH, 4.0);
    auto track = telemetry::parse_telemetry_file(make_stepped_gpx("stepped.gpx", 30));
    ASSERT_TRUE(track);

    ExportJob job = make_job({clip, clip, clip}, 2.0, "readout_values.mp4");
    job.resolution = ExportResolution::custom(kW, kH);
    // Trimmed: source 1..3 s at timeline 0..2.
    job.clips[0].source_start = 1.0;
    job.clips[0].source_end = 3.0;
    // After a one-second gap: timeline 3..5.
    job.clips[1].timeline_start = 3.0;
    // Its own mapping: timeline 5 is telemetry 16.
    job.clips[2].timeline_start = 5.0;
    job.clips[2].telemetry_mapping = ClipTelemetryMapping{5.0, 16.0};
    job.tracks.add_track(telemetry::TelemetryTrackEntry::create(
        *track, telemetry::ProjectTelemetryTrackSource{telemetry::ProjectTelemetryTrackSource::File{}}));
    ASSERT_TRUE(run_export(with_cycling(job)).result);

    // The output runs the clips back to back (the gap is not rendered): the time in the file, the
    // frame's timeline time and the telemetry time whose sample it must show (mid-step each).
    struct Known {
        double output;
        double timeline;
        double telemetry;
    };
    const Known known[] = {{1.5, 1.5, 1.5}, {3.5, 4.5, 4.5}, {4.5, 5.5, 16.5}};

    compositor::renders::register_readout_renders();
    compositor::overlay::OverlayCanvas canvas(compositor::layout::overlay_layout::cycling_default_layout());
    canvas.set_video_dimensions(kW, kH);
    canvas.set_units(0);
    const auto& gauge = canvas.layout.elements.front();
    ASSERT_EQ(gauge.overlay_type, compositor::layout::OverlayType::SpeedGauge);
    const auto rect = canvas.element_rect(gauge, kW, kH, canvas.video_aspect_or_default());

    std::vector<std::vector<std::uint8_t>> drawn;
    for (const Known& k : known) {
        const auto sample = track->sample_at(k.telemetry);
        ASSERT_TRUE(sample && sample->speed_mps);
        canvas.set_current_time(k.timeline);
        canvas.set_current_sample(*sample);
        auto frame = compositor::drawing::PreviewFrame::create(kW, kH);
        ASSERT_TRUE(frame);
        compositor::overlay::render_canvas_overlays(canvas, *frame, kW, kH, {}, std::nullopt);
        const auto px = frame->pixels();
        // Premultiplied over a black video: the stored colour is what shows.
        drawn.push_back(crop_rgb(px.data, px.stride, 4, true, rect));
    }
    for (std::size_t i = 0; i < std::size(known); ++i) {
        SCOPED_TRACE(fmt::format("output {} s, timeline {} s", known[i].output, known[i].timeline));
        const auto exported = frame_rgb(job.output_path, known[i].output);
        ASSERT_EQ(exported.size(), static_cast<std::size_t>(kW * kH * 3));
        const auto got = crop_rgb(exported.data(), kW * 3, 3, false, rect);
        const double same = mean_difference(got, drawn[i]);
        // The lossy encode keeps the readout within about one code value of the canvas's drawing on
        // average; another step's reading is more than ten away.
        EXPECT_LT(same, 4.0);
        for (std::size_t j = 0; j < std::size(known); ++j) {
            if (j == i) continue;
            EXPECT_GT(mean_difference(got, drawn[j]), same + 8.0)
                << "the frame also matches the sample of " << known[j].telemetry << " s";
        }
    }
}

}  // namespace
}  // namespace corvanta::export_::job::testing
