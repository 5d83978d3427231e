// Export throughput against a plain ffmpeg transcode with the same encoder settings.
// Generates a 20 s 1080p30 H.264 + AAC clip and a matching GPX ride, then runs, alternating:
//   (a) ffmpeg transcoding the clip with our libx264 options and the audio copied, as ours does,
//   (b) our export with an empty layout, (c) our export with the Cycling Default layout and a
//   segment window from 5 s to 15 s, (g) that with a voxel-luxe speedometer and an angular side
//   gauge added;
// then source transforms, each against ffmpeg applying the same filter chain (the one our export
// builds, source rotation not applied by ffmpeg itself) with the same encoder settings:
//   (d) a horizontal flip, (e) a 4K (3840x2160) clip to 1080p, (f) a 1080p clip rotated 90 degrees,
//   (e) and (f) also beside another process holding half the cores;
// and (h) a 1080p export of a synthetic 360 recording with 2880-pixel lenses, the camera turning.
// New rows: (i) the Motorsport Default, (j) every graph and map (elevation, power, heart-rate and
// speed graphs, mini map, track map, compass), (k) the Cycling Default over a horizontal flip,
// (l) every graph and map over the 4K clip scaled to 1080p; and (m) the peak memory of (c), each
// export in a process of its own, against ffmpeg's for the same transcode; (n) the Cycling Default
// against ffmpeg encoding the same overlaid picture: its overlay filter laying our overlay-only
// ProRes 4444 render of the layout (made once beforehand) onto the clip, with the same x264
// settings, and against x264 alone encoding our export's own picture (decoded from one export made
// beforehand) with the same settings. (o) the No Telemetry default layout and (p) each of the
// eight built-in presets applied to the Cycling Default, against the plain transcode as (c) is.
// (u) the editor's own export as a user makes it (user_path.h: File > Export Video..., the dialog's
// settings clicked, timed to "Export Complete") beside the library export of the same clip and
// layout and ffmpeg's transcode, at the x264 settings the dialog gives 1080p.
// (q) the Cycling Default with its own Animation element shown, playing a small animation loaded
// at the editor's 1024 pixels, against the plain transcode as (c) is.
// Each export prints how long its encoder waited for frames
// (before its first frame, the pipeline starting, and after it) and how many text outlines it laid
// from kept masks.
// Every ratio is of true pairs: ffmpeg and ours run back to back in each round (ffmpeg first in odd
// rounds, ours first in even ones, so neither always meets the other's leftovers), the ratio taken
// within that pair, and the summary gives the median over the pairs (with their range), since on a
// busy machine only a pair shares its load. Each row's ffmpeg column is the best of that row's own
// ffmpeg runs. Each row also gives our CPU seconds over ffmpeg's within the pairs: beside x264 on
// every core, what ours spends more is what the encoder lacks, and that figure does not move with
// the machine's load as the times do. Each export prints the filter chain it built and its output
// size, as the export itself logs and writes them; a transform row gives ffmpeg the same output size as ours.
// Usage: bench_export rounds [work folder] [cases: letters such as "cjk", "360" for (h) only,
// "memory" for (m) only, "g-gauge" / "g-speedometer" for (g) with only one of its two looks;
// all when absent]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
}

#include "bench/machine_load.h"
#include "common/sliding_bar_animation.h"
#include "compositor/canvas/render_plan.h"
#include "compositor/canvas/settings_edits.h"
#include "compositor/drawing/text/outline_cache.h"
#include "compositor/headless/look_costs.h"
#include "compositor/layout/overlay_layout.h"
#include "compositor/lottie/canvas_player.h"
#include "compositor/presets/builtin_presets.h"
#include "compositor/segment_overlay/theme_presets.h"
#include "core/allocator_tuning.h"
#include "core/log.h"
#include "export/gpu_thread/export_overlay.h"
#include "export/gpu_thread/renderer_creation.h"
#include "export/job/export_job_body.h"
#include "export/service/export_thread/filter_graphs.h"
#include "export/service/export_thread/output_container.h"
#include "export/service/export_thread/output_geometry.h"
#include "export/service/utils/filter_utils.h"
#include "gpu/rasterizer_threads.h"
#include "panoweld/rig/rig.h"
#include "panoweld/scene/scene.h"
#include "platform/process.h"
#include "telemetry/importers/parse_telemetry_file.h"
#include "telemetry/track_manager.h"
#include "user_path.h"

