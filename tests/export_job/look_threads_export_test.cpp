// GPU looks drawn on threads of their own on a software GL: an export whose looks are shared out
// hands its encoder the very pictures of the same export drawn on one GL thread.
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

#include "common/log_capture.h"
#include "compositor/headless/overlay_drawing.h"
#include "export/gpu_thread/export_overlay.h"
#include "export/gpu_thread/look_threads.h"
#include "export/gpu_thread/renderer_creation.h"
#include "export_fixture.h"

namespace corvanta::export_::job::testing {
namespace {

using compositor::layout::OverlayElement;
using compositor::layout::OverlayType;

// A ride east whose speed changes every second (4, 13, 7, 16 ... m/s), so the gauges ease all
// the time and the speedometer's shown value keeps changing.
std::filesystem::path changing_speed_gpx(const std::string& name, int seconds) {
    auto path = temp_dir() / name;
    std::ofstream out(path);
    out << R"(<?xml version="1.0" encoding="UTF-8"?><gpx version="1.1" creator="test" xmlns="http://www.topografix.com/GPX/1/1"><trk><trkseg>)";
    double metres = 0;
    for (int i = 0; i <= seconds; ++i) {
        out << fmt::format(R"(<trkpt lat="45.0" lon="{:.8f}"><ele>{}</ele><time>2024-05-01T10:00:{:02d}Z</time></trkpt>)",
                           8.0 + metres / 78846.0, 100 + 3 * i, i);
        metres += (i % 2 == 0 ? 4.0 : 13.0) + 3.0 * (i % 4);
    }
    out << "</trkseg></trk></gpx>";
    return path;
}

OverlayElement look(OverlayType type, compositor::style::StyleOverride style, float x, float y, float w, float h) {
    auto e = OverlayElement::create(type);
    e.style_override = std::move(style);
    e.position = {x, y};
    e.size = {w, h};
    return e;
}

// Four looks: dealt over three threads one owns two, and the export deals them over the two
// displays beside its own, two each. The clip starts 2.5 s into the timeline, so the gauge is
// warmed up before its first frame, and its pattern moves under the reflections.
TEST(LookThreadsExport, LooksSharedOutGiveTheEncoderTheOneThreadsPictures) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    constexpr int W = 640, H = 360;
    const auto clip = make_clip("look_threads_clip.mp4", W, H, 0.5);
    auto track = telemetry::parse_telemetry_file(changing_speed_gpx("look_threads_ride.gpx", 10));
    ASSERT_TRUE(track);
    ExportJob job = make_job({clip}, 0.5, "look_threads.mp4");
    job.clips.front().timeline_start = 2.5;
    job.resolution = ExportResolution::custom(W, H);
    job.telemetry_track = *track;
    namespace st = compositor::style;
    job.overlay_elements = {
        look(OverlayType::SpeedGauge, st::StyleOverride{st::SpeedometerStyle::VoxelLuxe}, 0.05f, 0.05f, 0.35f, 0.25f),
        look(OverlayType::SpeedGauge, st::StyleOverride{st::AngularSideGaugeLook{}}, 0.88f, 0.05f, 0.1f, 0.45f),
        look(OverlayType::Elevation, st::StyleOverride{st::MetricStyle::VoxelLuxe}, 0.55f, 0.6f, 0.3f, 0.2f),
        look(OverlayType::SpeedTrail, {}, 0.05f, 0.55f, 0.4f, 0.4f),
    };
    job.overlay_elements.back().style_override.reset();

    const auto overlay = gpu_thread::overlay_from_job(job);
    const auto owners = gpu_thread::look_owners(overlay->drawing, overlay->elements, 3);
    ASSERT_EQ(owners.size(), 3u) << "four looks over three threads";
    std::vector<std::uint64_t> all;
    for (const auto& own : owners) {
        ASSERT_FALSE(own.empty());
        EXPECT_TRUE(std::is_sorted(own.begin(), own.end()));
        all.insert(all.end(), own.begin(), own.end());
    }
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<std::uint64_t>{0, 1, 2, 3})) << "every look has exactly one owner";
    EXPECT_TRUE(gpu_thread::look_owners(overlay->drawing, std::span(overlay->elements).first(1), 3).empty())
        << "one look stays on the export's GL thread";

    std::vector<HandedPicture> shared, one;
    {
        const test::LogCapture log;
        const auto r = run_export(job, keeping_encoder_input(shared));
        ASSERT_TRUE(r.result) << r.result.error().display();
        const auto started = log.with_message("GPU looks drawn on look threads");
        ASSERT_EQ(started.size(), 1u) << "the export shares its looks out";
        EXPECT_EQ(started.front().field("threads"), "2") << "one of the export's displays is its own renderer's";
    }
    // A renderer given by the caller keeps every look on the export's GL thread.
    FullExportOptions single;
    single.renderer_factory = [&] { return gpu_thread::create_gpu_renderer(W, H, {}, *overlay, 0, true); };
    job.output_path = temp_dir() / "look_threads_one.mp4";
    std::filesystem::remove(job.output_path);
    const auto r = run_export(job, keeping_encoder_input(one, single));
    ASSERT_TRUE(r.result) << r.result.error().display();
    ASSERT_EQ(shared.size(), 15u);
    EXPECT_EQ(first_difference(shared, one), "");
}

}  // namespace
}  // namespace corvanta::export_::job::testing
