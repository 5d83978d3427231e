// Export throughput against a plain ffmpeg transcode with the same encoder settings.
// Generates a 20 s 1080p30 H.264 + AAC clip and a matching GPX ride, then runs, alternating:
//   (a) ffmpeg transcoding the clip with our libx264 options and the audio copied, as ours does,
//   (b) our export with an empty layout, (c) our export with the Cycling Default layout and a
//   segment window from 5 s to 15 s, (g) that with a voxel-luxe speedometer and an angular side
//   gauge added;
// then source transforms, each against ffmpeg applying the same filter chain (the one our export
// builds, source rotation not applied by ffmpeg itself) with the same encoder settings:
//   (d) a horizontal flip, (e) a 4K (3840x2160) clip to 1080p, (f) a 1080p clip rotated 90 degrees;
// and (h) a 1080p export of a synthetic 360 recording with 2880-pixel lenses, the camera turning.
// Usage: bench_export [rounds=2] [work folder] [360: only the 360 row | g: only (a) and (g) |
//        g-gauge, g-speedometer: (a) and (g) with only one of the two looks]
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "compositor/layout/overlay_layout.h"
#include "compositor/segment_overlay/theme_presets.h"
#include "export/job/export_job_body.h"
#include "export/service/export_thread/filter_graphs.h"
#include "export/service/export_thread/output_container.h"
#include "export/service/export_thread/output_geometry.h"
#include "export/service/utils/filter_utils.h"
#include "panoweld/rig/rig.h"
#include "panoweld/scene/scene.h"
#include "platform/process.h"
#include "telemetry/importers/parse_telemetry_file.h"
#include "telemetry/track_manager.h"

