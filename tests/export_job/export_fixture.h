#pragma once
// Tiny clips made with the ffmpeg program, a GPX ride written by hand, and helpers that run an
// export and look at its output with ffprobe / ffmpeg, or at the pictures it hands its encoder.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

#include "common/process_temp_dir.h"
#include "common/tone_clip.h"
#include "compositor/layout/overlay_layout.h"
#include "export/job/export_job_body.h"
#include "platform/process.h"
#include "telemetry/importers/parse_telemetry_file.h"

namespace corvanta::export_::job::testing {

inline std::filesystem::path temp_dir() {
    static const corvanta::testing::ProcessTempDir dir("cv_export_job_");
    return dir.path();
}

inline std::string run(const std::vector<std::string>& argv) {
    auto r = platform::run_process(argv);
    if (!r || r->exit_code != 0) {
        ADD_FAILURE() << argv[0] << " failed: " << (r ? r->stderr_text : r.error().message);
        return {};
    }
    return r->stdout_text;
}

// A W x H test pattern with a sine tone, H.264 + AAC.
inline std::filesystem::path make_clip(const std::string& name, int w, int h, double seconds, int fps = 30,
                                       int sample_rate = 48000) {
    auto path = temp_dir() / name;
    if (std::filesystem::exists(path)) return path;
    run(corvanta::testing::tone_clip_command(fmt::format("testsrc2=size={}x{}:rate={}", w, h, fps), seconds, path, sample_rate));
    return path;
}

// A black W x H picture with the tone: only an overlay shows in the frames.
inline std::filesystem::path make_black_clip(const std::string& name, int w, int h, double seconds) {
    auto path = temp_dir() / name;
    if (std::filesystem::exists(path)) return path;
    run(corvanta::testing::tone_clip_command(fmt::format("color=c=black:size={}x{}:rate=30", w, h), seconds, path));
    return path;
}

// A straight ride east at a steady speed, one point a second from t = 0.
inline std::filesystem::path make_gpx(const std::string& name, int seconds, double metres_per_second) {
    auto path = temp_dir() / name;
    std::ofstream out(path);
    out << R"(<?xml version="1.0" encoding="UTF-8"?><gpx version="1.1" creator="test" xmlns="http://www.topografix.com/GPX/1/1"><trk><trkseg>)";
    for (int i = 0; i <= seconds; ++i) {
        const double lon = 8.0 + i * metres_per_second / 78846.0;  // metres per degree at 45 N
        out << fmt::format(R"(<trkpt lat="45.0" lon="{:.8f}"><ele>100</ele><time>2024-05-01T10:00:{:02d}Z</time></trkpt>)", lon,
                           i);
    }
    out << "</trkseg></trk></gpx>";
    return path;
}

inline ExportJob make_job(const std::vector<std::filesystem::path>& clips, double seconds, const std::string& output) {
    ExportJob job;
    job.output_path = temp_dir() / output;
    std::filesystem::remove(job.output_path);
    job.resolution = ExportResolution::custom(192, 108);
    double start = 0;
    for (const auto& c : clips) {
        ExportClip clip;
        clip.source_path = c;
        clip.source_start = 0;
        clip.source_end = seconds;
        clip.fps = 30;
        clip.timeline_start = start;
        start += seconds;
        job.clips.push_back(clip);
    }
    return job;
}

// The job draws the Cycling Default layout.
inline ExportJob& with_cycling(ExportJob& job) {
    job.overlay_elements = compositor::layout::overlay_layout::cycling_default_layout().elements;
    return job;
}

struct ExportRun {
    ExportResult result;
    std::vector<service::ExportEvent> events;
};

inline ExportRun run_export(ExportJob& job, FullExportOptions options = {},
                            service::SharedFlag cancel = std::make_shared<std::atomic<bool>>(false)) {
    auto [tx, rx] = service::make_pipe<service::ExportEvent>(0);
    auto pause = std::make_shared<std::atomic<bool>>(false);
    ExportRun r;
    r.result = run_full_export(job, tx, cancel, pause, options);
    tx.reset();
    while (auto e = rx.try_recv()) r.events.push_back(std::move(*e));
    return r;
}

// A picture as the export handed it to its encoder: its time and its planes' rows, without padding.
struct HandedPicture {
    std::int64_t pts = 0;
    int format = -1, width = 0, height = 0;
    std::vector<std::uint8_t> bytes;
};

// `options` that also keep, in order, every picture the export hands its encoder. x264's frame
// threads now and then encode the same pictures a little differently, so two exports are compared
// here rather than in their files.
inline FullExportOptions keeping_encoder_input(std::vector<HandedPicture>& into, FullExportOptions options = {}) {
    options.encoder_input = [&into](const AVFrame& f) {
        HandedPicture p{f.pts, f.format, f.width, f.height, {}};
        const auto format = static_cast<AVPixelFormat>(f.format);
        const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(format);
        for (int plane = 0; d != nullptr && plane < AV_NUM_DATA_POINTERS && f.data[plane] != nullptr; ++plane) {
            const int rows = plane == 1 || plane == 2 ? AV_CEIL_RSHIFT(f.height, d->log2_chroma_h) : f.height;
            const int row_bytes = av_image_get_linesize(format, f.width, plane);
            for (int r = 0; r < rows && row_bytes > 0; ++r) {
                const std::uint8_t* row = f.data[plane] + static_cast<std::ptrdiff_t>(r) * f.linesize[plane];
                p.bytes.insert(p.bytes.end(), row, row + row_bytes);
            }
        }
        into.push_back(std::move(p));
    };
    return options;
}

// Where two exports' encoder pictures first differ, in words; empty when they are the same.
inline std::string first_difference(const std::vector<HandedPicture>& a, const std::vector<HandedPicture>& b) {
    if (a.size() != b.size()) return fmt::format("{} pictures against {}", a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        const HandedPicture &x = a[i], &y = b[i];
        if (x.pts != y.pts) return fmt::format("picture {}: at {} against {}", i, x.pts, y.pts);
        if (x.format != y.format || x.width != y.width || x.height != y.height || x.bytes.size() != y.bytes.size())
            return fmt::format("picture {}: {}x{} format {} against {}x{} format {}", i, x.width, x.height, x.format, y.width,
                               y.height, y.format);
        std::size_t differing = 0;
        int most = 0;
        for (std::size_t k = 0; k < x.bytes.size(); ++k) {
            const int d = std::abs(int(x.bytes[k]) - int(y.bytes[k]));
            differing += d != 0 ? 1 : 0;
            most = std::max(most, d);
        }
        if (differing != 0) return fmt::format("picture {}: {} values differ, by up to {}", i, differing, most);
    }
    return {};
}

// "key=value" lines of ffprobe for the first stream of a kind.
inline std::string probe(const std::filesystem::path& file, const std::string& stream, const std::string& entries) {
    return run({"ffprobe", "-v", "error", "-select_streams", stream, "-count_frames", "-show_entries", "stream=" + entries, "-of",
                "default=noprint_wrappers=1", file.string()});
}

// One decoded frame at `seconds` as raw RGB24.
inline std::vector<std::uint8_t> frame_rgb(const std::filesystem::path& file, double seconds) {
    auto png = temp_dir() / fmt::format("{}_{}.rgb", file.stem().string(), seconds);
    run({"ffmpeg", "-v", "error", "-y", "-ss", fmt::format("{}", seconds), "-i", file.string(), "-frames:v", "1", "-f",
         "rawvideo", "-pix_fmt", "rgb24", png.string()});
    std::ifstream in(png, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace corvanta::export_::job::testing
