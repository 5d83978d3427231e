// The timeline widget on a 1920 x 400 canvas over a two-hour timeline: 60 clips in 3 groups,
// 3 telemetry rows of 1 Hz tracks with drift, 40 segments, 30 overlay bars, 3 animation tracks
// of 10 clips and the expanded camera lane with 20 Shots. Run on one core (taskset -c N).
#include <benchmark/benchmark.h>

#include "ui/timeline/program.h"
#include "ui_timeline/sample_timeline.h"

namespace tw = corvanta::ui::timeline;

namespace {

tw::TimelineCanvas& two_hours() {
    static tw::TimelineCanvas c = [] {
        tw::TimelineCanvas canvas;
        corvanta::sample_timeline::fill(canvas, {.clips = 60,
                                                 .clip_seconds = 120,
                                                 .groups = 3,
                                                 .tracks = 3,
                                                 .segments = 40,
                                                 .bars = 30,
                                                 .animation_tracks = 3,
                                                 .animation_clips = 10,
                                                 .shots = 20});
        canvas.fit_to_width(1920 - tw::content_origin);
        canvas.set_playhead(1800);
        return canvas;
    }();
    return c;
}

// Everything drawn again after a setter cleared the cache.
void BM_FullRedraw(benchmark::State& state) {
    tw::TimelineCanvas& c = two_hours();
    const tw::TimelineInteraction idle;
    for (auto _ : state) {
        c.clear_cache();
        benchmark::DoNotOptimize(tw::ensure_drawn(c, idle, 1920, 400, 1));
    }
}
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMillisecond);

// A playing timeline: the playhead advances a tenth of a pixel per update. The counter gives
// how many full redraws each update costs.
void BM_PlayheadUnderOnePixel(benchmark::State& state) {
    tw::TimelineCanvas& c = two_hours();
    const tw::TimelineInteraction idle;
    tw::ensure_drawn(c, idle, 1920, 400, 1);
    const double step = 0.1 / c.pixels_per_second;
    double t = c.position;
    std::int64_t redraws = 0;
    for (auto _ : state) {
        t += step;
        c.set_playhead(t);
        redraws += tw::ensure_drawn(c, idle, 1920, 400, 1) ? 1 : 0;
    }
    state.counters["redraws_per_update"] = benchmark::Counter(static_cast<double>(redraws), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PlayheadUnderOnePixel);

// One pointer move over the rows: hit tests, hover records and the answer.
void BM_PointerMove(benchmark::State& state) {
    tw::TimelineCanvas& c = two_hours();
    tw::TimelineInteraction in;
    const tw::Viewport vp{0, 0, 1920, 400};
    const auto now = tw::TimelineCanvas::Clock::now();
    float x = 112, y = 30;
    for (auto _ : state) {
        x = x > 1900 ? 112 : x + 7.3f;
        y = y > 390 ? 30 : y + 3.1f;
        benchmark::DoNotOptimize(c.update(in, corvanta::ui::PointerMoved{{x, y}}, vp, now));
    }
}
BENCHMARK(BM_PointerMove)->Unit(benchmark::kMicrosecond);

// A clip drag move: snapping against every clip and segment, then the message.
void BM_ClipDragMove(benchmark::State& state) {
    tw::TimelineCanvas& c = two_hours();
    tw::TimelineInteraction in;
    const tw::Viewport vp{0, 0, 1920, 400};
    const auto now = tw::TimelineCanvas::Clock::now();
    (void)c.update(in, corvanta::ui::PointerPressed{{300, 48}, corvanta::ui::MouseButton::Left}, vp, now);
    float x = 300;
    for (auto _ : state) {
        x = x > 1800 ? 300 : x + 1.7f;
        benchmark::DoNotOptimize(c.update(in, corvanta::ui::PointerMoved{{x, 48}}, vp, now));
    }
    (void)c.update(in, corvanta::ui::PointerReleased{{x, 48}, corvanta::ui::MouseButton::Left}, vp, now);
}
BENCHMARK(BM_ClipDragMove)->Unit(benchmark::kMicrosecond);

}  // namespace
