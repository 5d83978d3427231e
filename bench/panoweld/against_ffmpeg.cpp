// 360 stitching against ffmpeg's v360 on the scene generator's dual-fisheye recording (2880-pixel
// lenses, 5 s at 30 fps), 100-degree flat view ahead; rounds alternate:
//   stitch, at 1920 x 1080 and 3840 x 2160 out: our export's stitcher on the side-by-side NV12
//     frame (a still view, and a view moving every frame) against `v360=dfisheye:flat` on the same
//     frame, repeated by the loop filter;
//     ffmpeg's time per frame is that of N + 1 frames less that of 1 (start-up and map left out),
//     with a still view and with the view moving as ours does (a sendcmd turning v360's yaw every
//     frame, which rebuilds its map);
//   export, at 1920 x 1080: our 360 export of the recording (still view, and the camera turning)
//     against ffmpeg's `hstack,v360=dfisheye:flat` with our libx264 options, the turning export
//     against both ffmpeg's still view and ffmpeg turning its view too (a sendcmd on v360's yaw,
//     which rebuilds v360's map every frame).
// Every ratio is the median of back-to-back pairs (their range and count beside it), the order
// within a pair alternating by round; the fps columns are each side's best round. Each figure
// with its CPU time (user + system, ffmpeg's from its process), since the machine may be busy.
// Usage: bench_panoweld_ffmpeg [rounds=3] [work folder] [all|stitch|export]
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "bench/machine_load.h"
#include "export/job/export_job_body.h"
#include "export/service/export_thread/output_container.h"
#include "panoweld/nv12/cpu_stitcher.h"
#include "panoweld/nv12/stitcher_choice.h"
#include "panoweld/rig/rig.h"
#include "panoweld/scene/scene.h"
#include "platform/process.h"

