// The whole editor in its window (run under Xvfb: `xvfb-run -a bench_preview_playback`), with the
// real preview player on a generated 1080p30 clip, a ride and the overlays the import sets up, no
// tour: what the process costs over 10 s, read from /proc/self/stat, how many frames the window
// presents, how many messages woke it, and how many distinct video pictures those presents showed
// (a present that repeats the last picture, as one for a pointer move does, is not a video frame).
// At rest (paused, pointer still) with or without a ride it should wake 0 times a second and cost
// under 1 % of a core; playing it should show every frame of the clip on at most two cores. The 360
// cases open a dual-fisheye recording (two 960 px lenses side by side, the camera's records in its
// trailer) and stitch its view in the preview: paused it should cost what a paused ordinary clip
// costs. The scrub case drags the playhead as the timeline does (a scrub message every 66 ms for a
// second, then the pointer stops) over a clip whose pictures carry their frame numbers, with the
// ride and its overlays: how long after the pointer stops the window presents the frame under the
// playhead. Beside the rates, the CPU time per distinct picture shown, which the machine's other
// load changes less than the rates. Each case runs three times: min, median and max, with the
// machine's load.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/player/player_disposal.h"
#include "app/state/app_shell_state.h"
#include "app/state/camera_edit_state.h"
#include "app/state/defaults.h"
#include "app/state/editor_view_state.h"
#include "app/state/playback_session.h"
#include "app_editor/editor_fixtures.h"
#include "bench/machine_load.h"
#include "common/coded_clip.h"
#include "common/editor_window.h"
#include "common/insv_trailer_writer.h"
#include "compositor/renders/canvas_registration.h"
#include "gpu/present_hook.h"
#include "telemetry/importers/export.h"
#include "telemetry/track.h"
#include "video/clips.h"
#include "video/mpv/primitive.h"