namespace {

using namespace corvanta;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int kSeconds = 20;
constexpr int kFps = 30;

bool run(const std::vector<std::string>& argv) {
    auto r = platform::run_process(argv);
    if (!r || r->exit_code != 0) {
        std::fprintf(stderr, "%s failed: %s\n", argv[0].c_str(), r ? r->stderr_text.c_str() : r.error().message.c_str());
        return false;
    }
    return true;
}

void write_gpx(const fs::path& path) {
    std::ofstream out(path);
    out << R"(<?xml version="1.0" encoding="UTF-8"?><gpx version="1.1" creator="bench" xmlns="http://www.topografix.com/GPX/1/1"><trk><trkseg>)";
    for (int i = 0; i <= kSeconds + 5; ++i) {
        const double speed = 8.0 + 4.0 * (i % 7) / 7.0;  // m/s, so the readouts change
        out << fmt::format(R"(<trkpt lat="{:.7f}" lon="{:.7f}"><ele>{}</ele><time>2024-05-01T10:00:{:02d}Z</time></trkpt>)",
                           45.0 + i * 0.00003, 8.0 + i * speed / 78846.0, 100 + i % 11, i);
    }
    out << "</trkseg></trk></gpx>";
}

export_::ExportJob make_job(const fs::path& clip, const fs::path& output) {
    export_::ExportJob job;
    job.output_path = output;
    job.resolution = export_::ExportResolution::fhd1080();
    job.quality_tier = 0;
    job.hardware_acceleration = false;
    export_::ExportClip c;
    c.source_path = clip;
    c.source_end = kSeconds;
    c.fps = kFps;
    job.clips.push_back(c);
    return job;
}

// The ffmpeg arguments for our libx264 options at this job's settings and output size, with an
// optional video filter chain applied to the unrotated source.
std::vector<std::string> ffmpeg_args(const export_::ExportJob& job, const fs::path& clip, const fs::path& out,
                                     std::uint32_t width = 1920, std::uint32_t height = 1080,
                                     const std::string& filter = {}) {
    namespace j = export_::service::export_thread::job;
    const auto settings = j::encoder_settings("libx264", job, width, height, kFps);
    std::vector<std::string> a{"ffmpeg", "-v", "error", "-y"};
    if (!filter.empty()) a.push_back("-noautorotate");
    a.insert(a.end(), {"-i", clip.string()});
    if (!filter.empty()) a.insert(a.end(), {"-vf", filter});
    a.insert(a.end(), {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-g", std::to_string(settings.gop_size)});
    for (const auto& [key, value] : j::encoder_option_list("libx264", job, settings)) {
        a.push_back("-" + key + ":v");
        a.push_back(value);
    }
    a.insert(a.end(), {"-c:a", "copy", "-movflags", "+faststart", out.string()});
    return a;
}

double export_seconds(export_::ExportJob job) {
    auto [tx, rx] = export_::service::make_pipe<export_::service::ExportEvent>(0);
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    auto pause = std::make_shared<std::atomic<bool>>(false);
    const auto start = Clock::now();
    auto r = export_::job::run_full_export(job, tx, cancel, pause);
    const double s = std::chrono::duration<double>(Clock::now() - start).count();
    if (!r) {
        std::fprintf(stderr, "export failed: %s\n", r.error().display().c_str());
        return -1;
    }
    tx.reset();
    while (auto e = rx.try_recv()) {
        if (auto* d = e->get_if<export_::service::ExportEvent::Diagnostics>(); d && d->stats)
            std::printf("  stages (ms, summed over threads): decode %llu, filter %llu, render %llu, read-back %llu, encode %llu\n",
                        static_cast<unsigned long long>(d->stats->decode_ms_total),
                        static_cast<unsigned long long>(d->stats->filter_ms_total),
                        static_cast<unsigned long long>(d->stats->render_ms_total),
                        static_cast<unsigned long long>(d->stats->readback_ms_total),
                        static_cast<unsigned long long>(d->stats->encode_frame_ms_total));
    }
    fs::rename(job.output_path, fs::path(job.output_path).replace_extension(".done.mp4"));
    return s;
}

// A transform case: the source as stored, and what the export does to it.
struct TransformCase {
    const char* name;
    fs::path clip;
    std::uint32_t stored_width, stored_height;
    std::int32_t rotation;
    bool flip_horizontal;
    double seconds;
};

// The filter chain and output size our export uses for this source when the filter graph does
// the transforms.
std::pair<std::string, std::pair<std::uint32_t, std::uint32_t>> transform_filter(const TransformCase& c,
                                                                                 const export_::ExportJob& job) {
    namespace j = export_::service::export_thread::job;
    namespace f = export_::service::utils::filter_utils;
    const bool quarter = c.rotation == 90 || c.rotation == 270;
    const auto geo = j::compute_output_geometry(c.stored_width, c.stored_height, quarter ? c.stored_height : c.stored_width,
                                                quarter ? c.stored_width : c.stored_height, c.rotation, job.aspect_ratio,
                                                job.reframe_x, job.reframe_y, job.resolution);
    f::FilterSpecInputs in;
    in.output_width = geo.output_width;
    in.output_height = geo.output_height;
    in.rotation = c.rotation;
    in.export_flip_h = quarter ? false : c.flip_horizontal;
    in.export_flip_v = quarter ? c.flip_horizontal : false;
    return {export_::service::export_thread::job::compatible_filter_spec(f::build_filter_spec(in)),
            {geo.output_width, geo.output_height}};
}

// (h): the disc scene through both 2880-pixel lenses as a two-stream recording, exported to 1080p
// with the editor's rig while the camera turns from ahead to the right.
int bench_360(const fs::path& dir, int rounds) {
    constexpr std::uint32_t L = 2880;
    constexpr int kSeconds360 = 5;
    const fs::path recording = dir / "scene_360_2880_5s.mp4";
    const auto meta = panoweld::scene::ideal_meta(L);
    if (!fs::exists(recording)) {
        std::puts("generating the 360 recording ...");
        const auto sbs = panoweld::scene::render_side_by_side(meta, L, panoweld::scene::disc_scene);
        for (int lens = 0; lens < 2; ++lens) {
            std::ofstream out(dir / fmt::format("lens_{}.rgb", lens), std::ios::binary);
            for (std::uint32_t y = 0; y < L; ++y)
                out.write(reinterpret_cast<const char*>(sbs.at(static_cast<std::uint32_t>(lens) * L, y)), std::streamsize(L) * 3);
        }
        const std::string size = fmt::format("{}x{}", L, L), loops = std::to_string(kSeconds360 * kFps - 1);
        if (!run({"ffmpeg", "-v", "error", "-y", "-stream_loop", loops, "-f", "rawvideo", "-pix_fmt", "rgb24", "-s", size, "-r", "30",
                  "-i", (dir / "lens_0.rgb").string(), "-stream_loop", loops, "-f", "rawvideo", "-pix_fmt", "rgb24", "-s", size,
                  "-r", "30", "-i", (dir / "lens_1.rgb").string(), "-map", "0", "-map", "1", "-c:v", "libx264", "-preset",
                  "ultrafast", "-threads", "4", "-pix_fmt", "yuv420p", recording.string()}))
            return 1;
        fs::remove(dir / "lens_0.rgb");
        fs::remove(dir / "lens_1.rgb");
    }
    export_::ExportJob job = make_job(recording, dir / "ours_360.mp4");
    auto& clip = job.clips.front();
    clip.source_end = kSeconds360;
    clip.kind = export_::ExportClip::Kind::Dual360;
    clip.recording_path = recording;
    clip.rig = std::make_shared<const panoweld::rig::Rig>(panoweld::rig::Rig::build(meta, {}));
    timeline::ClipReframe reframe;
    reframe.original = recording;
    timeline::CameraShot turn;
    turn.style = timeline::ShotCurve::Linear;
    turn.at = kSeconds360;
    turn.swing_in = kSeconds360;
    turn.view.yaw_deg = 90;
    reframe.shots.push_back(turn);
    clip.reframe = reframe;
    double total = 0;
    for (int r = 0; r < rounds; ++r) {
        const double s = export_seconds(job);
        if (s < 0) return 1;
        std::printf("round %d: 360 export %.2f s\n", r + 1, s);
        total += s;
    }
    std::printf("\n| run | fps |\n|---|---|\n| (h) 360 export, 2880-pixel lenses to 1920x1080 | %.1f |\n",
                kSeconds360 * kFps * rounds / total);
    return 0;
}

long peak_kib(int who) {
    rusage u{};
    getrusage(who, &u);
    return u.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2;
    const fs::path dir = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path() / "cv_bench_export";
    fs::create_directories(dir);
    if (argc > 3 && std::string(argv[3]) == "360") return bench_360(dir, rounds);
    const std::string only = argc > 3 ? argv[3] : "";
    // "g": (a) and (g); "g-gauge" / "g-speedometer": (g) with only one of its two looks.
    const bool only_g = only.starts_with("g");
    setenv("KELVO_ASSETS_DIR", KELVO_BENCH_ASSET_ROOT, 0);
    const fs::path clip = dir / "clip_1080p30_20s.mp4";
    const fs::path gpx = dir / "ride.gpx";
    if (!fs::exists(clip)) {
        std::puts("generating the clip ...");
        if (!run({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", fmt::format("testsrc2=size=1920x1080:rate={}", kFps),
                  "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000", "-t", std::to_string(kSeconds), "-c:v",
                  "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", clip.string()}))
            return 1;
    }
    write_gpx(gpx);
    auto track = telemetry::parse_telemetry_file(gpx);
    if (!track) {
        std::fprintf(stderr, "GPX: %s\n", track.error().payload.c_str());
        return 1;
    }

    export_::ExportJob base = make_job(clip, dir / "ours.mp4");
    const auto ff = ffmpeg_args(base, clip, dir / "ffmpeg.mp4");
    std::string ff_text;
    for (std::size_t i = 7; i < ff.size() - 1; ++i) ff_text += ff[i] + " ";
    std::printf("ffmpeg settings: %s\n", ff_text.c_str());

    export_::ExportJob empty = base;
    empty.tracks.add_track(telemetry::TelemetryTrackEntry::create(
        *track, telemetry::ProjectTelemetryTrackSource{telemetry::ProjectTelemetryTrackSource::File{}}));
    export_::ExportJob cycling = empty;
    cycling.overlay_elements = compositor::layout::overlay_layout::cycling_default_layout().elements;
    // The graph and map series, as the export start takes them from the editor's canvas.
    cycling.total_distance_m = track->total_distance_m;
    if (auto route = compositor::overlay::profiles::RouteProfile::build(track->points, track->gaps))
        cycling.overlay_drawing.series.route = std::make_shared<const compositor::overlay::profiles::RouteProfile>(*route);
    if (auto e = track->elevation_sparkline())
        cycling.overlay_drawing.series.elevation = std::make_shared<const telemetry::ElevationSparkline>(*e);
    // A segment window inside the clip: its banner, progress bar and result run through the export.
    export_::ExportSegment segment;
    segment.name = "Bench climb";
    segment.start_time_seconds = 5;
    segment.end_time_seconds = 15;
    segment.start_distance_m = 50;
    segment.end_distance_m = 150;
    segment.distance = 100;
    segment.elapsed_time = 10;
    segment.pr_elapsed_time = 10;
    segment.second_best_time = 12;
    segment.has_ghost_data = true;
    cycling.segments = {segment};
    cycling.segment_theme = compositor::segment_overlay::modern_preset();

    // Cycling Default with the GPU looks: a voxel-luxe speedometer and an angular side gauge.
    export_::ExportJob gpu_looks = cycling;
    {
        using compositor::layout::OverlayElement;
        using compositor::layout::OverlayType;
        auto speedo = OverlayElement::create(OverlayType::SpeedGauge);
        speedo.style_override = compositor::style::StyleOverride{compositor::style::SpeedometerStyle::VoxelLuxe};
        speedo.position = {0.05f, 0.6f};
        auto angular = OverlayElement::create(OverlayType::Power);
        angular.style_override = compositor::style::StyleOverride{compositor::style::AngularSideGaugeLook{}};
        angular.position = {0.8f, 0.3f};
        if (only != "g-gauge") gpu_looks.overlay_elements.push_back(speedo);
        if (only != "g-speedometer") gpu_looks.overlay_elements.push_back(angular);
    }

    const double frames = kSeconds * kFps;
    double t_a = 0, t_b = 0, t_c = 0, t_g = 0;
    for (int r = 0; r < rounds; ++r) {
        auto s = Clock::now();
        if (!run(ff)) return 1;
        const double a = std::chrono::duration<double>(Clock::now() - s).count();
        const double b = only_g ? 1.0 : export_seconds(empty);
        const double c = only_g ? 1.0 : export_seconds(cycling);
        const double g = export_seconds(gpu_looks);
        if (b < 0 || c < 0 || g < 0) return 1;
        std::printf("round %d: ffmpeg %.2f s, empty %.2f s, cycling %.2f s, GPU looks %.2f s\n", r + 1, a, b, c, g);
        t_a += a;
        t_b += b;
        t_c += c;
        t_g += g;
    }
    const double fa = frames * rounds / t_a;
    const double fb = frames * rounds / t_b;
    const double fc = frames * rounds / t_c;
    std::printf("\n| run | fps | ratio to (a) |\n|---|---|---|\n");
    std::printf("| (a) ffmpeg transcode | %.1f | 1.00 |\n", fa);
    if (!only_g) {
        std::printf("| (b) export, empty layout | %.1f | %.2f |\n", fb, fb / fa);
        std::printf("| (c) export, Cycling Default | %.1f | %.2f |\n", fc, fc / fa);
    }
    const double fg = frames * rounds / t_g;
    std::printf("| (g) export, Cycling Default + voxel-luxe speedometer + angular side gauge | %.1f | %.2f |\n", fg,
                fg / fa);
    if (only_g) return 0;

    // Transform cases.
    const fs::path uhd = dir / "clip_2160p30_10s.mp4";
    if (!fs::exists(uhd)) {
        std::puts("generating the 4K clip ...");
        if (!run({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", fmt::format("testsrc2=size=3840x2160:rate={}", kFps),
                  "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000", "-t", "10", "-c:v", "libx264", "-preset",
                  "veryfast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", uhd.string()}))
            return 1;
    }
    const fs::path turned = dir / "clip_1080p30_20s_rot90.mp4";
    if (!fs::exists(turned) &&
        !run({"ffmpeg", "-v", "error", "-y", "-i", clip.string(), "-c", "copy", "-metadata:s:v:0", "rotate=90", turned.string()}))
        return 1;
    const TransformCase transforms[] = {
        {"(d) horizontal flip", clip, 1920, 1080, 0, true, kSeconds},
        {"(e) 4K to 1080p", uhd, 3840, 2160, 0, false, 10},
        {"(f) rotated 90 degrees", turned, 1920, 1080, 90, false, kSeconds},
    };
    std::printf("\n| transform | ffmpeg fps | export fps | ratio |\n|---|---|---|---|\n");
    for (const auto& c : transforms) {
        export_::ExportJob job = empty;
        job.clips[0].source_path = c.clip;
        job.clips[0].source_end = c.seconds;
        job.clips[0].flip_horizontal = c.flip_horizontal;
        const auto [filter, size] = transform_filter(c, job);
        const auto args = ffmpeg_args(job, c.clip, dir / "ffmpeg_transform.mp4", size.first, size.second, filter);
        double t_ff = 0, t_ours = 0;
        for (int r = 0; r < rounds; ++r) {
            auto s = Clock::now();
            if (!run(args)) return 1;
            t_ff += std::chrono::duration<double>(Clock::now() - s).count();
            const double o = export_seconds(job);
            if (o < 0) return 1;
            t_ours += o;
        }
        const double n = c.seconds * kFps * rounds;
        std::printf("| %s (%ux%u, %s) | %.1f | %.1f | %.2f |\n", c.name, size.first, size.second, filter.c_str(), n / t_ff,
                    n / t_ours, t_ff / t_ours);
    }
    if (int rc = bench_360(dir, rounds); rc != 0) return rc;
    std::printf("\npeak resident set: this process %.0f MiB, ffmpeg child %.0f MiB\n", peak_kib(RUSAGE_SELF) / 1024.0,
                peak_kib(RUSAGE_CHILDREN) / 1024.0);
    return 0;
}