namespace {

using namespace corvanta;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr std::uint32_t L = 2880, W = 1920, H = 1080;

// An output size of the stitch rounds.
struct Size {
    std::uint32_t w, h;
};
constexpr std::array<Size, 2> kStitchSizes{{{1920, 1080}, {3840, 2160}}};
constexpr int kSeconds = 5, kFps = 30, kStitchFrames = 150;
constexpr double kFov = 100;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// User + system seconds of this process (RUSAGE_SELF) or of its waited-for children.
double cpu_seconds(int who) {
    rusage u{};
    getrusage(who, &u);
    auto s = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    return s(u.ru_utime) + s(u.ru_stime);
}

// A figure: wall and CPU time (negative when it failed).
struct Timed {
    double wall = -1, cpu = -1;
};

// Wall time of a child, or a negative value when it fails.
double timed_run(const std::vector<std::string>& argv) {
    const auto start = Clock::now();
    auto r = platform::run_process(argv);
    const double s = seconds_since(start);
    if (!r || r->exit_code != 0) {
        std::fprintf(stderr, "%s failed: %s\n", argv[0].c_str(), r ? r->stderr_text.c_str() : r.error().message.c_str());
        return -1;
    }
    return s;
}

// The flat view's vertical field for the same horizontal one at w x h.
double v_fov(Size s) { return 2 * std::atan(std::tan(kFov / 2 * M_PI / 180) * s.h / s.w) * 180 / M_PI; }

std::string v360(Size s = {W, H}) {
    return fmt::format("v360=input=dfisheye:output=flat:w={}:h={}:h_fov={}:v_fov={:.4f}", s.w, s.h, kFov, v_fov(s));
}

std::vector<std::uint8_t> read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The yaw of frame i of the moving view, in degrees (ours and ffmpeg's alike).
double moving_yaw(int i) { return 0.1 * i; }

// A sendcmd script turning v360's yaw to `yaw(i)` at each frame, at 30 frames a second.
template <class Yaw>
fs::path write_turning_commands(const fs::path& path, int frames, Yaw yaw) {
    std::ofstream out(path);
    for (int i = 0; i < frames; ++i) out << fmt::format("{:.6f} v360 yaw {:.3f};\n", i / double(kFps), yaw(i));
    return path;
}
fs::path write_turning_commands(const fs::path& dir, int frames) {
    return write_turning_commands(dir / "turning_view.cmd", frames, moving_yaw);
}

// The turning export's yaw: from ahead to 90 degrees right over the recording, as its Shot does.
double export_yaw(int i) { return 90.0 * i / (kSeconds * kFps); }

Timed ffmpeg_stitch_frame_ms(const fs::path& sbs, Size size, bool moving) {
    auto run = [&](int frames) {
        std::string chain = fmt::format("format=yuv420p,loop=loop={}:size=1:start=0", frames - 1);
        if (moving) {
            const auto commands = write_turning_commands(sbs.parent_path(), frames);
            chain += fmt::format(",setpts=N/{}/TB,sendcmd=f='{}'", kFps, commands.string());
        }
        chain += "," + v360(size);
        return timed_run({"ffmpeg", "-nostdin", "-v", "error", "-f", "rawvideo", "-pix_fmt", "nv12", "-s",
                          fmt::format("{}x{}", 2 * L, L), "-i", sbs.string(), "-vf", chain, "-f", "null", "-"});
    };
    const double cpu0 = cpu_seconds(RUSAGE_CHILDREN);
    const double one = run(1);
    const double cpu1 = cpu_seconds(RUSAGE_CHILDREN);
    const double many = run(kStitchFrames + 1);
    const double cpu2 = cpu_seconds(RUSAGE_CHILDREN);
    if (one < 0 || many < 0) return {};
    return {(many - one) * 1000.0 / kStitchFrames, ((cpu2 - cpu1) - (cpu1 - cpu0)) * 1000.0 / kStitchFrames};
}

// Our stitcher as the export chooses it, on the side-by-side frame; `moving` turns the view by a
// little every frame.
Timed our_stitch_frame_ms(const std::vector<std::uint8_t>& sbs, const panoweld::rig::Rig& rig, Size size, bool moving) {
    const std::uint32_t W = size.w, H = size.h;
    auto params = [&](int i) { return rig.stitch_params(1, L, 0, false, {moving ? moving_yaw(i) : 0.0, 0, 0, kFov, 0}); };
    const auto choice = panoweld::nv12::choose_stitcher(L, W, H, params);
    std::vector<std::uint8_t> y(std::size_t(W) * H), uv(std::size_t(W) * H / 2);
    const panoweld::nv12::Plane luma{y.data(), y.size(), W}, chroma{uv.data(), uv.size(), W};
    const std::uint8_t* sy = sbs.data();
    const std::uint8_t* suv = sbs.data() + std::size_t(2 * L) * L;
    if (choice.kind == panoweld::nv12::StitcherKind::Cpu) {
        auto s = panoweld::nv12::CpuNv12Stitcher::create(L, W, H);
        const std::array<panoweld::nv12::LensPicture, 2> lenses{
            panoweld::nv12::LensPicture{sy, 2 * L, suv, suv + 1, 2 * L, 2},
            panoweld::nv12::LensPicture{sy + L, 2 * L, suv + L, suv + L + 1, 2 * L, 2}};
        // A still view's exact map is built on its second frame: both before the clock.
        (*s)->stitch_frame(params(-1), true, lenses, luma, chroma);
        (*s)->stitch_frame(params(-1), true, lenses, luma, chroma);
        const auto start = Clock::now();
        const double cpu = cpu_seconds(RUSAGE_SELF);
        for (int i = 0; i < kStitchFrames; ++i) (*s)->stitch_frame(params(i), true, lenses, luma, chroma);
        return {seconds_since(start) * 1000.0 / kStitchFrames, (cpu_seconds(RUSAGE_SELF) - cpu) * 1000.0 / kStitchFrames};
    }
    auto s = panoweld::nv12::Nv12Stitcher::create(L, W, H);
    if (!s) return {};
    const auto start = Clock::now();
    const double cpu = cpu_seconds(RUSAGE_SELF);
    for (int i = 0; i < kStitchFrames; ++i) {
        for (int lens = 0; lens < 2; ++lens) {
            (void)(*s)->upload_luma(lens, sy + lens * L, 2 * L);
            (void)(*s)->upload_chroma(lens, suv + lens * L, 2 * L);
        }
        if (!(*s)->stitch_frame(params(i), true, luma, chroma)) return {};
    }
    return {seconds_since(start) * 1000.0 / kStitchFrames, (cpu_seconds(RUSAGE_SELF) - cpu) * 1000.0 / kStitchFrames};
}

Timed ffmpeg_export_seconds(const std::vector<std::string>& argv) {
    const double cpu = cpu_seconds(RUSAGE_CHILDREN);
    const double wall = timed_run(argv);
    if (wall < 0) return {};
    return {wall, cpu_seconds(RUSAGE_CHILDREN) - cpu};
}

export_::ExportJob job_360(const fs::path& recording, const fs::path& out, bool turning) {
    export_::ExportJob job;
    job.output_path = out;
    job.resolution = export_::ExportResolution::fhd1080();
    job.quality_tier = 0;
    job.hardware_acceleration = false;
    export_::ExportClip clip;
    clip.source_path = recording;
    clip.source_end = kSeconds;
    clip.fps = kFps;
    clip.kind = export_::ExportClip::Kind::Dual360;
    clip.recording_path = recording;
    clip.rig = std::make_shared<const panoweld::rig::Rig>(panoweld::rig::Rig::build(panoweld::scene::ideal_meta(L), {}));
    timeline::ClipReframe reframe;
    reframe.original = recording;
    reframe.base.hfov_deg = kFov;
    if (turning) {
        timeline::CameraShot turn;
        turn.style = timeline::ShotCurve::Linear;
        turn.at = kSeconds;
        turn.swing_in = kSeconds;
        turn.view.yaw_deg = 90;
        turn.view.hfov_deg = kFov;
        reframe.shots.push_back(turn);
    }
    clip.reframe = reframe;
    job.clips.push_back(clip);
    return job;
}

// ffmpeg's 360 export; `turning` turns v360's yaw every frame as the turning export turns.
std::vector<std::string> ffmpeg_export_args(const export_::ExportJob& job, const fs::path& recording, const fs::path& out,
                                            bool turning = false) {
    namespace j = export_::service::export_thread::job;
    const auto settings = j::encoder_settings("libx264", job, W, H, kFps);
    std::string chain = "[0:v:0][0:v:1]hstack,";
    if (turning)
        chain +=
            fmt::format("setpts=N/{}/TB,sendcmd=f='{}',", kFps,
                        write_turning_commands(out.parent_path() / "turning_export.cmd", kSeconds * kFps, export_yaw).string());
    chain += v360() + ",format=yuv420p[v]";
    std::vector<std::string> a{"ffmpeg",
                               "-nostdin",
                               "-v",
                               "error",
                               "-y",
                               "-i",
                               recording.string(),
                               "-filter_complex",
                               chain,
                               "-map",
                               "[v]",
                               "-c:v",
                               "libx264",
                               "-pix_fmt",
                               "yuv420p",
                               "-g",
                               std::to_string(settings.gop_size)};
    for (const auto& [key, value] : j::encoder_option_list("libx264", job, settings)) {
        a.push_back("-" + key + ":v");
        a.push_back(value);
    }
    a.insert(a.end(), {"-movflags", "+faststart", out.string()});
    return a;
}

// Wall and CPU time of our export, with its stage counters printed.
Timed our_export_seconds(export_::ExportJob job) {
    auto [tx, rx] = export_::service::make_pipe<export_::service::ExportEvent>(0);
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    auto pause = std::make_shared<std::atomic<bool>>(false);
    std::error_code ec;
    fs::remove(job.output_path, ec);
    const auto start = Clock::now();
    const double cpu = cpu_seconds(RUSAGE_SELF);
    auto r = export_::job::run_full_export(job, tx, cancel, pause);
    const Timed t{seconds_since(start), cpu_seconds(RUSAGE_SELF) - cpu};
    if (!r) {
        std::fprintf(stderr, "export failed: %s\n", r.error().display().c_str());
        return {};
    }
    tx.reset();
    while (auto e = rx.try_recv())
        if (auto* d = e->get_if<export_::service::ExportEvent::Diagnostics>(); d && d->stats)
            std::printf("    stages (ms): decode %llu, stitch and filter %llu, render %llu, read-back %llu, encode %llu\n",
                        static_cast<unsigned long long>(d->stats->decode_ms_total),
                        static_cast<unsigned long long>(d->stats->filter_ms_total),
                        static_cast<unsigned long long>(d->stats->render_ms_total),
                        static_cast<unsigned long long>(d->stats->readback_ms_total),
                        static_cast<unsigned long long>(d->stats->encode_frame_ms_total));
    return t;
}

std::string load() { return bench::load_average(); }

// The round with the least wall time.
Timed best(const std::vector<Timed>& v) {
    Timed b;
    for (const Timed& x : v)
        if (x.wall > 0 && (b.wall < 0 || x.wall < b.wall)) b = x;
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const fs::path dir = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path() / "cv_bench_panoweld";
    fs::create_directories(dir);
    const fs::path recording = dir / "scene_lenses.mp4", sbs_path = dir / "scene_sbs.nv12";
    if (!fs::exists(recording) || !fs::exists(sbs_path)) {
        std::puts("generating the dual-fisheye recording ...");
        if (timed_run({PANOWELD_SCENE_GEN, dir.string(), std::to_string(L), std::to_string(kSeconds)}) < 0) return 1;
    }
    const auto sbs = read_file(sbs_path);
    if (sbs.size() != std::size_t(2 * L) * L * 3 / 2) {
        std::fprintf(stderr, "%s: unexpected size\n", sbs_path.c_str());
        return 1;
    }
    const auto rig = panoweld::rig::Rig::build(panoweld::scene::ideal_meta(L), {});
    const auto choice = panoweld::nv12::choose_stitcher(L, W, H, [&](int i) {
        return rig.stitch_params(1, L, 0, false, {0.1 * i, 0, 0, kFov, 0});
    });
    std::printf("stitcher: %s (trial frame: CPU %.1f ms, GPU %.1f ms)\n", std::string(stitcher_kind_name(choice.kind)).c_str(),
                choice.cpu_ms, choice.gpu_ms);
    std::printf("ffmpeg filter: %s\n", v360().c_str());

    const std::string which = argc > 3 ? argv[3] : "all";
    const bool stitch = which == "all" || which == "stitch", exports = which == "all" || which == "export";
    // Per stitch size: ffmpeg still, ours still, ffmpeg moving, ours moving.
    struct StitchRounds {
        std::vector<Timed> ff_still, ff_moving, still, moving;
        std::vector<double> still_pairs, moving_pairs, moving_to_still;
    };
    std::array<StitchRounds, kStitchSizes.size()> st;
    std::vector<Timed> ff_export, ff_turning, ours_still, ours_turning;
    std::vector<double> export_still_pairs, export_turning_pairs, export_turning_to_still;
    const auto still_job = job_360(recording, dir / "ours_still.mp4", false);
    const auto turning_job = job_360(recording, dir / "ours_turning.mp4", true);
    for (int r = 0; r < rounds; ++r) {
        std::printf("round %d (load %s)\n", r + 1, load().c_str());
        for (std::size_t n = 0; stitch && n < kStitchSizes.size(); ++n) {
            const Size size = kStitchSizes[n];
            auto& s = st[n];
            // Two pairs back to back, ffmpeg first in odd rounds and ours first in even ones.
            const bool ff_first = r % 2 == 0;
            const auto pair = [&](bool moving, std::vector<Timed>& ff, std::vector<Timed>& ours) {
                if (ff_first) ff.push_back(ffmpeg_stitch_frame_ms(sbs_path, size, moving));
                ours.push_back(our_stitch_frame_ms(sbs, rig, size, moving));
                if (!ff_first) ff.push_back(ffmpeg_stitch_frame_ms(sbs_path, size, moving));
            };
            pair(false, s.ff_still, s.still);
            pair(true, s.ff_moving, s.moving);
            s.still_pairs.push_back(s.ff_still.back().wall / s.still.back().wall);
            s.moving_pairs.push_back(s.ff_moving.back().wall / s.moving.back().wall);
            s.moving_to_still.push_back(s.ff_still.back().wall / s.moving.back().wall);
            std::printf(
                "  %ux%u stitch ms a frame (CPU ms), still view: ffmpeg v360 %.2f (%.1f), ours %.2f (%.1f), pair ratio %.2f"
                " (load %s)\n",
                size.w, size.h, s.ff_still.back().wall, s.ff_still.back().cpu, s.still.back().wall, s.still.back().cpu,
                s.still_pairs.back(), load().c_str());
            std::printf(
                "  %ux%u stitch ms a frame (CPU ms), moving view: ffmpeg v360 + sendcmd (its map rebuilt every frame) %.2f "
                "(%.1f),"
                " ours %.2f (%.1f), pair "
                "ratio "
                "%.2f; ours moving against ffmpeg still %.2f (load %s)\n",
                size.w, size.h, s.ff_moving.back().wall, s.ff_moving.back().cpu, s.moving.back().wall, s.moving.back().cpu,
                s.moving_pairs.back(), s.moving_to_still.back(), load().c_str());
        }
        if (exports) {
            const bool ff_first = r % 2 == 0;
            const auto ffmpeg = [&](bool turning, std::vector<Timed>& into) {
                into.push_back(ffmpeg_export_seconds(ffmpeg_export_args(
                    still_job, recording, dir / (turning ? "ffmpeg_360_turning.mp4" : "ffmpeg_360.mp4"), turning)));
            };
            const auto pair = [&](bool turning, std::vector<Timed>& ff, std::vector<Timed>& ours) {
                if (ff_first) ffmpeg(turning, ff);
                ours.push_back(our_export_seconds(turning ? turning_job : still_job));
                if (!ff_first) ffmpeg(turning, ff);
            };
            pair(false, ff_export, ours_still);
            pair(true, ff_turning, ours_turning);
            export_still_pairs.push_back(ff_export.back().wall / ours_still.back().wall);
            export_turning_pairs.push_back(ff_turning.back().wall / ours_turning.back().wall);
            export_turning_to_still.push_back(ff_export.back().wall / ours_turning.back().wall);
            std::printf(
                "  export s (CPU s): ffmpeg hstack,v360 + x264 %.2f (%.1f), ours still %.2f (%.1f); ffmpeg turning (its map"
                " rebuilt every frame) %.2f (%.1f), ours turning %.2f (%.1f) (load %s)\n",
                ff_export.back().wall, ff_export.back().cpu, ours_still.back().wall, ours_still.back().cpu,
                ff_turning.back().wall, ff_turning.back().cpu, ours_turning.back().wall, ours_turning.back().cpu, load().c_str());
        }
    }
    const double frames = kSeconds * kFps;
    const auto pairs = [](std::vector<double> v) -> std::string {
        if (v.empty()) return "-";
        std::sort(v.begin(), v.end());
        const double mid = v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
        return fmt::format("{:.2f} ({:.2f}-{:.2f} over {} pairs)", mid, v.front(), v.back(), v.size());
    };
    std::printf("\n%d rounds, load now %s\n", rounds, load().c_str());
    std::printf(
        "| case | ffmpeg best fps | ours best fps | ratio, median of pairs | ffmpeg CPU ms a frame | ours CPU ms a frame "
        "|\n|---|---|---|---|---|---|\n");
    bool failed = false;
    auto row = [&](const std::string& name, const Timed& ff, const Timed& ours, double per_frame,
                   const std::vector<double>& ratios) {
        if (ff.wall < 0 || ours.wall < 0) {
            failed = true;
            return;
        }
        std::printf("| %s | %.1f | %.1f | %s | %.1f | %.1f |\n", name.c_str(), per_frame / ff.wall, per_frame / ours.wall,
                    pairs(ratios).c_str(), ff.cpu * 1000.0 / per_frame, ours.cpu * 1000.0 / per_frame);
    };
    for (std::size_t n = 0; stitch && n < kStitchSizes.size(); ++n) {
        // Stitch figures are per frame in ms already.
        const auto& s = st[n];
        const std::string at = fmt::format("{}x{} ", kStitchSizes[n].w, kStitchSizes[n].h);
        row(at + "stitch, still view", best(s.ff_still), best(s.still), 1000.0, s.still_pairs);
        row(at + "stitch, view moving every frame (ffmpeg still)", best(s.ff_still), best(s.moving), 1000.0, s.moving_to_still);
        row(at + "stitch, view moving every frame (ffmpeg moving too: v360 rebuilds its map every frame)", best(s.ff_moving),
            best(s.moving), 1000.0, s.moving_pairs);
    }
    if (exports) {
        row("360 export, still view", best(ff_export), best(ours_still), frames, export_still_pairs);
        row("360 export, camera turning (ffmpeg still)", best(ff_export), best(ours_turning), frames, export_turning_to_still);
        row("360 export, camera turning (ffmpeg turning too: v360 rebuilds its map every frame)", best(ff_turning),
            best(ours_turning), frames, export_turning_pairs);
    }
    std::puts("");
    return failed ? 1 : 0;
}
