// The export's filter stage alone, on the export bench's 4K clip (e) and turned clip (f): their
// first frames decoded once and held, then pushed through the chain the export builds for them
//   - on one graph slicing each frame over FFmpeg's own threads (how the export filtered before),
//   - on one graph on one thread,
//   - on the export's filter workers (copies of the graph side by side, one thread each),
// each also beside processes holding half the cores; and ffmpeg filtering the same clip with the
// same chain (its CPU beyond a decode-only run). Wall and CPU (user + system, every thread of the
// process) per frame; CPU hardly depends on the machine's load, wall does.
// Usage: bench_filter_stage [folder holding bench_export's clips] [frames=120]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
}

#include "bench/machine_load.h"
#include "export/export_job.h"
#include "export/job/clip_decoder.h"
#include "export/service/export_thread/filter_graphs.h"
#include "export/service/export_thread/filter_workers.h"
#include "export/service/export_thread/output_geometry.h"
#include "export/service/utils/filter_utils.h"
#include "platform/process.h"

namespace {

using namespace corvanta;
namespace fs = std::filesystem;
namespace j = export_::service::export_thread::job;
namespace av = export_::av;
using Clock = std::chrono::steady_clock;

double cpu_seconds(int who) {
    rusage u{};
    getrusage(who, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           1e-6 * static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

// The clip's first `count` frames as its decoder gives them, and the graph the export builds for it.
struct Source {
    std::vector<av::FramePtr> frames;
    j::VideoFilterGraphInputs graph;
};

std::optional<Source> load(const fs::path& clip, int count) {
    auto input = export_::job::open_video_input(clip, true);
    if (!input) {
        std::fprintf(stderr, "%s: %s\n", clip.c_str(), input.error().message.c_str());
        return std::nullopt;
    }
    const auto geo =
        j::compute_output_geometry(input->width, input->height, input->display_width, input->display_height, input->rotation,
                                   export_::ExportAspectRatio::Original, 0.5F, 0.5F, export_::ExportResolution::fhd1080());
    export_::service::utils::filter_utils::FilterSpecInputs spec;
    spec.output_width = geo.output_width;
    spec.output_height = geo.output_height;
    spec.rotation = input->rotation;
    Source s;
    s.graph.source_width = input->width;
    s.graph.source_height = input->height;
    s.graph.buffer_pix_fmt = input->pixel_format;
    s.graph.time_base = input->time_base;
    s.graph.filter_spec = export_::service::utils::filter_utils::build_filter_spec(spec);
    s.graph.announce = false;
    av::PacketPtr pkt(av_packet_alloc());
    av::FramePtr frame(av_frame_alloc());
    while (static_cast<int>(s.frames.size()) < count && av_read_frame(input->input.get(), pkt.get()) >= 0) {
        if (pkt->stream_index == input->video_stream && avcodec_send_packet(input->decoder.get(), pkt.get()) >= 0)
            while (avcodec_receive_frame(input->decoder.get(), frame.get()) >= 0) {
                export_::job::normalize_frame_color_tags(frame.get());
                s.frames.emplace_back(av_frame_clone(frame.get()));
                av_frame_unref(frame.get());
            }
        av_packet_unref(pkt.get());
    }
    return s;
}

struct Timed {
    double wall_ms = -1, cpu_ms = -1;  // a frame
};

// Every frame through one graph built from `in`, taking each frame's output before the next.
Timed on_one_graph(const Source& s, j::VideoFilterGraphInputs in) {
    auto graph = j::build_video_filter_graph(in);
    if (!graph) return {};
    AVFilterContext* src = avfilter_graph_get_filter(graph->get(), "in");
    AVFilterContext* sink = avfilter_graph_get_filter(graph->get(), "out");
    av::FramePtr out(av_frame_alloc());
    const double cpu0 = cpu_seconds(RUSAGE_SELF);
    const auto t0 = Clock::now();
    for (const auto& f : s.frames) {
        if (av_buffersrc_add_frame_flags(src, f.get(), AV_BUFFERSRC_FLAG_KEEP_REF) < 0) return {};
        while (av_buffersink_get_frame(sink, out.get()) >= 0) av_frame_unref(out.get());
    }
    const double n = static_cast<double>(s.frames.size());
    return {1e3 * std::chrono::duration<double>(Clock::now() - t0).count() / n, 1e3 * (cpu_seconds(RUSAGE_SELF) - cpu0) / n};
}

// Every frame through the export's workers, as many in flight as the export keeps.
Timed on_workers(const Source& s, unsigned workers) {
    auto pool = j::start_filter_workers(s.graph, workers, nullptr);
    if (!pool || !*pool) return {};
    j::FilterWorkers& w = **pool;
    const double cpu0 = cpu_seconds(RUSAGE_SELF);
    const auto t0 = Clock::now();
    for (const auto& f : s.frames) {
        if (!w.submit(*f)) return {};
        while (w.in_flight() > w.depth())
            if (!w.take_oldest()) return {};
    }
    while (w.in_flight() > 0)
        if (!w.take_oldest()) return {};
    const double n = static_cast<double>(s.frames.size());
    return {1e3 * std::chrono::duration<double>(Clock::now() - t0).count() / n, 1e3 * (cpu_seconds(RUSAGE_SELF) - cpu0) / n};
}

// ffmpeg decoding `frames` of the clip with `chain` (none: decoding alone), as the bench runs it.
Timed ffmpeg_run(const fs::path& clip, int frames, const std::string& chain) {
    std::vector<std::string> a{"ffmpeg", "-v", "error", "-noautorotate", "-i", clip.string(), "-frames:v", std::to_string(frames),
                               "-an"};
    if (!chain.empty()) a.insert(a.end(), {"-vf", chain});
    a.insert(a.end(), {"-f", "null", "-"});
    const double cpu0 = cpu_seconds(RUSAGE_CHILDREN);
    const auto t0 = Clock::now();
    auto r = platform::run_process(a);
    if (!r || r->exit_code != 0) return {};
    return {1e3 * std::chrono::duration<double>(Clock::now() - t0).count() / frames,
            1e3 * (cpu_seconds(RUSAGE_CHILDREN) - cpu0) / frames};
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path dir = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "corvanta_bench_export";
    const int count = argc > 2 ? std::max(10, std::atoi(argv[2])) : 120;
    const struct {
        const char* name;
        fs::path clip;
    } clips[] = {{"(e) 4K to 1080p", dir / "clip_2160p30_10s.mp4"},
                 {"(f) turned 90 degrees", dir / "clip_1080p30_20s_rot90.mp4"}};
    const unsigned workers = j::default_filter_workers();
    std::printf("| source, chain | run | wall ms a frame | CPU ms a frame | load |\n|---|---|---|---|---|\n");
    for (const auto& c : clips) {
        auto s = load(c.clip, count);
        if (!s || s->frames.empty()) {
            std::fprintf(stderr, "no frames from %s (run bench_export with case e or f first)\n", c.clip.c_str());
            return 1;
        }
        const std::string chain = j::effective_filter_spec(s->graph);
        const std::string row = fmt::format("{} ({} frames, \"{}\")", c.name, s->frames.size(), chain);
        const auto print = [&](const std::string& run, Timed t) {
            std::printf("| %s | %s | %.2f | %.2f | %s |\n", row.c_str(), run.c_str(), t.wall_ms, t.cpu_ms,
                        bench::load_average().c_str());
        };
        for (const bool busy : {false, true}) {
            std::optional<bench::BusyCores> cores;
            if (busy) cores.emplace();
            const std::string beside = busy ? fmt::format(", {} cores busy", cores->count()) : "";
            j::VideoFilterGraphInputs sliced = s->graph;
            print("one graph, FFmpeg's slice threads" + beside, on_one_graph(*s, sliced));
            j::VideoFilterGraphInputs single = s->graph;
            single.graph_threads = 1;
            single.scale_threads = 1;
            print("one graph, one thread" + beside, on_one_graph(*s, single));
            print(fmt::format("{} filter workers{}", workers, beside), on_workers(*s, workers));
            const Timed decode = ffmpeg_run(c.clip, count, "");
            const Timed both = ffmpeg_run(c.clip, count, chain);
            print("ffmpeg, the chain beyond decoding alone" + beside,
                  {both.wall_ms - decode.wall_ms, both.cpu_ms - decode.cpu_ms});
        }
    }
    return 0;
}
