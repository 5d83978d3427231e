// The editor's preview player (libmpv, software renderer) on a generated 20 s 1080p30 clip: the
// work of one playback tick from the player's new-frame signal to the picture in the shared
// buffer, and the time from a paused seek to the sought picture. Then the editor's own scrub
// loop on a 1080p clip whose pictures carry their frame numbers: how long after the pointer stops
// the preview shows the frame under the playhead.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <random>
#include <thread>

#include "app/handlers/playback.h"
#include "app/handlers/scrub.h"
#include "app/handlers/video_loading.h"
#include "app/player/mpv_player.h"
#include "app/state/defaults.h"
#include "app/state/playback_session.h"
#include "common/coded_clip.h"
#include "video/clips.h"

namespace {

using namespace corvanta;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

app::VideoPlayer open_player() {
    static const std::string clip = test::generated_clip(1920, 1080, 20).string();
    auto player = app::player::open_preview_player({clip, 0, true, true});
    if (!player) std::abort();
    return std::move(*player);
}

// Polls the player until it announces a new picture; false after a second without one.
bool wait_new_frame(app::VideoPlayer& p) {
    const auto end = Clock::now() + 1s;
    while (Clock::now() < end) {
        for (auto e : p.poll_events())
            if (e == app::PlayerEvent::NewFrame) return true;
        std::this_thread::sleep_for(200us);
    }
    return false;
}

void BM_PlaybackTickToFrame(benchmark::State& state) {
    app::VideoPlayer p = open_player();
    p.set_paused(false);
    std::vector<double> ticks;
    for (auto _ : state) {
        if (!wait_new_frame(p) || p.position() > 19) {
            (void)p.seek(0);
            wait_new_frame(p);
        }
        const auto start = Clock::now();
        auto frame = p.render_frame();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (!frame) state.SkipWithError("render failed");
        benchmark::DoNotOptimize(frame);
        state.SetIterationTime(seconds);
        ticks.push_back(seconds * 1e3);
    }
    p.set_paused(true);
    std::nth_element(ticks.begin(), ticks.begin() + ticks.size() / 2, ticks.end());
    state.counters["median_ms"] = ticks.empty() ? 0.0 : ticks[ticks.size() / 2];
}
BENCHMARK(BM_PlaybackTickToFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(200)->Repetitions(3);

void BM_SeekToNewFrame(benchmark::State& state) {
    app::VideoPlayer p = open_player();
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> at(0.5, 19.0);
    (void)p.render_frame();
    for (auto _ : state) {
        const double target = at(rng);
        if (!p.seek(target)) state.SkipWithError("seek failed");
        // The sought picture is the first one that reports a position near the target.
        const auto end = Clock::now() + 2s;
        bool got = false;
        while (!got && Clock::now() < end) {
            auto frame = p.render_frame();
            if (frame && *frame && (**frame)->position && std::fabs(*(**frame)->position - target) < 0.05)
                got = true;
            else
                std::this_thread::sleep_for(200us);
        }
        if (!got) state.SkipWithError("no frame after the seek");
    }
}
BENCHMARK(BM_SeekToNewFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30)->Repetitions(3);

// The editor with the real preview player on a coded 1080p clip, driven as the runtime drives it:
// the player poll every 16 ms and, while the pointer moves, the timeline's scrub messages every
// 66 ms (its throttle).
struct ScrubRig {
    app::AppState state;
    ScrubRig() : state(app::state::defaults::build_initial_state_from(preferences::AppPreferences{}, false)) {
        static const std::string clip = [] {
            const auto path = test::scratch_dir() / "coded_1080p.mp4";
            if (!testing::write_coded_clip(path, 1920, 1080, 10)) std::abort();
            return path.string();
        }();
        state.playback.open_player = [](const app::PlayerOpenRequest& r) { return app::player::open_preview_player(r); };
        (void)app::video_loading::handle_video_files_selected(state, app::PathList{clip});
        if (!state.playback.player) std::abort();
    }
    void tick() {
        (void)app::handlers::playback::platforms::handle_playback_message(state, app::PlaybackMessage::VideoFrameTick{});
    }
    std::optional<int> shown_frame() const {
        const auto& f = state.playback.current_video_frame;
        if (!f || !f->bgra) return std::nullopt;
        return testing::read_frame_code(*f->bgra, f->width, f->height);
    }
};

void BM_ScrubStopToFrameUnderPlayhead(benchmark::State& bench) {
    ScrubRig rig;
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> frame_at(15, 285);
    std::vector<double> latencies;
    double pictures_during_drags = 0;
    for (auto _ : bench) {
        // A drag of about a second across a few seconds of video, ending on a frame's middle.
        const int from = frame_at(rng), to = frame_at(rng);
        const double t0 = (from + 0.5) / 30, t1 = (to + 0.5) / 30;
        const auto start = Clock::now();
        auto next_tick = start;
        constexpr int kMoves = 15;
        for (int i = 0; i <= kMoves; ++i) {
            const auto move_at = start + i * 66ms;
            while (Clock::now() < move_at) {
                if (Clock::now() >= next_tick) {
                    const auto before = rig.state.playback.current_video_frame;
                    rig.tick();
                    if (rig.state.playback.current_video_frame != before) ++pictures_during_drags;
                    next_tick += 16ms;
                }
                std::this_thread::sleep_for(500us);
            }
            app::handlers::timeline_scrub::scrub_to(rig.state, t0 + (t1 - t0) * i / kMoves);
        }
        // The pointer stops here, still pressed.
        const auto stopped = Clock::now();
        bool shown = false;
        while (!shown && Clock::now() - stopped < 2s) {
            if (Clock::now() >= next_tick) {
                rig.tick();
                next_tick += 16ms;
                shown = rig.shown_frame() == to;
            }
            if (!shown) std::this_thread::sleep_for(500us);
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - stopped).count();
        if (!shown) bench.SkipWithError("the frame under the playhead never showed");
        bench.SetIterationTime(seconds);
        latencies.push_back(seconds * 1e3);
        app::handlers::timeline_scrub::end_scrub(rig.state, std::nullopt);
        for (int i = 0; i < 10; ++i) {
            rig.tick();
            std::this_thread::sleep_for(16ms);
        }
    }
    std::sort(latencies.begin(), latencies.end());
    if (!latencies.empty()) {
        bench.counters["median_ms"] = latencies[latencies.size() / 2];
        bench.counters["max_ms"] = latencies.back();
        bench.counters["pictures_per_drag"] = pictures_during_drags / static_cast<double>(latencies.size());
    }
}
BENCHMARK(BM_ScrubStopToFrameUnderPlayhead)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20)->Repetitions(3);

}  // namespace
