// GPU looks drawn on threads of their own on a software GL: an export whose looks are shared out
// hands its encoder the very pictures of the same export drawn on one GL thread.
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

#include "common/log_capture.h"
#include "common/source_paths.h"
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

constexpr int W = 640, H = 360;

// A W x H export of `seconds` of a test clip placed `start` into the timeline, over the ride whose
// speed keeps changing.
ExportJob looks_job(const std::string& name, double seconds, double start, std::vector<OverlayElement> elements) {
    const auto clip = make_clip(name + "_clip.mp4", W, H, seconds);
    auto track = telemetry::parse_telemetry_file(changing_speed_gpx(name + "_ride.gpx", 10));
    EXPECT_TRUE(track);
    ExportJob job = make_job({clip}, seconds, name + ".mp4");
    job.clips.front().timeline_start = start;
    job.resolution = ExportResolution::custom(W, H);
    if (track) job.telemetry_track = *track;
    job.overlay_elements = std::move(elements);
    return job;
}

// The export shares its looks out over `threads` look threads and hands its encoder the `frames`
// pictures of the same export with every look on one GL thread.
void expect_the_one_threads_pictures(ExportJob job, const std::string& threads, std::size_t frames) {
    std::vector<HandedPicture> shared, one;
    {
        const test::LogCapture log;
        const auto r = run_export(job, keeping_encoder_input(shared));
        ASSERT_TRUE(r.result) << r.result.error().display();
        const auto started = log.with_message("GPU looks drawn on look threads");
        ASSERT_EQ(started.size(), 1u) << "the export shares its looks out";
        EXPECT_EQ(started.front().field("threads"), threads);
    }
    // A renderer given by the caller keeps every look on the export's GL thread.
    const auto overlay = gpu_thread::overlay_from_job(job);
    FullExportOptions single;
    single.renderer_factory = [&] { return gpu_thread::create_gpu_renderer(W, H, {}, *overlay, 0, true); };
    job.output_path.replace_filename(job.output_path.stem().string() + "_one.mp4");
    std::filesystem::remove(job.output_path);
    const auto r = run_export(job, keeping_encoder_input(one, single));
    ASSERT_TRUE(r.result) << r.result.error().display();
    ASSERT_EQ(shared.size(), frames);
    EXPECT_EQ(first_difference(shared, one), "");
}

// Four looks: dealt over three threads one owns two, and the export deals them over the two
// displays beside its own, two each. The clip starts 2.5 s into the timeline, so the gauge is
// warmed up before its first frame, and its pattern moves under the reflections.
TEST(LookThreadsExport, LooksSharedOutGiveTheEncoderTheOneThreadsPictures) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    namespace st = compositor::style;
    ExportJob job = looks_job(
        "look_threads", 0.5, 2.5,
        {
            look(OverlayType::SpeedGauge, st::StyleOverride{st::SpeedometerStyle::VoxelLuxe}, 0.05f, 0.05f, 0.35f, 0.25f),
            look(OverlayType::SpeedGauge, st::StyleOverride{st::AngularSideGaugeLook{}}, 0.88f, 0.05f, 0.1f, 0.45f),
            look(OverlayType::Elevation, st::StyleOverride{st::MetricStyle::VoxelLuxe}, 0.55f, 0.6f, 0.3f, 0.2f),
            look(OverlayType::SpeedTrail, {}, 0.05f, 0.55f, 0.4f, 0.4f),
        });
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

    // One of the export's displays is its own renderer's.
    expect_the_one_threads_pictures(job, "2", 15);
}

// Deals a shared look's frames between its two threads by what each frame's picture shows.
TEST(LookSplit, RunsStayNewPicturesGoToTheOtherThreadAndRecentOnesBack) {
    using K = std::optional<std::string>;
    struct Case {
        const char* what;
        std::vector<K> keys;
        std::vector<std::size_t> threads;
    };
    std::vector<K> many{"40"};
    std::vector<std::size_t> many_threads{1};
    // 40 on thread 1, then eighteen new values in turn, nine on each thread: 40 is then past thread
    // 1's last eight.
    for (int v = 41; v < 59; ++v) many.push_back(std::to_string(v)), many_threads.push_back(many_threads.size() % 2 == 0);
    many.push_back("40");
    many_threads.push_back(0);
    const Case cases[] = {
        {"a run stays with one thread", {"62", "62", "62"}, {1, 1, 1}},
        {"each new value goes to the thread that did not draw the frame before", {"62", "63", "64", "64"}, {1, 0, 1, 1}},
        {"a value back finds the thread that drew it", {"62", "63", "62", "63", "63"}, {1, 0, 1, 0, 0}},
        {"a value back stays on this thread when only it drew it", {"62", "63", "64", "62"}, {1, 0, 1, 1}},
        {"a frame that shows nothing stays with the thread before", {"62", std::nullopt, "62", std::nullopt}, {1, 1, 1, 1}},
        {"a value long gone is drawn anew on the other thread", many, many_threads},
    };
    for (const auto& c : cases) {
        gpu_thread::LookSplit split;
        std::vector<std::size_t> got;
        for (const auto& k : c.keys) got.push_back(split.take(k));
        EXPECT_EQ(got, c.threads) << c.what;
    }
}

// One still voxel-luxe speedometer beside a gauge: the speedometer gets a second thread (on the
// export's own display) and each of its frames is drawn by one of the two, as its value comes and
// goes; the encoder still gets the very pictures of one GL thread.
TEST(LookThreadsExport, AStillSpeedometerOnTwoThreadsGivesTheEncoderTheOneThreadsPictures) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    namespace st = compositor::style;
    ExportJob job = looks_job(
        "look_split", 2.0, 1.5,
        {
            look(OverlayType::SpeedGauge, st::StyleOverride{st::SpeedometerStyle::VoxelLuxe}, 0.05f, 0.05f, 0.35f, 0.25f),
            look(OverlayType::SpeedGauge, st::StyleOverride{st::AngularSideGaugeLook{}}, 0.88f, 0.05f, 0.1f, 0.45f),
        });

    const auto overlay = gpu_thread::overlay_from_job(job);
    const auto owners_of = [](const gpu_thread::ExportOverlay& o) {
        auto owners = gpu_thread::look_owners(o.drawing, o.elements, 2);
        gpu_thread::add_second_owners(owners, o.drawing, o.elements, 3);
        return owners;
    };
    {
        // Without its models the readout's picture is resolved over the frames before.
        unsetenv("KELVO_ASSETS_DIR");
        EXPECT_EQ(owners_of(*overlay).size(), 2u) << "a speedometer without its models keeps one thread";
    }
    // The models found, as the editor finds them, for the rest of the test.
    const struct Models {
        Models() { setenv("KELVO_ASSETS_DIR", corvanta::testing::kelvo_asset_root(), 1); }
        ~Models() { unsetenv("KELVO_ASSETS_DIR"); }
    } models;
    const auto owners = owners_of(*overlay);
    EXPECT_EQ(owners, (std::vector<std::vector<std::uint64_t>>{{0}, {1}, {0}})) << "the speedometer on two threads";
    {
        // A flame moves on its own: what such a look draws depends on the frames before.
        auto lively = *overlay;
        lively.elements[0].style.voxel_luxe_flame_enabled = true;
        EXPECT_EQ(owners_of(lively).size(), 2u) << "a flaming speedometer keeps one thread";
    }

    expect_the_one_threads_pictures(job, "3", 60);
}

}  // namespace
}  // namespace corvanta::export_::job::testing
