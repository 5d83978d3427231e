// The editor's preview player (libmpv, software renderer) on a generated 20 s 1080p30 clip: the
// work of one playback tick from the player's new-frame signal to the picture in the shared
// buffer, and the time from a paused seek to the sought picture.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <thread>

#include "app/player/mpv_player.h"
#include "video/clips.h"

namespace {

using namespace corvanta;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

app::VideoPlayer open_player() {
    static const std::string clip = test::generated_clip(1920, 1080, 20).string();
    auto player = app::player::open_mpv_player({clip, 0, true, true});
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
            if (frame && *frame && (**frame)->position && std::fabs(*(**frame)->position - target) < 0.05) got = true;
            else std::this_thread::sleep_for(200us);
        }
        if (!got) state.SkipWithError("no frame after the seek");
    }
}
BENCHMARK(BM_SeekToNewFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30)->Repetitions(3);

}  // namespace
