// Overlay-only export throughput, Cycling Default, 20 s at 1080p30:
//   (a) ffmpeg encoding a transparent 1080p30 source to ProRes 4444 with our encoder options,
//   (b) our overlay-only ProRes 4444 export; the figure is b/a (goal: at least 0.8);
//   (c) our PNG-sequence export against (d) the PNG writer alone on frames of the same export.
// Usage: bench_overlay_export [rounds=2] [work folder]
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <string>
#include <vector>

#include "compositor/layout/overlay_layout.h"
#include "export/job/export_job_body.h"
#include "export/service/export_thread/png_sequence.h"
#include "platform/process.h"
#include "telemetry/importers/parse_telemetry_file.h"

namespace {

using namespace corvanta;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;
namespace ov = export_::service::export_thread::overlay;

constexpr int kSeconds = 20;
constexpr int kFps = 30;
// 600 frames, the numerator of every rate below.
constexpr std::uint64_t kFrames = kSeconds * kFps;

// Runs a command to its end and hands over its standard output if asked. On failure it prints the
// reason and leaves the output string untouched, which the decoding step further down relies on.
bool run(const std::vector<std::string>& argv, std::string* out = nullptr) {
    auto r = platform::run_process(argv);
    if (!r || r->exit_code != 0) {
        // Covers two cases: the process could not be run, where the error has the message, or it
        // ended with a non-zero code, where its own error output is shown.
        std::fprintf(stderr, "%s failed: %s\n", argv[0].c_str(), r ? r->stderr_text.c_str() : r.error().message.c_str());
        return false;
    }
    if (out) *out = std::move(r->stdout_text);
    return true;
}

void write_gpx(const fs::path& path) {
    std::ofstream out(path);
    out << R"(<?xml version="1.0" encoding="UTF-8"?><gpx version="1.1" creator="bench" xmlns="http://www.topografix.com/GPX/1/1"><trk><trkseg>)";
    // Writes 26 points, one per second from 0 to 25, so the track reaches five seconds beyond the
    // exported range. The index is also the seconds field of the time, so it has to stay below 60.
    for (int i = 0; i <= kSeconds + 5; ++i) {
        const double speed = 8.0 + 4.0 * (i % 7) / 7.0;
        out << fmt::format(R"(<trkpt lat="{:.7f}" lon="{:.7f}"><ele>{}</ele><time>2024-05-01T10:00:{:02d}Z</time></trkpt>)",
                           45.0 + i * 0.00003, 8.0 + i * speed / 78846.0, 100 + i % 11, i);
    }
    out << "</trkseg></trk></gpx>";
}

double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

}  // namespace

