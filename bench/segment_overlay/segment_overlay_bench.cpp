// The segment progress looks drawing one 1920 x 80 element on an ExportFrame (goal: each under
// 0.5 ms), the three state queries of one entry, and the export tracker's update over 200
// segment windows (goal: under 20 us a frame).
#include <benchmark/benchmark.h>

#include "compositor/drawing/cairo_frame.h"
#include "compositor/segment_overlay/elements.h"
#include "compositor/segment_overlay/theme_presets.h"
#include "export/service/segment_tracker/segment_tracker.h"

namespace {

using namespace corvanta;
namespace so = compositor::segment_overlay;

// Builds one theme and style pairing for the drawing benchmark and the state queries. The single
// entry runs from 0 to 300 s and from 1000 to 3000 in distance, so times and distances passed in
// by callers must stay within those ranges to meet an active segment.
so::state::SegmentOverlayState active_state(so::ThemeType type, so::ProgressStyle style) {
    auto s = so::state::make_state(so::theme_preset(type));
    s.theme.progress.style = style;
    so::state::SegmentOverlayEntry e;
    e.name = "Col du Bench";
    e.start_time = 0;
    e.end_time = 300;
    e.start_distance = 1000;
    e.end_distance = 3000;
    e.distance = 2000;
    e.pr_time_seconds = 310;
    // The ghost is built from the same 310 and 2000 as pr_time_seconds and distance above; change
    // them together, or the ghost and the entry's own figures describe different efforts.
    e.pr_ghost = so::state::PrGhost{"PR", so::ghost::linear_pr_ghost(310, 2000), {}};
    e.has_valid_ghost = true;
    e.phase = so::state::Active{0};
    s.active.push_back(e);
    return s;
}

void BM_ProgressLook(benchmark::State& bench, so::ThemeType type, so::ProgressStyle style) {
    const auto s = active_state(type, style);
    // Created once before the loop, so allocating the surface is not timed. Its size equals the
    // rectangle passed to the draw.
    auto frame = compositor::drawing::ExportFrame::create(1920, 80);
    const compositor::drawing::SegmentDrawStyle look{{1, 0.42f, 0.208f, 1}, {0.65f, 0.45f, 0.95f, 1}, std::nullopt};
    for (auto _ : bench) {
        // 150.0 is the middle of the entry's time window, and 2150.0 is 1150 of its 2000 distance.
        compositor::drawing::draw_segment_progress(*frame, s, {0, 0, 1920, 80}, 150.0, 2150.0, true, 1.0f,
                                                   compositor::drawing::kStateThemeChoice, look);
        // The clear gives the next pass an empty frame. It runs inside the timed loop, so the
        // reported figure is draw plus clear.
        frame->clear();
    }
}
BENCHMARK_CAPTURE(BM_ProgressLook, modern, so::ThemeType::Modern, so::ProgressStyle::Detailed)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ProgressLook, gradient, so::ThemeType::Gradient, so::ProgressStyle::Detailed)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ProgressLook, led, so::ThemeType::LED, so::ProgressStyle::Detailed)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ProgressLook, cyberpunk, so::ThemeType::Cyberpunk, so::ProgressStyle::Detailed)
    ->Unit(benchmark::kMicrosecond);
// Same preset as the modern case with another progress style, so the gap between the two comes
// from the style.
BENCHMARK_CAPTURE(BM_ProgressLook, dual_bar, so::ThemeType::Modern, so::ProgressStyle::DualBar)->Unit(benchmark::kMicrosecond);

void BM_StateQueries(benchmark::State& bench) {
    const auto s = active_state(so::ThemeType::Modern, so::ProgressStyle::Detailed);
    const auto& e = s.active.front();
    double t = 100.0;
    for (auto _ : bench) {
        // The progress from this query feeds delta_vs_pr, so the three queries run in this order.
        // Distance follows time: t = 100 gives 1600 and t = 290 gives 2740, both inside the
        // entry's 1000 to 3000.
        const auto [fade, p] = s.progress(e, t, 1000.0 + t * 6.0);
        benchmark::DoNotOptimize(s.delta_vs_pr(e, t, p));
        benchmark::DoNotOptimize(s.ghost_progress(e, t));
        // About 19,000 small steps before t wraps, so successive passes ask for different times.
        t = t < 290.0 ? t + 0.01 : 100.0;
    }
}
BENCHMARK(BM_StateQueries);

void BM_TrackerUpdate200(benchmark::State& bench) {
    std::vector<export_::ExportSegment> segments;
    for (int i = 0; i < 200; ++i) {
        export_::ExportSegment s;
        s.name = "Segment " + std::to_string(i);
        s.start_time_seconds = i * 30.0;
        // Segment i covers 30i to 30i + 45, so each window shares 15 s with the next and at most
        // two are open together.
        s.end_time_seconds = i * 30.0 + 45.0;  // overlapping windows
        s.distance = 500;
        s.second_best_time = 60;
        s.has_ghost_data = true;
        segments.push_back(std::move(s));
    }
    export_::service::segment_tracker::SegmentTracker tracker(std::move(segments), so::modern_preset());
    double t = 0.0;
    for (auto _ : bench) {
        tracker.update(t);
        t += 1.0 / 30.0;
        // The last window ends at 199 x 30 + 45 = 6015 s, so by 6100 the tracker has passed them
        // all.
        if (t > 6100.0) {
            bench.PauseTiming();
            // A fresh tracker starts the next lap at time zero. The segments are copied out of the
            // old tracker before the assignment replaces it, and the rebuild stays outside the
            // timing.
            tracker = export_::service::segment_tracker::SegmentTracker(
                std::vector<export_::ExportSegment>(tracker.segments().begin(), tracker.segments().end()), so::modern_preset());
            t = 0.0;
            bench.ResumeTiming();
        }
    }
}
BENCHMARK(BM_TrackerUpdate200)->Unit(benchmark::kMicrosecond);

}  // namespace