namespace {

using namespace corvanta;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// User and system time of the whole process (every thread), in seconds.
double process_cpu_seconds() {
    std::ifstream in("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string skip;
    for (int i = 3; i < 14; ++i) fields >> skip;  // state ... cmajflt
    unsigned long long user = 0, system = 0;
    fields >> user >> system;
    return static_cast<double>(user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// What the window plays: the flat clip, one whose pictures carry their frame numbers, or a
// dual-fisheye recording held still or turning.
enum class Source : std::uint8_t { Flat, Coded, Fisheyes, TurningFisheyes };

// What the window does while it is measured.
enum class Doing : std::uint8_t { Rests, Plays, Scrubs };

std::string coded_clip() {
    const auto path = test::scratch_dir() / "coded_1080p_20s.mp4";
    if (!std::filesystem::exists(path) && !testing::write_coded_clip(path, 1920, 1080, 20)) return {};
    return path.string();
}

// A 20 s dual-fisheye recording at 30 fps as the camera writes it: one 960 x 960 stream per lens
// (the player puts them side by side) and two ideal 960 px lenses in its trailer. A turning one's
// gyro turns it a tenth of a turn a second, so that every frame has its own pose and view.
std::string recording_360(bool turning) {
    namespace tw = test::insv_trailer;
    const auto out = test::scratch_dir() / (turning ? "VID_20240601_101600_00_002.insv" : "VID_20240601_101500_00_001.insv");
    if (std::filesystem::exists(out)) return out.string();
    if (!test::run_ffmpeg({"-f",       "lavfi",   "-i",        "testsrc2=size=960x960:rate=30:duration=20",
                           "-f",       "lavfi",   "-i",        "mandelbrot=size=960x960:rate=30,trim=duration=20",
                           "-map",     "0:v",     "-map",      "1:v",
                           "-c:v",     "libx264", "-preset",   "ultrafast",
                           "-pix_fmt", "yuv420p", "-g",        "30",
                           "-f",       "mp4",     out.string()}))
        return {};
    constexpr double L = 960;
    std::string lenses = "2";
    for (int lens = 0; lens < 2; ++lens) {
        const double group[19] = {1.0,   0.44 * L, 0.44 * L, lens == 0 ? L / 2 : 1.5 * L, L / 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                  2 * L, 0,        0};
        for (double v : group) lenses += fmt::format(",{}", v);
    }
    std::vector<tw::Motion> motion;
    const double turn = turning ? 0.2 * 3.141592653589793 : 0.0;  // rad/s
    for (std::uint64_t ms = 0; ms < 20000; ms += 5) motion.push_back({ms, {0, 0, 1}, {0, 0, turn}});
    tw::append(out,
               tw::trailer({tw::metadata(fmt::format(R"({{"offset_v3":[{}],"window_crop_info":{{"dst_width":1920}}}})", lenses)),
                            tw::inertial(motion)}));
    return out.string();
}

// Each process keeps its own settings, so that no saved tour state or recent list leaks in.
void private_home() {
    static const bool done = [] {
        const auto home = test::scratch_dir() / "editor_home";
        std::filesystem::create_directories(home);
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        ::setenv("XDG_STATE_HOME", (home / "state").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        return true;
    }();
    (void)done;
}

struct WindowFigures {
    double cpu_seconds = 0, wall_seconds = 0;
    std::uint64_t presents = 0, video_frames = 0, cpu_stitches = 0, wakes = 0;
    std::vector<double> scrub_latencies_ms;  // pointer stopped -> the frame under the playhead presented
    std::vector<std::string> woke_for;       // at rest: what each wake in the measure was for
    bool measured = false;
};

struct Case {
    Doing doing = Doing::Rests;
    bool overlays = true;
    bool ride = true;
    Source source = Source::Flat;
    bool gpu_look = false;  // the readouts in the apex look, drawn on the GPU
};

constexpr double kClipFps = 30;
constexpr int kScrubMoves = 15;
constexpr auto kScrubStep = std::chrono::milliseconds(66);
constexpr auto kScrubEvery = std::chrono::milliseconds(2000);  // a drag, then the picture settles

// The drag of scrub `n`: from and to frames of the coded clip, the targets on frame middles.
std::pair<int, int> scrub_frames(int n) { return {40 + (n * 97) % 400, 60 + (n * 211) % 480}; }

// Opens the editor, imports the clip and (unless told not to) the ride, starts playback or
// scrubbing as the case asks, lets it settle for `settle`, then measures for `span` and closes the
// window. Without `overlays` the layout is emptied once the ride set it up (what the video alone
// costs).
Status run_editor(const Case& c, std::chrono::milliseconds settle, std::chrono::milliseconds span, WindowFigures& out) {
    const Source source = c.source;
    const bool play = c.doing == Doing::Plays, overlays = c.overlays;
    const bool dual_fisheye = source == Source::Fisheyes || source == Source::TurningFisheyes;
    private_home();
    static const std::string flat = test::generated_clip(1920, 1080, 40).string();
    const std::string clip = dual_fisheye              ? recording_360(source == Source::TurningFisheyes)
                             : source == Source::Coded ? coded_clip()
                                                       : flat;
    static const std::string gpx =
        app::editor_testing::make_gpx(test::scratch_dir() / "ride_120s.gpx", 120, {.winding = true}).string();
    if (clip.empty()) return fail("ffmpeg could not make the clip");
    if (gpx.empty()) return fail("the ride could not be written");
    compositor::renders::register_readout_renders();
    auto application = testing::editor_application();
    application.boot = [c, play, settle, span, clip] {
        auto state = app::state::defaults::build_initial_state(false);
        state.shell.show_legal_dialog = false;
        state.editor.tour_manager.mark_completed("editor");
        std::vector<app::Task> steps;
        steps.push_back(app::Task::after(300ms, app::Message{app::Message::VideoFilesSelected{app::PathList{clip}}}));
        if (c.ride) steps.push_back(app::Task::after(1500ms, app::Message{app::Message::TelemetryFileSelected{gpx}}));
        if (play)
            steps.push_back(
                app::Task::after(settle - 1000ms, app::Message{app::Message::Playback{app::PlaybackMessage::TogglePlayback{}}}));
        if (c.doing == Doing::Scrubs)
            // The timeline's drag: one message every 66 ms (its throttle), then the pointer rests.
            for (int n = 0; (n + 1) * kScrubEvery <= span; ++n) {
                const auto [from, to] = scrub_frames(n);
                const auto begin = settle + n * kScrubEvery;
                for (int i = 0; i <= kScrubMoves; ++i) {
                    const double frame = from + (to - from) * static_cast<double>(i) / kScrubMoves;
                    steps.push_back(app::Task::after(
                        std::chrono::duration_cast<std::chrono::milliseconds>(begin + i * kScrubStep),
                        app::Message{
                            app::Message::Timeline{app::TimelineMessage::ScrubTo{(std::round(frame) + 0.5) / kClipFps}}}));
                }
            }
        // A window at rest may hear nothing for the whole span: this opens the measure, and the
        // measure, once begun, sends the one that closes it.
        steps.push_back(app::Task::after(settle, app::Message{app::Message::Noop{}}));
        return std::pair{std::move(state), app::Task::batch(std::move(steps))};
    };
    const auto started = Clock::now();
    struct Window {
        Clock::time_point from, to;
        double cpu0 = 0;
        std::uint64_t presents0 = 0, frames0 = 0, stitches0 = 0, wakes0 = 0;
        bool begun = false;
    };
    auto window = std::make_shared<Window>();
    // Counted at each present, on the window's thread: the picture the preview holds then is the
    // one that present shows.
    struct Shown {
        const app::AppState* state = nullptr;
        const void* last = nullptr;
        std::optional<double> last_position;
        std::uint64_t distinct = 0;
        std::uint64_t cpu_stitches = 0;  // by the preview's pipeline, read at each present
        std::uint64_t updates = 0;       // messages the window woke for
        // The scrub under way: the frame it ends on, when the pointer stopped, whether it showed.
        std::optional<int> scrub_target;
        Clock::time_point scrub_stopped{};
        std::vector<double> latencies_ms;
        std::uint64_t scrub_moves = 0;
        bool coded = false;
    };
    auto shown = std::make_shared<Shown>();
    shown->coded = source == Source::Coded;
    gpu::set_before_present([shown](int, int) {
        if (const auto* pipeline = video::mpv::pipeline_for_current_context()) shown->cpu_stitches = pipeline->cpu_stitches();
        if (!shown->state || !shown->state->playback.current_video_frame) return;
        const auto& frame = *shown->state->playback.current_video_frame;
        if (shown->scrub_target && shown->coded && frame.bgra &&
            testing::read_frame_code(*frame.bgra, frame.width, frame.height) == shown->scrub_target) {
            shown->latencies_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - shown->scrub_stopped).count());
            shown->scrub_target.reset();
        }
        const bool same = frame.position ? frame.position == shown->last_position : frame.bgra.get() == shown->last;
        if (same) return;
        shown->last = frame.bgra.get();
        shown->last_position = frame.position;
        ++shown->distinct;
    });
    window->from = started + settle;
    window->to = window->from + span;
    const bool rests = c.doing == Doing::Rests;
    application.update = [window, shown, overlays, dual_fisheye, rests, gpu_look = c.gpu_look, &out](app::AppState& state, app::Message message) {
        shown->state = &state;
        ++shown->updates;
        if (rests && window->begun && !out.measured) out.woke_for.push_back(app::describe(message));
        // The last move of a drag: the pointer stops there.
        if (const auto* tl = get_if<app::Message::Timeline>(&message))
            if (const auto* to = get_if<app::TimelineMessage::ScrubTo>(&tl->message);
                to && ++shown->scrub_moves % (kScrubMoves + 1) == 0) {
                shown->scrub_target = static_cast<int>(std::floor(to->time * kClipFps));
                shown->scrub_stopped = Clock::now();
            }
        auto task = app::update_dispatch(state, std::move(message));
        state.shell.show_legal_dialog = false;
        if (!overlays && !state.document.overlay.layout.elements.empty()) state.document.overlay.layout.elements.clear();
        if (gpu_look && !window->begun && !state.document.overlay.layout.elements.empty() &&
            state.document.overlay.styles.hr_style != compositor::style::MetricStyle::Apex) {
            auto& styles = state.document.overlay.styles;
            for (auto* style : {&styles.hr_style, &styles.power_style, &styles.cadence_style, &styles.elevation_style,
                                &styles.gradient_style, &styles.clock_style})
                *style = compositor::style::MetricStyle::Apex;
        }
        const auto now = Clock::now();
        // A recording's lenses are lined up once, in the background, after it opens: the measure
        // waits for that to end (it is no cost of showing the picture).
        const bool settled = !dual_fisheye || !state.camera.aligned_recordings.empty();
        if (!window->begun && now >= window->from && settled) {
            window->begun = true;
            const auto length = window->to - window->from;  // the span, however late it begins
            window->from = now;
            window->to = now + length;
            // Sent from here, so that a measure begun late (a recording's lenses lined up after
            // the settling time) still ends after its whole span, the closing message not in it.
            task = app::Task::batch(
                {std::move(task), app::Task::after(std::chrono::duration_cast<std::chrono::milliseconds>(length) + 50ms,
                                                   app::Message{app::Message::Noop{}})});
            window->cpu0 = process_cpu_seconds();
            window->presents0 = gpu::presented_frames();
            window->frames0 = shown->distinct;
            window->stitches0 = shown->cpu_stitches;
            window->wakes0 = shown->updates;
            shown->latencies_ms.clear();
        }
        if (window->begun && !out.measured && now >= window->to) {
            out.cpu_seconds = process_cpu_seconds() - window->cpu0;
            out.wall_seconds = std::chrono::duration<double>(now - window->from).count();
            out.presents = gpu::presented_frames() - window->presents0;
            out.video_frames = shown->distinct - window->frames0;
            out.cpu_stitches = shown->cpu_stitches - window->stitches0;
            out.wakes = shown->updates - window->wakes0 - 1;  // less the one that ends the measure
            if (!out.woke_for.empty()) out.woke_for.pop_back();
            out.scrub_latencies_ms = shown->latencies_ms;
            out.measured = true;
            return app::Task::close_window();
        }
        return task;
    };
    auto settings = testing::editor_window_settings("Untitled \u2014 Corvanta");
    const Status result = ui::run(std::move(application), settings);
    gpu::set_before_present({});
    app::handlers::project::load::join_disposal_threads(std::chrono::seconds(5));
    if (!result) return result;
    if (!out.measured) return fail("the window closed before the measure ended");
    return ok();
}

double median_of(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

void report(benchmark::State& bench, const WindowFigures& f, double load) {
    bench.counters["cpu_percent"] = 100.0 * f.cpu_seconds / f.wall_seconds;
    bench.counters["wakes_per_s"] = static_cast<double>(f.wakes) / f.wall_seconds;
    bench.counters["presents_per_s"] = static_cast<double>(f.presents) / f.wall_seconds;
    bench.counters["video_frames_per_s"] = static_cast<double>(f.video_frames) / f.wall_seconds;
    bench.counters["seconds"] = f.wall_seconds;
    bench.counters["cpu_ms_per_video_frame"] = f.video_frames ? 1000.0 * f.cpu_seconds / double(f.video_frames) : 0.0;
    bench.counters["cpu_stitches_per_s"] = static_cast<double>(f.cpu_stitches) / f.wall_seconds;
    if (!f.scrub_latencies_ms.empty()) {
        bench.counters["scrub_stop_to_frame_ms"] = median_of(f.scrub_latencies_ms);
        bench.counters["scrubs_shown"] = static_cast<double>(f.scrub_latencies_ms.size());
    }
    bench.counters["load"] = load;
}

void run_case(benchmark::State& bench, const Case& c) {
    for (auto _ : bench) {
        WindowFigures f;
        const double load_before = bench::load_one();
        if (auto r = run_editor(c, 8000ms, 10000ms, f); !r) {
            bench.SkipWithError(r.error().message.c_str());
            return;
        }
        bench.SetIterationTime(f.wall_seconds);
        report(bench, f, (load_before + bench::load_one()) / 2);
        for (const auto& what : f.woke_for) std::printf("  at rest, woke for: %s\n", what.c_str());
    }
}

// Three runs of each case, their spread beside the median.
benchmark::internal::Benchmark* three_runs(benchmark::internal::Benchmark* b) {
    return b->Unit(benchmark::kSecond)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(3)
        ->ComputeStatistics("min",
                            [](const std::vector<double>& v) { return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end()); })
        ->ComputeStatistics("max",
                            [](const std::vector<double>& v) { return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end()); });
}

void BM_EditorAtRest(benchmark::State& bench) { run_case(bench, {Doing::Rests}); }
BENCHMARK(BM_EditorAtRest)->Apply([](auto* b) { three_runs(b); });

// A paused clip with no ride loaded.
void BM_EditorAtRestWithoutRide(benchmark::State& bench) { run_case(bench, {Doing::Rests, true, false}); }
BENCHMARK(BM_EditorAtRestWithoutRide)->Apply([](auto* b) { three_runs(b); });

void BM_EditorPlaying1080p30(benchmark::State& bench) { run_case(bench, {Doing::Plays}); }
BENCHMARK(BM_EditorPlaying1080p30)->Apply([](auto* b) { three_runs(b); });

// The same with the readouts in a GPU-drawn look: a preview smaller than its file draws them at
// the file's size and averages them down.
void BM_EditorPlaying1080p30ApexLook(benchmark::State& bench) { run_case(bench, {Doing::Plays, true, true, Source::Flat, true}); }
BENCHMARK(BM_EditorPlaying1080p30ApexLook)->Apply([](auto* b) { three_runs(b); });

void BM_EditorPlaying1080p30WithoutOverlays(benchmark::State& bench) { run_case(bench, {Doing::Plays, false}); }
BENCHMARK(BM_EditorPlaying1080p30WithoutOverlays)->Apply([](auto* b) { three_runs(b); });

// The playhead dragged in the window, the ride's overlays shown.
void BM_EditorScrubWithOverlays(benchmark::State& bench) { run_case(bench, {Doing::Scrubs, true, true, Source::Coded}); }
BENCHMARK(BM_EditorScrubWithOverlays)->Apply([](auto* b) { three_runs(b); });

void BM_Editor360AtRest(benchmark::State& bench) { run_case(bench, {Doing::Rests, true, true, Source::Fisheyes}); }
BENCHMARK(BM_Editor360AtRest)->Apply([](auto* b) { three_runs(b); });

void BM_Editor360AtRestWithoutRide(benchmark::State& bench) { run_case(bench, {Doing::Rests, true, false, Source::Fisheyes}); }
BENCHMARK(BM_Editor360AtRestWithoutRide)->Apply([](auto* b) { three_runs(b); });

void BM_Editor360Playing(benchmark::State& bench) { run_case(bench, {Doing::Plays, true, true, Source::Fisheyes}); }
BENCHMARK(BM_Editor360Playing)->Apply([](auto* b) { three_runs(b); });

// Every frame stitched through a moving view's grid, as a ride's recording is.
void BM_Editor360PlayingTurning(benchmark::State& bench) { run_case(bench, {Doing::Plays, true, true, Source::TurningFisheyes}); }
BENCHMARK(BM_Editor360PlayingTurning)->Apply([](auto* b) { three_runs(b); });

}  // namespace