int main(int argc, char** argv) {
    // Text that is not a number, zero and negative values all end up as one round.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2;
    const fs::path dir = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path() / "cv_overlay_export_bench";
    fs::create_directories(dir);
    write_gpx(dir / "ride.gpx");
    auto track = telemetry::parse_telemetry_file(dir / "ride.gpx");
    if (!track) return 1;

    // Builds a new job for each export, so no run inherits state from the one before; only the
    // format and output path differ between (b) and (c).
    const auto job_for = [&](export_::ExportFormat format, const fs::path& out) {
        export_::ExportJob job;
        job.overlay_only = true;
        job.format = format;
        job.overlay_fps = kFps;
        // Has to match the constants behind the frame count, because the rate is worked out from
        // that count and not from frames reported by the export.
        job.time_range = export_::TimeRange{0, kSeconds};
        job.resolution = export_::ExportResolution::fhd1080();
        job.output_path = out;
        job.tracks.add_track(telemetry::TelemetryTrackEntry::create(
            *track, telemetry::ProjectTelemetryTrackSource{telemetry::ProjectTelemetryTrackSource::File{}}));
        job.overlay_elements = compositor::layout::overlay_layout::cycling_default_layout().elements;
        return job;
    };
    const auto ours = [&](export_::ExportFormat format, const fs::path& out) -> double {
        // Removes a leftover of either kind, the single movie file or the folder of frames, before
        // the clock starts.
        fs::remove_all(out);
        auto job = job_for(format, out);
        // Nothing reads the receiving end during the export; it is only kept alive. The capacity
        // of 100,000 is therefore set far above the 600 frames of a run.
        auto [tx, rx] = export_::service::make_pipe<export_::service::ExportEvent>(100000);
        // This flag and the next stay false, so the export runs through without being cancelled or
        // paused.
        auto cancel = std::make_shared<std::atomic<bool>>(false);
        auto pause = std::make_shared<std::atomic<bool>>(false);
        const auto t0 = Clock::now();
        auto r = export_::job::run_full_export(job, tx, cancel, pause);
        const double s = seconds_since(t0);
        if (!r) std::fprintf(stderr, "export failed: %s\n", r.error().display().c_str());
        // For example, 600 frames in 12 seconds give 50 fps.
        return kFrames / s;
    };

    // The best round is kept for each figure, since other work on the machine can only slow a run
    // down.
    double best_a = 0, best_b = 0, best_c = 0, best_d = 0;
    for (int round = 0; round < rounds; ++round) {
        // (a)
        const fs::path ff = dir / "ffmpeg.mov";
        fs::remove(ff);
        // The time includes starting the ffmpeg process. Its source is generated by ffmpeg itself,
        // so no input file is read or decoded.
        auto t0 = Clock::now();
        run({"ffmpeg",      "-v",
             "error",       "-y",
             "-f",          "lavfi",
             "-i",          fmt::format("color=c=0x00000000:s=1920x1080:r={}:d={},format=rgba", kFps, kSeconds),
             "-c:v",        "prores_ks",
             "-profile:v",  "4",
             "-vendor",     "apl0",
             "-alpha_bits", "16",
             "-pix_fmt",    "yuva444p10le",
             "-threads",    "auto",
             ff.string()});
        best_a = std::max(best_a, kFrames / seconds_since(t0));
        fs::remove(ff);
        // (b)
        best_b = std::max(best_b, ours(export_::ExportFormat::OverlayOnlyProRes4444, dir / "ours.mov"));
        fs::remove(dir / "ours.mov");
        // (c)
        best_c = std::max(best_c, ours(export_::ExportFormat::OverlayOnlyPngSequence, dir / "frames"));
        // (d) the writer alone on 30 of those frames, each written 20 times
        std::string raw;
        // Decodes the first 30 frames of (c) to plain RGBA on standard output. This has to happen
        // before the folder is removed below.
        run({"ffmpeg", "-v", "error", "-i", (dir / "frames" / "frame_%05d.png").string(), "-frames:v", "30", "-f", "rawvideo",
             "-pix_fmt", "rgba", "-"},
            &raw);
        const std::size_t frame_bytes = 1920u * 1080u * 4u;
        // Whole frames only, at 8,294,400 bytes each; a cut-off last frame is dropped. If ffmpeg
        // failed, the string is still empty and n is 0.
        const std::size_t n = raw.size() / frame_bytes;
        fs::remove_all(dir / "frames");
        // Ends the round without a figure for (d), which also prevents a modulo by zero in the
        // loop below; (a) to (c) have already been recorded.
        if (n == 0) continue;
        const fs::path w = dir / "writer";
        std::vector<std::vector<std::uint8_t>> frames;
        for (std::size_t i = 0; i < n; ++i)
            frames.emplace_back(raw.begin() + static_cast<std::ptrdiff_t>(i * frame_bytes),
                                raw.begin() + static_cast<std::ptrdiff_t>((i + 1) * frame_bytes));
        raw.clear();
        fs::remove_all(w);
        fs::create_directories(w);
        // The clock starts after the frames have been decoded and split, so only the copy, the
        // alpha step and the PNG writing are counted.
        t0 = Clock::now();
        for (std::uint64_t i = 0; i < kFrames; ++i) {
            // The copy is needed because the next call changes the pixels in place, while each
            // source frame comes round again: with n = 30, frame 0 is used for i = 0, 30, 60 and
            // so on.
            auto rgba = frames[i % n];  // the writer un-premultiplies a copy, as in the export
            ov::unpremultiply_rgba(rgba);
            bool created = false;
            (void)ov::write_png_frame(w, 5, 1920, 1080, rgba, i, created);
        }
        best_d = std::max(best_d, kFrames / seconds_since(t0));
        fs::remove_all(w);
    }
    std::printf("overlay-only ProRes 4444, Cycling Default, %d s 1080p%d (best of %d)\n", kSeconds, kFps, rounds);
    std::printf("  (a) ffmpeg transparent source -> prores_ks 4444: %.1f fps\n", best_a);
    // The ratio compares the best of each, which may come from different rounds.
    std::printf("  (b) our overlay-only export:                    %.1f fps   b/a = %.2f\n", best_b, best_b / best_a);
    std::printf("  (c) our PNG sequence export:                    %.1f fps\n", best_c);
    std::printf("  (d) PNG writer alone on the same frames:        %.1f fps   c/d = %.2f\n", best_d, best_c / best_d);
    return 0;
}