namespace {

using namespace corvanta;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int kSeconds = 20;
constexpr int kFps = 30;

// User plus system seconds used so far by this process, or by its finished children.
double cpu_seconds(int who) {
    rusage u{};
    getrusage(who, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           1e-6 * static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

// The kernel's work for a process: page faults (a first touch of a fresh page, or a copy of the
// shared zero page on the first write after a read), context switches and system CPU seconds. With
// the machine's TLB shootdowns (the /proc/interrupts "TLB" line over every core, so other processes'
// too), they say where a run's CPU beyond its own code goes: freed and fresh big buffers, heap trims.
struct KernelWork {
    long faults = 0, switches = 0, involuntary = 0;
    double system_seconds = 0;
    long long tlb = 0;

    static KernelWork now(int who) {
        rusage u{};
        getrusage(who, &u);
        KernelWork k{u.ru_minflt + u.ru_majflt, u.ru_nvcsw + u.ru_nivcsw, u.ru_nivcsw,
                     static_cast<double>(u.ru_stime.tv_sec) + 1e-6 * static_cast<double>(u.ru_stime.tv_usec), 0};
        std::ifstream in("/proc/interrupts");
        for (std::string line; std::getline(in, line);) {
            std::istringstream words(line);
            std::string name;
            if (!(words >> name) || name != "TLB:") continue;
            for (long long n = 0; words >> n;) k.tlb += n;
        }
        return k;
    }
    void print_since(const KernelWork& before) const {
        std::printf(
            "  kernel: %ld page faults, %ld context switches (%ld involuntary), system cpu %.2f s; machine: %lld TLB "
            "shootdowns\n",
            faults - before.faults, switches - before.switches, involuntary - before.involuntary,
            system_seconds - before.system_seconds, tlb - before.tlb);
    }
};

// The CPU seconds of the last ffmpeg run and of the last export: beside x264 on every core, each
// second ours spends more than ffmpeg's is taken from the encoder, whatever the machine's load.
double last_ffmpeg_cpu = 0, last_export_cpu = 0;

bool run(const std::vector<std::string>& argv) {
    const double cpu0 = cpu_seconds(RUSAGE_CHILDREN);
    const auto kernel0 = KernelWork::now(RUSAGE_CHILDREN);
    auto r = platform::run_process(argv);
    if (argv[0] == "ffmpeg" && r && r->exit_code == 0) {
        last_ffmpeg_cpu = cpu_seconds(RUSAGE_CHILDREN) - cpu0;
        std::printf("  ffmpeg cpu %.2f s (user+sys)\n", last_ffmpeg_cpu);
        KernelWork::now(RUSAGE_CHILDREN).print_since(kernel0);
    }
    if (!r || r->exit_code != 0) {
        std::fprintf(stderr, "%s failed: %s\n", argv[0].c_str(), r ? r->stderr_text.c_str() : r.error().message.c_str());
        return false;
    }
    return true;
}

// A ride, named a bike ride: its positions jump where its speed steps, which would read as a
// motorsport lap to the editor's import.
void write_gpx(const fs::path& path) {
    std::ofstream out(path);
    out << R"(<?xml version="1.0" encoding="UTF-8"?><gpx version="1.1" creator="bench" xmlns="http://www.topografix.com/GPX/1/1"><trk><type>cycling</type><trkseg>)";
    for (int i = 0; i <= kSeconds + 5; ++i) {
        const double speed = 8.0 + 4.0 * (i % 7) / 7.0;  // m/s, so the readouts change
        out << fmt::format(R"(<trkpt lat="{:.7f}" lon="{:.7f}"><ele>{}</ele><time>2024-05-01T10:00:{:02d}Z</time>)"
                           R"(<extensions><power>{}</power><hr>{}</hr><cad>{}</cad></extensions></trkpt>)",
                           45.0 + i * 0.00003 + 0.0004 * std::sin(i * 0.4), 8.0 + i * speed / 78846.0, 100 + i % 11, i,
                           180 + (i * 37) % 120, 130 + (i * 7) % 40, 80 + i % 15);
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
                                     std::uint32_t width = 1920, std::uint32_t height = 1080, const std::string& filter = {}) {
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

// ffmpeg laying a rendered overlay (with alpha) onto the clip, then encoding as ffmpeg_args does.
std::vector<std::string> ffmpeg_overlay_args(const export_::ExportJob& job, const fs::path& clip, const fs::path& overlay,
                                             const fs::path& out) {
    auto a = ffmpeg_args(job, clip, out);
    const auto input = std::find(a.begin(), a.end(), "-i");
    const auto after_clip = input + 2;
    a.insert(after_clip, {"-i", overlay.string(), "-filter_complex", "[0:v][1:v]overlay=format=auto:eof_action=pass[v]", "-map",
                          "[v]", "-map", "0:a"});
    return a;
}

// The video filter chain the export built, as it logs it when the graph is checked.
// With BENCH_TIMELINE set, it also keeps when each event came, for the export's timeline.
class ChainRecorder final : public log::Sink {
public:
    bool enabled(log::Level level, std::string_view) const override { return level >= log::Level::Info; }
    void write(const log::Record& r) override {
        if (timeline_) {
            std::lock_guard lock(mutex_);
            events_.emplace_back(Clock::now(), std::string(r.message));
        }
        if (r.message != "Video filter graph validated") return;
        for (const auto& f : r.fields)
            if (f.name == "filter_spec") chain_ = f.value;
    }
    std::string take() { return std::exchange(chain_, {}); }
    std::vector<std::pair<Clock::time_point, std::string>> take_events() {
        std::lock_guard lock(mutex_);
        return std::exchange(events_, {});
    }

private:
    std::string chain_;
    const bool timeline_ = std::getenv("BENCH_TIMELINE") != nullptr;
    std::mutex mutex_;
    std::vector<std::pair<Clock::time_point, std::string>> events_;
};

// BENCH_TIMELINE=1: when the export's stages started and ended, in ms from its start, beside the
// events it logged on the way.
struct Timeline {
    const bool on = std::getenv("BENCH_TIMELINE") != nullptr;
    Clock::time_point start;
    std::atomic<std::int64_t> first_drawn{-1}, last_drawn{-1}, first_encoded{-1}, last_encoded{-1};

    std::int64_t since_start() const {
        return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
    }
    static void mark(std::atomic<std::int64_t>& first, std::atomic<std::int64_t>& last, std::int64_t at) {
        std::int64_t none = -1;
        first.compare_exchange_strong(none, at);
        last.store(at);
    }
    void print(std::vector<std::pair<Clock::time_point, std::string>> events, Clock::time_point returned) const {
        std::vector<std::pair<double, std::string>> rows;
        const auto ms = [&](Clock::time_point t) { return std::chrono::duration<double, std::milli>(t - start).count(); };
        for (auto& [t, text] : events) rows.emplace_back(ms(t), std::move(text));
        rows.emplace_back(first_drawn / 1e3, "first frame handed to the overlay");
        rows.emplace_back(last_drawn / 1e3, "last frame handed to the overlay");
        rows.emplace_back(first_encoded / 1e3, "first frame handed to the encoder");
        rows.emplace_back(last_encoded / 1e3, "last frame handed to the encoder");
        rows.emplace_back(ms(returned), "export returned (file closed)");
        std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [t, text] : rows) std::printf("  timeline %8.1f ms  %s\n", t, text.c_str());
    }
};

std::shared_ptr<ChainRecorder> chain_recorder() {
    static const auto recorder = [] {
        auto r = std::make_shared<ChainRecorder>();
        log::install_sink(r);
        return r;
    }();
    return recorder;
}

// A video's picture size, as ffprobe reads it.
std::pair<std::uint32_t, std::uint32_t> video_size(const fs::path& file) {
    auto r = platform::run_process({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries", "stream=width,height",
                                    "-of", "csv=p=0", file.string()});
    unsigned w = 0, h = 0;
    if (r && r->exit_code == 0) std::sscanf(r->stdout_text.c_str(), "%u,%u", &w, &h);
    return {w, h};
}

// What the last export built: its filter chain and output size.
struct Built {
    std::string chain;
    std::pair<std::uint32_t, std::uint32_t> size{};
};
Built last_built;

void print_stages(const export_::service::ExportPipelineStats& s) {
    std::printf(
        "  stages (ms, summed over threads): decode %llu, filter %llu, render %llu, read-back %llu, encode %llu;"
        " encoder waited for frames %llu ms (%llu ms before its first frame, %llu ms after)\n",
        static_cast<unsigned long long>(s.decode_ms_total), static_cast<unsigned long long>(s.filter_ms_total),
        static_cast<unsigned long long>(s.render_ms_total), static_cast<unsigned long long>(s.readback_ms_total),
        static_cast<unsigned long long>(s.encode_frame_ms_total), static_cast<unsigned long long>(s.encode_idle_ms_total),
        static_cast<unsigned long long>(s.encode_startup_idle_ms),
        static_cast<unsigned long long>(s.encode_idle_ms_total - s.encode_startup_idle_ms));
}

// Each GPU look's share of its GL thread, per frame it showed in.
void print_look_costs(const compositor::headless::LookCosts& costs) {
    namespace plan = compositor::overlay::render_plan;
    for (const auto& [kind, c] : costs) {
        if (c.draws == 0) continue;
        const char* name = kind == plan::kVoxelLuxeSpeedometer ? "voxel-luxe speedometer"
                           : kind == plan::kAngularSideGauge   ? "angular side gauge"
                                                               : "other GPU look";
        const double n = static_cast<double>(c.draws);
        std::printf(
            "  %s on its GL thread: %.2f ms a frame drawing, %.2f ms waiting for its pixels (%llu frames, %llu blits "
            "drawn, %llu kept)\n",
            name, static_cast<double>(c.draw_ns) / n / 1e6, static_cast<double>(c.wait_ns) / n / 1e6,
            static_cast<unsigned long long>(c.draws), static_cast<unsigned long long>(c.drawn),
            static_cast<unsigned long long>(c.kept));
    }
}

// BENCH_THREAD_CPU=1: each export's CPU seconds by thread name (the decoder's and the encoder's
// workers are named when their codec opens), read from /proc every 50 ms while it runs, so a
// thread that ends between two readings loses at most its last 50 ms.
class ThreadCpu {
public:
    ThreadCpu() {
        if (!std::getenv("BENCH_THREAD_CPU")) return;
        read(start_);
        watch_ = std::jthread([this](std::stop_token stop) {
            pthread_setname_np(pthread_self(), "bench-cpu-watch");
            while (!stop.stop_requested()) {
                {
                    std::lock_guard lock(mutex_);
                    read(last_);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
    }
    // Stops reading and prints the seconds by name, most first.
    void print() {
        if (!watch_.joinable()) return;
        watch_.request_stop();
        watch_.join();
        read(last_);
        const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
        std::map<std::string, double> by_name;
        for (const auto& [tid, t] : last_) {
            const auto was = start_.find(tid);
            const long before = was != start_.end() && was->second.name == t.name ? was->second.ticks : 0;
            if (t.name != "bench-cpu-watch") by_name[t.name] += static_cast<double>(t.ticks - before) / tick;
        }
        std::vector<std::pair<double, std::string>> rows;
        for (const auto& [name, seconds] : by_name)
            if (seconds > 0) rows.emplace_back(seconds, name);
        std::sort(rows.rbegin(), rows.rend());
        std::string line;
        for (const auto& [seconds, name] : rows) line += fmt::format(" {} {:.2f},", name, seconds);
        if (!line.empty()) line.pop_back();
        std::printf("  cpu by thread (s):%s\n", line.c_str());
    }

private:
    struct Thread {
        std::string name;
        long ticks = 0;
    };
    // Every live thread's name and user plus system ticks, over what `into` holds.
    static void read(std::map<long, Thread>& into) {
        std::error_code error;
        for (const auto& entry : fs::directory_iterator("/proc/self/task", error)) {
            std::ifstream in(entry.path() / "stat");
            std::string text;
            if (!std::getline(in, text)) continue;
            const auto open = text.find('('), close = text.rfind(')');
            if (open == std::string::npos || close == std::string::npos) continue;
            std::istringstream rest(text.substr(close + 2));
            std::string field;
            long utime = 0, stime = 0;
            for (int i = 3; i <= 15 && rest >> field; ++i) {
                if (i == 14) utime = std::atol(field.c_str());
                if (i == 15) stime = std::atol(field.c_str());
            }
            into[std::atol(entry.path().filename().c_str())] = {text.substr(open + 1, close - open - 1), utime + stime};
        }
    }
    std::map<long, Thread> start_, last_;
    std::mutex mutex_;
    std::jthread watch_;
};

double export_seconds(export_::ExportJob job) {
    (void)chain_recorder()->take();
    (void)compositor::headless::take_look_costs();
    auto [tx, rx] = export_::service::make_pipe<export_::service::ExportEvent>(0);
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    auto pause = std::make_shared<std::atomic<bool>>(false);
    // Each export starts with no kept outlines, as the first export of a session does.
    // BENCH_OUTLINE_CACHE_MB=n keeps n MB of them instead, for an A/B in one sitting.
    const char* outline_mb = std::getenv("BENCH_OUTLINE_CACHE_MB");
    compositor::drawing::text::set_outline_cache_budget(outline_mb ? std::size_t{std::strtoul(outline_mb, nullptr, 10)} << 20
                                                                   : compositor::drawing::text::k_outline_cache_default_bytes);
    const auto start = Clock::now();
    const double cpu0 = cpu_seconds(RUSAGE_SELF);
    const auto kernel0 = KernelWork::now(RUSAGE_SELF);
    // BENCH_FILTER_WORKERS=1 filters each frame on the export's one graph, for an A/B in one sitting.
    export_::job::FullExportOptions options;
    if (const char* w = std::getenv("BENCH_FILTER_WORKERS")) options.filter_workers = static_cast<unsigned>(std::atoi(w));
    // BENCH_LOOK_THREADS=0 draws every GPU look on the export's one GL thread (a renderer given by
    // the caller is never shared out), at the 1080p every GPU look row exports.
    if (const char* l = std::getenv("BENCH_LOOK_THREADS"); l && std::string_view(l) == "0")
        options.renderer_factory = [overlay = export_::gpu_thread::overlay_from_job(job)] {
            return export_::gpu_thread::create_gpu_renderer(1920, 1080, {}, *overlay, 0, true);
        };
    Timeline timeline;
    timeline.start = start;
    if (timeline.on) {
        (void)chain_recorder()->take_events();
        options.before_composite = [&timeline](std::int64_t) {
            Timeline::mark(timeline.first_drawn, timeline.last_drawn, timeline.since_start());
        };
        options.encoder_input = [&timeline](const AVFrame&) {
            Timeline::mark(timeline.first_encoded, timeline.last_encoded, timeline.since_start());
        };
    }
    // BENCH_DUMP_YUV=path: the pictures handed to the encoder, as raw 4:2:0 planes, for x264 alone
    // to encode the very same picture.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> dump(nullptr, std::fclose);
    if (const char* path = std::getenv("BENCH_DUMP_YUV")) {
        dump.reset(std::fopen(path, "wb"));
        options.encoder_input = [&dump](const AVFrame& f) {
            for (int p = 0; p < 3; ++p) {
                const int w = p ? f.width / 2 : f.width, h = p ? f.height / 2 : f.height;
                for (int y = 0; y < h; ++y)
                    std::fwrite(f.data[p] + static_cast<std::ptrdiff_t>(y) * f.linesize[p], 1, static_cast<std::size_t>(w),
                                dump.get());
            }
        };
    }
    ThreadCpu threads;
    auto r = export_::job::run_full_export(job, tx, cancel, pause, options);
    threads.print();
    dump.reset();
    const auto returned = Clock::now();
    const double s = std::chrono::duration<double>(returned - start).count();
    if (timeline.on) timeline.print(chain_recorder()->take_events(), returned);
    last_export_cpu = cpu_seconds(RUSAGE_SELF) - cpu0;
    std::printf("  export %.2f s, cpu %.2f s (user+sys)\n", s, last_export_cpu);
    KernelWork::now(RUSAGE_SELF).print_since(kernel0);
    if (!r) {
        std::fprintf(stderr, "export failed: %s\n", r.error().display().c_str());
        return -1;
    }
    tx.reset();
    while (auto e = rx.try_recv())
        if (auto* d = e->get_if<export_::service::ExportEvent::Diagnostics>(); d && d->stats) print_stages(*d->stats);
    if (const auto o = compositor::drawing::text::outline_cache_stats(); o.hits + o.misses > 0)
        std::printf(
            "  text outlines: %llu laid from kept masks, %llu stroked (hit rate %.1f %%), %llu masks made, %llu dropped, %zu KB "
            "kept\n",
            static_cast<unsigned long long>(o.hits), static_cast<unsigned long long>(o.misses),
            100.0 * static_cast<double>(o.hits) / static_cast<double>(o.hits + o.misses),
            static_cast<unsigned long long>(o.built), static_cast<unsigned long long>(o.evicted), o.bytes >> 10);
    print_look_costs(compositor::headless::take_look_costs());
    const fs::path done = fs::path(job.output_path).replace_extension(".done.mp4");
    fs::rename(job.output_path, done);
    last_built = {chain_recorder()->take(), video_size(done)};
    std::printf("  ours: %ux%u, filter chain \"%s\"\n", last_built.size.first, last_built.size.second, last_built.chain.c_str());
    return s;
}

// One pair: ffmpeg and ours back to back, ffmpeg first when `ffmpeg_first`. Seconds of each; a
// negative value when one failed.
std::pair<double, double> timed_pair(bool ffmpeg_first, const std::vector<std::string>& ffmpeg, const export_::ExportJob& ours) {
    const auto run_ffmpeg = [&] {
        const auto s = Clock::now();
        return run(ffmpeg) ? std::chrono::duration<double>(Clock::now() - s).count() : -1.0;
    };
    double f = 0, o = 0;
    if (ffmpeg_first) {
        f = run_ffmpeg();
        o = f < 0 ? -1 : export_seconds(ours);
    } else {
        o = export_seconds(ours);
        f = o < 0 ? -1 : run_ffmpeg();
    }
    return {f, o};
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
        // The two lens streams, each a raw picture looped for the clip's length.
        std::vector<std::string> args{"ffmpeg", "-v", "error", "-y"};
        for (const char* lens : {"lens_0.rgb", "lens_1.rgb"})
            args.insert(args.end(), {"-stream_loop", loops, "-f", "rawvideo", "-pix_fmt", "rgb24", "-s", size, "-r", "30", "-i",
                                     (dir / lens).string()});
        args.insert(args.end(), {"-map", "0", "-map", "1", "-c:v", "libx264", "-preset", "ultrafast", "-threads", "4", "-pix_fmt",
                                 "yuv420p", recording.string()});
        if (!run(args)) return 1;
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

// Runs a program and returns its peak resident set in KiB, or -1. Measured by time(1), whose
// own small process starts it: a child spawned from this large process would inherit its peak.
long child_peak_kib(const std::vector<std::string>& argv, const fs::path& dir) {
    const fs::path report = dir / "peak.txt";
    std::vector<std::string> timed{"/usr/bin/time", "-f", "%M", "-o", report.string()};
    timed.insert(timed.end(), argv.begin(), argv.end());
    std::vector<char*> args;
    for (const auto& a : timed) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    std::ifstream in(report);
    long kib = -1;
    in >> kib;
    return kib;
}

// The settings line x264 writes into the stream it encodes ("cabac=1 ref=3 ..."); empty when the
// file's first megabyte holds none.
std::string x264_options(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string head(1 << 20, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    const auto at = head.find("x264 - core");
    const auto options = at == std::string::npos ? at : head.find("options: ", at);
    if (options == std::string::npos) return {};
    const auto begin = options + 9;
    return head.substr(begin, head.find('\0', begin) - begin);
}

double fps_of(double frames, double seconds) { return frames / seconds; }

// The median of the values (the mean of the middle two for an even count); 0 for none.
double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// "median 0.93 (0.88-0.97 over 3 pairs)" for the per-pair ratios.
std::string pair_summary(const std::vector<double>& ratios) {
    if (ratios.empty()) return "-";
    const auto [lo, hi] = std::minmax_element(ratios.begin(), ratios.end());
    return fmt::format("{:.2f} ({:.2f}-{:.2f} over {} pairs)", median(ratios), *lo, *hi, ratios.size());
}

using bench::load_average;

constexpr const char* kUsage =
    "usage: bench_export rounds [work folder] [cases]\n"
    "  rounds       pairs to run (ffmpeg then ours, back to back), at least 1\n"
    "  work folder  where the generated clips and outputs go (default: the temporary folder)\n"
    "  cases        letters of the rows: b empty layout, c Cycling Default, i Motorsport Default,\n"
    "               j every graph and map, g GPU looks, d flip, e 4K to 1080p, f rotated 90,\n"
    "               k Cycling Default flipped, l graphs from 4K, h 360, m peak memory,\n"
    "               n Cycling Default against ffmpeg overlaying our rendered overlay,\n"
    "               o No Telemetry, p the eight built-in presets, u the editor's own export,\n"
    "               q Cycling Default with its Animation shown;\n"
    "               \"360\" for (h) only, \"memory\" for (m) only, \"g-gauge\" / \"g-speedometer\" for (g)\n"
    "               with one of its looks (default: bcgijnopqudefklhm)\n"
    "  bench_export 1 folder c one (or b, i, j, o, q, g, or \"p:<preset name>\" one) exports that case once, nothing else,\n"
    "  leaving ours.done.mp4 in the folder (with BENCH_PRORES=1 set, a ProRes 422 file at the Standard profile)\n"
    "  BENCH_OUTLINE_CACHE_MB=n keeps n MB of stroked text outlines in each export (default 16)\n";

}  // namespace

int main(int argc, char** argv) {
    // As the editor does, so the memory row measures what a user's export holds and its GL
    // contexts are made as the editor makes them.
    tune_allocator_for_frames();
    gpu::prepare_rasterizer_threads();
    // The animation rows play their documents as the editor does.
    compositor::lottie::register_lottie_player();
    if (argc < 2 || std::atoi(argv[1]) < 1) {
        std::fputs(kUsage, argc < 2 ? stdout : stderr);
        return argc < 2 ? 0 : 2;
    }
    const int rounds = std::atoi(argv[1]);
    const fs::path dir = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path() / "cv_bench_export";
    const std::string cases = argc > 3 ? std::string(argv[3]) : "bcgijnopqudefklhm";
    // A child of the memory row: one export of the named case, nothing else.
    const bool one = argc > 4 && std::string(argv[4]) == "one";
    fs::create_directories(dir);
    if (cases == "360") return bench_360(dir, rounds);
    // "g-gauge" / "g-speedometer": (g) with only one of its two looks.
    const std::string& only = cases;
    const auto wanted = [&](char c) {
        if (cases == "memory") return c == 'm';
        if (only.starts_with("g-")) return c == 'g';
        return cases.find(c) != std::string::npos;
    };
    setenv("KELVO_ASSETS_DIR", KELVO_BENCH_ASSET_ROOT, 0);
    const fs::path clip = dir / "clip_1080p30_20s.mp4";
    const fs::path gpx = dir / "ride.gpx";
    // The clip's sound is stereo, as a camera records it; one made before with a mono tone is made
    // again, with the turned copy of it.
    if (fs::exists(clip)) {
        const auto channels = platform::run_process({"ffprobe", "-v", "error", "-select_streams", "a:0", "-show_entries",
                                                     "stream=channels", "-of", "csv=p=0", clip.string()});
        if (channels && channels->stdout_text.rfind("2", 0) != 0) {
            fs::remove(clip);
            fs::remove(dir / "clip_1080p30_20s_rot90.mp4");
        }
    }
    if (!fs::exists(clip)) {
        std::puts("generating the clip ...");
        if (!run({"ffmpeg",    "-v",
                  "error",     "-y",
                  "-f",        "lavfi",
                  "-i",        fmt::format("testsrc2=size=1920x1080:rate={}", kFps),
                  "-f",        "lavfi",
                  "-i",        "sine=frequency=440:sample_rate=48000",
                  "-t",        std::to_string(kSeconds),
                  "-c:v",      "libx264",
                  "-preset",   "veryfast",
                  "-pix_fmt",  "yuv420p",
                  "-c:a",      "aac",
                  "-ac",       "2",
                  "-shortest", clip.string()}))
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
    // BENCH_PRORES=1: the case exported once writes a ProRes 422 file at the Standard profile.
    if (one && std::getenv("BENCH_PRORES")) {
        base.format = export_::ExportFormat::MovProRes;
        base.quality_tier = 1;
        base.output_path = dir / "ours.mov";
    }
    if (!one) {
        std::string ff_text;
        for (std::size_t i = 7; i < ff.size() - 1; ++i) ff_text += ff[i] + " ";
        std::printf("ffmpeg settings: %s\n", ff_text.c_str());
    }

    export_::ExportJob empty = base;
    empty.tracks.add_track(telemetry::TelemetryTrackEntry::create(
        *track, telemetry::ProjectTelemetryTrackSource{telemetry::ProjectTelemetryTrackSource::File{}}));
    // The graph and map series, as the export start takes them from the editor's canvas.
    empty.total_distance_m = track->total_distance_m;
    auto& series = empty.overlay_drawing.series;
    if (auto route = compositor::overlay::profiles::RouteProfile::build(track->points, track->gaps))
        series.route = std::make_shared<const compositor::overlay::profiles::RouteProfile>(*route);
    if (auto e = track->elevation_sparkline()) series.elevation = std::make_shared<const telemetry::ElevationSparkline>(*e);
    if (auto p = track->power_sparkline(250)) series.power = std::make_shared<const telemetry::PowerSparkline>(*p);
    if (auto h = track->heart_rate_sparkline(190)) series.heart_rate = std::make_shared<const telemetry::HeartRateSparkline>(*h);
    if (auto v = track->speed_sparkline()) series.speed = std::make_shared<const telemetry::SpeedSparkline>(*v);
    export_::ExportJob cycling = empty;
    cycling.overlay_elements = compositor::layout::overlay_layout::cycling_default_layout().elements;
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

    // The Cycling Default with its Animation shown where it stands, playing a bar sliding over a ground.
    export_::ExportJob animated = cycling;
    {
        for (auto& e : animated.overlay_elements)
            if (e.overlay_type == compositor::layout::OverlayType::Lottie) {
                e.visible = true;
                e.lottie_config = compositor::layout::LottieConfig{"slide", project::LottiePlaybackMode::Loop, 1.0f, 0.0};
            }
        animated.animation_sources = {
            {"slide", std::make_shared<const std::string>(corvanta::testing::kSlidingBarAnimation), 1024, 1024}};
    }

    export_::ExportJob motorsport = empty;
    motorsport.overlay_elements = compositor::layout::overlay_layout::motorsport_default_layout().elements;

    // Every graph and map that needs no map tiles, where the graphs bench draws them.
    export_::ExportJob graphs = empty;
    {
        using compositor::layout::OverlayElement;
        using compositor::layout::OverlayType;
        auto add = [&](OverlayType kind, float x, float y, float w) {
            auto e = OverlayElement::create(kind);
            e.position = {x, y};
            e.size.width = w;
            graphs.overlay_elements.push_back(e);
        };
        add(OverlayType::ElevationGraph, 0.02f, 0.75f, 0.45f);
        add(OverlayType::PowerGraph, 0.5f, 0.75f, 0.45f);
        add(OverlayType::HeartRateGraph, 0.02f, 0.5f, 0.3f);
        add(OverlayType::SpeedGraph, 0.35f, 0.5f, 0.3f);
        add(OverlayType::MiniMap, 0.02f, 0.02f, 0.15f);
        add(OverlayType::TrackMap, 0.2f, 0.02f, 0.15f);
        add(OverlayType::Compass, 0.4f, 0.02f, 0.1f);
    }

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

    // The other layouts the program ships, over the ride and segment window of (c): the No
    // Telemetry default, and each built-in preset as applying it to the Cycling Default leaves the
    // project (its elements merged in by kind, its styles over the project's).
    export_::ExportJob no_telemetry = cycling;
    no_telemetry.overlay_elements = compositor::layout::overlay_layout::no_telemetry_default_layout().elements;
    std::vector<std::pair<std::string, export_::ExportJob>> presets;
    for (const auto& preset : wanted('p') ? compositor::layout::preset::builtin::builtin_layout_presets()
                                          : std::vector<compositor::layout::LayoutPreset>{}) {
        auto layout = compositor::layout::overlay_layout::cycling_default_layout();
        compositor::layout::overlay_layout::merge_preset_into_layout(layout, preset.layout);
        export_::ExportJob job = cycling;
        job.overlay_elements = layout.elements;
        if (preset.styles) compositor::overlay::apply_styles(job.overlay_drawing.styles, *preset.styles);
        presets.emplace_back(fmt::format("(p) export, preset \"{}\"", preset.name), std::move(job));
    }

    // "p:<name>": that built-in preset's export alone.
    if (one && cases.starts_with("p:")) {
        for (const auto& [name, job] : presets)
            if (name == fmt::format("(p) export, preset \"{}\"", cases.substr(2))) return export_seconds(job) < 0 ? 1 : 0;
        std::fprintf(stderr, "no preset \"%s\"\n", cases.substr(2).c_str());
        return 2;
    }
    if (one)
        return export_seconds(cases == "b"             ? empty
                              : cases == "j"           ? graphs
                              : cases == "i"           ? motorsport
                              : cases == "o"           ? no_telemetry
                              : cases == "q"           ? animated
                              : cases.starts_with("g") ? gpu_looks
                                                       : cycling) < 0
                   ? 1
                   : 0;

    const double frames = kSeconds * kFps;
    struct Row {
        char id;
        const char* name;
        const export_::ExportJob* job;
        double seconds = 0, ffmpeg_seconds = 0;
        std::vector<double> pair_ratios{};  // ffmpeg's time over ours, in each round's pair
        std::vector<double> cpu_ratios{};   // our CPU seconds over ffmpeg's, in each pair
        Built built{};
    };
    std::vector<Row> rows;
    for (const Row& r :
         {Row{'b', "(b) export, empty layout", &empty}, Row{'c', "(c) export, Cycling Default", &cycling},
          Row{'i', "(i) export, Motorsport Default", &motorsport}, Row{'j', "(j) export, every graph and map", &graphs},
          Row{'g', "(g) export, Cycling Default + voxel-luxe speedometer + angular side gauge", &gpu_looks},
          Row{'o', "(o) export, No Telemetry", &no_telemetry},
          Row{'q', "(q) export, Cycling Default with its Animation shown", &animated}})
        if (wanted(r.id)) rows.push_back(r);
    if (wanted('p'))
        for (const auto& [name, job] : presets) rows.push_back(Row{'p', name.c_str(), &job});
    if (!rows.empty()) {
        // Each row's round is a pair of ffmpeg's plain transcode (a) and ours, back to back.
        for (int r = 0; r < rounds; ++r) {
            for (auto& row : rows) {
                const auto [f, o] = timed_pair(r % 2 == 0, ff, *row.job);
                if (f < 0 || o < 0) return 1;
                row.ffmpeg_seconds = row.ffmpeg_seconds == 0 ? f : std::min(row.ffmpeg_seconds, f);
                row.seconds = row.seconds == 0 ? o : std::min(row.seconds, o);
                row.pair_ratios.push_back(f / o);
                row.cpu_ratios.push_back(last_export_cpu / last_ffmpeg_cpu);
                row.built = last_built;
                std::printf("round %d (load %s, %s first): ffmpeg %.2f s, %s %.2f s, pair ratio %.2f\n", r + 1,
                            load_average().c_str(), r % 2 == 0 ? "ffmpeg" : "ours", f, row.name, o, f / o);
            }
        }
        std::printf(
            "\n| run | (a) ffmpeg transcode, best fps of its %d | ours, best fps of %d | ratio to (a), median of pairs | our "
            "CPU over ffmpeg's, median of pairs |\n"
            "|---|---|---|---|---|\n",
            rounds, rounds);
        for (const auto& row : rows)
            std::printf("| %s (ours: %ux%u, \"%s\") | %.1f | %.1f | %s | %s |\n", row.name, row.built.size.first,
                        row.built.size.second, row.built.chain.c_str(), fps_of(frames, row.ffmpeg_seconds),
                        fps_of(frames, row.seconds), pair_summary(row.pair_ratios).c_str(), pair_summary(row.cpu_ratios).c_str());
    }

    if (wanted('u')) {
        // The editor's own export as a user makes it (user_path.h), beside the library export of
        // the same clip and layout and ffmpeg's transcode, all three at the x264 settings of the
        // dialog's 1080p choice: the dialog offers 1080p only at tier 1 or above (the other rows'
        // tier 0, preset fast and crf 24, it gives 720p alone).
        export_::ExportJob library = cycling;
        library.segments.clear();  // the editor draws segment cards only while Strava is connected
        library.quality_tier = 1;
        export_::ExportJob at_dialog = base;
        at_dialog.quality_tier = 1;
        const auto ff_dialog = ffmpeg_args(at_dialog, clip, dir / "ffmpeg_dialog.mp4");
        std::string ff_text;
        for (std::size_t i = 7; i < ff_dialog.size() - 1; ++i) ff_text += ff_dialog[i] + " ";
        std::printf("(u) the dialog's \"%s\", hardware acceleration off; ffmpeg settings: %s\n", bench::kUserQuality,
                    ff_text.c_str());
        double best_ff = 1e9, best_library = 1e9, best_user = 1e9;
        // The library's time over the editor's, ffmpeg's over the editor's, and the editor's CPU over
        // the library's (what the machine's load does not stretch).
        std::vector<double> user_ratios, ff_ratios, cpu_ratios;
        for (int r = 0; r < rounds; ++r) {
            double f = -1, l = -1;
            bench::UserExport u;
            const auto run_ff = [&] {
                const auto t = Clock::now();
                f = run(ff_dialog) ? std::chrono::duration<double>(Clock::now() - t).count() : -1.0;
            };
            const auto run_user = [&] {
                u = bench::export_as_a_user(clip, gpx, dir);
                if (u.seconds < 0) return;
                std::printf(
                    "  editor: %.2f s from Export to \"Export Complete\" (the start's pass on the UI thread %.0f ms, the "
                    "export's own %.2f s), cpu %.2f s (the UI thread's %.2f s); layout %s; Estimated Size %s before Export\n",
                    u.seconds, 1e3 * u.start_seconds, u.export_seconds, u.cpu_seconds, u.ui_thread_cpu_seconds, u.layout.c_str(),
                    u.size_measured_before ? "measured" : "not yet measured");
                if (u.stages) print_stages(*u.stages);
            };
            if (r % 2 == 0) {
                run_ff();
                l = export_seconds(library);
                run_user();
            } else {
                run_user();
                l = export_seconds(library);
                run_ff();
            }
            if (u.seconds < 0) {
                std::fprintf(stderr, "the editor's export: %s\n", u.failure.c_str());
                return 1;
            }
            if (f < 0 || l < 0) return 1;
            best_ff = std::min(best_ff, f);
            best_library = std::min(best_library, l);
            best_user = std::min(best_user, u.seconds);
            user_ratios.push_back(l / u.seconds);
            ff_ratios.push_back(f / u.seconds);
            cpu_ratios.push_back(u.cpu_seconds / last_export_cpu);
            std::printf("round %d (load %s, %s first): ffmpeg %.2f s, library %.2f s, editor %.2f s; library / editor %.2f\n",
                        r + 1, load_average().c_str(), r % 2 == 0 ? "ffmpeg" : "the editor", f, l, u.seconds, l / u.seconds);
        }
        // The settings x264 wrote into each file: the editor's job and the library's ask the same.
        const auto ff_options = x264_options(dir / "ffmpeg_dialog.mp4");
        const auto user_options = x264_options(dir / "user_path.done.mp4");
        const auto library_options = x264_options(fs::path(library.output_path).replace_extension(".done.mp4"));
        std::printf("x264's settings as written: the editor's file and the library's %s, ffmpeg's %s\n",
                    user_options == library_options ? "the same" : "differ", ff_options == user_options ? "the same" : "differs");
        if (user_options != library_options || ff_options != user_options)
            std::printf("  editor: %s\n  library: %s\n  ffmpeg: %s\n", user_options.c_str(), library_options.c_str(),
                        ff_options.c_str());
        const double agreement = median(user_ratios);
        std::printf(
            "\n| (u) Cycling Default at the dialog's \"%s\" | ffmpeg best fps of %d | library best fps | editor best fps "
            "(File > Export Video... to \"Export Complete\") | library / editor, median of rounds | agree within 10 %% | "
            "ffmpeg / editor | editor's CPU / library's |\n|---|---|---|---|---|---|---|---|\n"
            "| 20 s 1080p30 | %.1f | %.1f | %.1f | %s | %s | %s | %s |\n",
            bench::kUserQuality, rounds, frames / best_ff, frames / best_library, frames / best_user,
            pair_summary(user_ratios).c_str(), agreement >= 1 / 1.1 && agreement <= 1 / 0.9 ? "yes" : "no",
            pair_summary(ff_ratios).c_str(), pair_summary(cpu_ratios).c_str());
    }

    if (wanted('n')) {
        // The layout's overlay alone, once, as a user's overlay-only export makes it.
        export_::ExportJob overlay = cycling;
        overlay.overlay_only = true;
        overlay.format = export_::ExportFormat::OverlayOnlyProRes4444;
        overlay.overlay_fps = kFps;
        overlay.output_path = dir / "overlay_cycling.mov";
        const fs::path rendered = fs::path(overlay.output_path).replace_extension(".done.mp4");
        std::puts("rendering the Cycling Default overlay (ProRes 4444) ...");
        if (export_seconds(overlay) < 0) return 1;
        const auto args = ffmpeg_overlay_args(base, clip, rendered, dir / "ffmpeg_overlaid.mp4");
        // The picture our export makes, once: x264 alone on it is the encoder's floor.
        export_::ExportJob picture = cycling;
        picture.output_path = dir / "cycling_picture.mp4";
        std::puts("exporting the Cycling Default picture once ...");
        if (export_seconds(picture) < 0) return 1;
        const auto reencode =
            ffmpeg_args(base, fs::path(picture.output_path).replace_extension(".done.mp4"), dir / "ffmpeg_reencoded.mp4");
        double t_ff = 1e9, t_ours = 1e9, t_x264 = 1e9;
        std::vector<double> ratios, x264_ratios, x264_cpu_ratios;
        for (int r = 0; r < rounds; ++r) {
            const auto [f, o] = timed_pair(r % 2 == 0, args, cycling);
            if (f < 0 || o < 0) return 1;
            t_ff = std::min(t_ff, f);
            t_ours = std::min(t_ours, o);
            ratios.push_back(f / o);
            std::printf(
                "round %d (load %s, %s first): ffmpeg overlay + x264 %.2f s, (c) Cycling Default %.2f s, pair ratio %.2f\n",
                r + 1, load_average().c_str(), r % 2 == 0 ? "ffmpeg" : "ours", f, o, f / o);
            const auto [x, o2] = timed_pair(r % 2 != 0, reencode, cycling);
            if (x < 0 || o2 < 0) return 1;
            t_x264 = std::min(t_x264, x);
            t_ours = std::min(t_ours, o2);
            x264_ratios.push_back(x / o2);
            x264_cpu_ratios.push_back(last_export_cpu / last_ffmpeg_cpu);
            std::printf(
                "round %d (load %s, %s first): ffmpeg x264 on our picture %.2f s, (c) Cycling Default %.2f s, pair ratio "
                "%.2f\n",
                r + 1, load_average().c_str(), r % 2 != 0 ? "ffmpeg" : "ours", x, o2, x / o2);
        }
        std::printf(
            "\n| (n) the same overlaid picture | ffmpeg best fps of %d | export best fps | ratio, median of pairs |\n"
            "|---|---|---|---|\n| Cycling Default (ffmpeg: overlay of our ProRes 4444 render) | %.1f | %.1f | %s |\n"
            "| Cycling Default (ffmpeg: x264 alone on our export's picture, decoded; goal 0.95) | %.1f | %.1f | %s |\n"
            "| our CPU over x264 alone's on our picture, median of pairs | | | %s |\n",
            rounds, frames / t_ff, frames / t_ours, pair_summary(ratios).c_str(), frames / t_x264, frames / t_ours,
            pair_summary(x264_ratios).c_str(), pair_summary(x264_cpu_ratios).c_str());
    }

    // Transform cases.
    const fs::path uhd = dir / "clip_2160p30_10s.mp4";
    const bool any_transform = wanted('d') || wanted('e') || wanted('f') || wanted('k') || wanted('l');
    if (any_transform && !fs::exists(uhd)) {
        std::puts("generating the 4K clip ...");
        if (!run({"ffmpeg",  "-v",       "error",     "-y",
                  "-f",      "lavfi",    "-i",        fmt::format("testsrc2=size=3840x2160:rate={}", kFps),
                  "-f",      "lavfi",    "-i",        "sine=frequency=440:sample_rate=48000",
                  "-t",      "10",       "-c:v",      "libx264",
                  "-preset", "veryfast", "-pix_fmt",  "yuv420p",
                  "-c:a",    "aac",      "-shortest", uhd.string()}))
            return 1;
    }
    const fs::path turned = dir / "clip_1080p30_20s_rot90.mp4";
    if (any_transform && !fs::exists(turned) &&
        !run({"ffmpeg", "-v", "error", "-y", "-i", clip.string(), "-c", "copy", "-metadata:s:v:0", "rotate=90", turned.string()}))
        return 1;
    struct Transform {
        char id;
        TransformCase c;
        const export_::ExportJob* layout;
    };
    const Transform transforms[] = {
        {'d', {"(d) horizontal flip", clip, 1920, 1080, 0, true, kSeconds}, &empty},
        {'e', {"(e) 4K to 1080p", uhd, 3840, 2160, 0, false, 10}, &empty},
        {'f', {"(f) rotated 90 degrees", turned, 1920, 1080, 90, false, kSeconds}, &empty},
        {'k', {"(k) Cycling Default, horizontal flip", clip, 1920, 1080, 0, true, kSeconds}, &cycling},
        {'l', {"(l) every graph and map, 4K to 1080p", uhd, 3840, 2160, 0, false, 10}, &graphs},
    };
    std::string transform_table = fmt::format(
        "\n| transform | ffmpeg best fps of {} | export best fps | ratio, median of pairs |\n|---|---|---|---|\n", rounds);
    for (const auto& [id, c, layout] : transforms) {
        if (!wanted(id)) continue;
        export_::ExportJob job = *layout;
        job.clips[0].source_path = c.clip;
        job.clips[0].source_end = c.seconds;
        job.clips[0].flip_horizontal = c.flip_horizontal;
        // A first export tells the output our export makes of this source; ffmpeg makes the same,
        // with the plain filters of the transform.
        std::printf("%s: a first export for its output size ...\n", c.name);
        if (export_seconds(job) < 0) return 1;
        const Built built = last_built;
        const auto [w, h] = built.size;
        const std::string scale = fmt::format("scale={}:{}", w, h);
        const std::string plain = c.flip_horizontal ? "hflip," + scale : c.rotation == 90 ? "transpose=1," + scale : scale;
        const auto args = ffmpeg_args(job, c.clip, dir / "ffmpeg_transform.mp4", w, h, plain);
        // Rounds of pairs: the best of each side and the pairs' ratios. `beside` names what else
        // holds the machine, printed with each round.
        struct Pairs {
            double ff = 1e9, ours = 1e9;
            std::vector<double> ratios;
        };
        const auto pairs = [&](const std::string& beside) -> std::optional<Pairs> {
            Pairs p;
            for (int r = 0; r < rounds; ++r) {
                const auto [f, o] = timed_pair(r % 2 == 0, args, job);
                if (f < 0 || o < 0) return std::nullopt;
                p.ff = std::min(p.ff, f);
                p.ours = std::min(p.ours, o);
                p.ratios.push_back(f / o);
                std::printf("round %d%s (load %s, %s first): ffmpeg %.2f s, %s %.2f s, pair ratio %.2f\n", r + 1, beside.c_str(),
                            load_average().c_str(), r % 2 == 0 ? "ffmpeg" : "ours", f, c.name, o, f / o);
            }
            return p;
        };
        const auto quiet = pairs("");
        if (!quiet) return 1;
        if (const auto ff_size = video_size(dir / "ffmpeg_transform.mp4"); ff_size != built.size)
            std::printf("  ffmpeg wrote %ux%u, not the export's %ux%u\n", ff_size.first, ff_size.second, w, h);
        const double n = c.seconds * kFps;
        transform_table += fmt::format("| {} ({}x{}; ours: \"{}\"; ffmpeg: \"{}\") | {:.1f} | {:.1f} | {} |\n", c.name, w, h,
                                       built.chain, plain, n / quiet->ff, n / quiet->ours, pair_summary(quiet->ratios));
        // The same pairs beside another process holding half the cores, as a user's machine is.
        if (id == 'e' || id == 'f') {
            const corvanta::bench::BusyCores busy;
            const auto loaded = pairs(fmt::format(", {} cores busy", busy.count()));
            if (!loaded) return 1;
            transform_table += fmt::format("| {}, {} cores busy beside it | {:.1f} | {:.1f} | {} |\n", c.name, busy.count(),
                                           n / loaded->ff, n / loaded->ours, pair_summary(loaded->ratios));
        }
    }
    if (any_transform) std::fputs(transform_table.c_str(), stdout);
    if (wanted('h'))
        if (int rc = bench_360(dir, rounds); rc != 0) return rc;
    if (wanted('m')) {
        // Each in a process of its own, so neither sees the other's allocations.
        long best_ff = LONG_MAX, best_ours = LONG_MAX;
        const std::string self = fs::read_symlink("/proc/self/exe").string();
        for (int r = 0; r < rounds; ++r) {
            const long f = child_peak_kib(ff, dir);
            const long o = child_peak_kib({self, "1", dir.string(), "c", "one"}, dir);
            if (f < 0 || o < 0) {
                std::fprintf(stderr, "memory row: a child failed\n");
                return 1;
            }
            best_ff = std::min(best_ff, f);
            best_ours = std::min(best_ours, o);
        }
        std::printf("\n| (m) peak resident set, 1080p (lowest of %d) | MiB | ratio |\n|---|---|---|\n", rounds);
        std::printf("| ffmpeg transcode | %.0f | 1.00 |\n| export, Cycling Default | %.0f | %.2f |\n", best_ff / 1024.0,
                    best_ours / 1024.0, static_cast<double>(best_ours) / static_cast<double>(best_ff));
    }
    return 0;
}
