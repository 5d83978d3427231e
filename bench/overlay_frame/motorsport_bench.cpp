// The motorsport, lap and climb routines, each alone at its default size on a 1920 x 1080 export
// frame, and the Motorsport Default drawn by the canvas render pass with the sample and the lap
// state changing every frame (one thread).
#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>

#include "compositor/layout/overlay_layout.h"
#include "compositor/widgets/climb_profile.h"
#include "compositor/widgets/g_force.h"
#include "compositor/widgets/lap_timer.h"
#include "compositor/widgets/lap_times.h"
#include "compositor/widgets/lean_angle.h"
#include "compositor/widgets/sector_times.h"
#include "compositor/widgets/splits.h"
#include "cycling_frames.h"

namespace {

using namespace corvanta::compositor;
using corvanta::telemetry::LapState;

// Lap 13 of a session running `elapsed` seconds, 12 laps done, three sectors.
LapState lap_state(double elapsed) {
    // Everything but the elapsed time and one sector flag is the same on each call. The vectors
    // are built anew every time, and the benchmarks call this inside the timed loop, so that cost
    // is part of their results.
    LapState s;
    // Lap times cycle through 80 to 84 s: lap 1 takes 81.0, lap 4 takes 84.0 and lap 5 takes 80.0.
    // Lap 5 is therefore the best lap given below; lap 10 ties with it, and the earlier one is
    // named.
    for (std::uint16_t i = 1; i <= 12; ++i) s.completed_laps.push_back({i, 80.0 + (i % 5)});
    s.lap_number = 13;
    s.best_lap_number = 5;
    s.valid_lap_count = 12;
    s.elapsed_in_lap = elapsed;
    s.previous_lap_time = 83.46;
    s.best_lap_time = 80.0;
    s.optimal_lap_time = 79.2;
    // The second sector's flag turns true once more than 55 s have elapsed, so a caller has to
    // pass that mark to have both states drawn.
    s.sectors = {{true, 27.1, -0.2}, {elapsed > 55, 26.4, 0.0}, {false, 0.0, 80.0}};
    s.previous_lap_sector_times = {27.3, 26.2, 29.9};
    s.best_sector_times = {26.9, 26.0, 29.1};
    return s;
}

// Hands the routine the bare iteration count, from which each benchmark derives its own values.
// The frame is not cleared between iterations, so the time is that of the routine and its input
// alone, and each drawing lands on top of the earlier ones.
template <typename Draw>
void run_routine(benchmark::State& state, Draw draw) {
    auto frame = corvanta::bench::full_hd_frame(state);
    if (!frame) return;
    std::uint32_t i = 0;
    for (auto _ : state) {
        draw(*frame, i);
        benchmark::DoNotOptimize(frame->pixels().data);
        ++i;
    }
}

// One default context for all the routines here; being const, it cannot carry a change from one
// benchmark into the next.
const drawing::ElementStyleContext kContext;

void BM_LapTimer(benchmark::State& state) {
    run_routine(state, [](drawing::DrawTarget& f, std::uint32_t i) {
        // The remainder is taken before the product, so i = 73 gives 23 * 0.1 and 32.3 s. Elapsed
        // time stays within 30.0 to 34.9, and the second sector's flag stays false.
        drawing::draw_lap_timer(f, {58, 32, 384, 192}, lap_state(30.0 + i % 50 * 0.1), 1.0f, kContext, true, false);
    });
}
BENCHMARK(BM_LapTimer);

void BM_LapTimes(benchmark::State& state) {
    // Measured once, outside the loop: the number of laps does not depend on the elapsed time, so
    // one size serves every iteration. If no size comes back, 300 x 400 is used.
    const auto size = drawing::lap_times::natural_size(300, 1, 1, lap_state(30.0), 0);
    const drawing::RectF rect{1400, 140, size ? size->first : 300, size ? size->second : 400};
    run_routine(state, [&](drawing::DrawTarget& f, std::uint32_t i) {
        drawing::lap_times::draw_lap_times(f, rect, lap_state(30.0 + i % 50 * 0.1), 1.0f, kContext, true, 0, true, false);
    });
}
BENCHMARK(BM_LapTimes);

void BM_SectorTimes(benchmark::State& state) {
    run_routine(state, [](drawing::DrawTarget& f, std::uint32_t i) {
        // Whole seconds from 30 to 79, so the second sector's flag changes within each round of
        // 50: false up to 55 s, true from 56 s.
        drawing::draw_sector_times(f, {58, 173, 499, 288}, lap_state(30.0 + i % 50), 1.0f, kContext, {});
    });
}
BENCHMARK(BM_SectorTimes);

void BM_GForce(benchmark::State& state, style::GForceStyle look) {
    run_routine(state, [look](drawing::DrawTarget& f, std::uint32_t i) {
        // The first value climbs from -1.0 to 0.95 in 40 steps while the second falls from 0.5 to
        // -0.45 twice, so the pair repeats every 40 iterations. At i = 30 it is 0.5 and 0.0.
        const drawing::GForceReading r{true, -1.0f + (i % 40) * 0.05f, 0.5f - (i % 20) * 0.05f};
        drawing::draw_g_force(f, {1612, 800, 250, 250}, r, 1.5f, 1.0f, look, kContext);
    });
}
BENCHMARK_CAPTURE(BM_GForce, modern, style::GForceStyle::Modern);
BENCHMARK_CAPTURE(BM_GForce, segmented_led, style::GForceStyle::SegmentedLed);
BENCHMARK_CAPTURE(BM_GForce, cyberpunk, style::GForceStyle::Cyberpunk);
BENCHMARK_CAPTURE(BM_GForce, minimal, style::GForceStyle::Minimal);

void BM_LeanAngle(benchmark::State& state, style::LeanAngleStyle look) {
    run_routine(state, [look](drawing::DrawTarget& f, std::uint32_t i) {
        // The unsigned remainder becomes a double before the sum, so the angle runs from -50 to 49
        // without wrapping around.
        drawing::lean_angle::draw_lean_angle(f, {1612, 600, 250, 250}, -50.0 + i % 100, 52.0, 1.0f, look, kContext, true);
    });
}
BENCHMARK_CAPTURE(BM_LeanAngle, modern, style::LeanAngleStyle::Modern);
BENCHMARK_CAPTURE(BM_LeanAngle, minimal, style::LeanAngleStyle::Minimal);
BENCHMARK_CAPTURE(BM_LeanAngle, cyberpunk, style::LeanAngleStyle::Cyberpunk);

void BM_Splits(benchmark::State& state, style::SplitsStyle look) {
    std::vector<corvanta::telemetry::Split> done;
    // Odd splits get 2.6 and even ones -1.4, so both signs appear in the list.
    for (std::uint32_t n = 1; n <= 12; ++n) done.push_back({1000.0 * n, 250.0 * n, 250.0, 4.0, n % 2 ? 2.6 : -1.4, n, false});
    run_routine(state, [&](drawing::DrawTarget& f, std::uint32_t i) {
        const corvanta::telemetry::Split running{0, 0, 40.0, 3.0 + (i % 10) * 0.1, 0.0, 13, true};
        // The view is rebuilt from the twelve finished splits and the running thirteenth in each
        // iteration, so the time covers making it as well as drawing it.
        const auto view = drawing::recent_splits_view({done, running}, "KM");
        drawing::draw_splits(f, {760, 390, 400, 300}, view, 1.0f, look, {0.65f, 0.45f, 0.95f, 1}, true, kContext);
    });
}
BENCHMARK_CAPTURE(BM_Splits, modern, style::SplitsStyle::Modern);
BENCHMARK_CAPTURE(BM_Splits, gradient_ring, style::SplitsStyle::GradientRing);
BENCHMARK_CAPTURE(BM_Splits, segmented_led, style::SplitsStyle::SegmentedLed);
BENCHMARK_CAPTURE(BM_Splits, cyberpunk, style::SplitsStyle::Cyberpunk);

void BM_ClimbProfile(benchmark::State& state) {
    std::vector<drawing::climb_profile::ClimbSample> climb;
    const auto n = static_cast<int>(state.range(0));
    // n stretches need n + 1 samples. The last one lies at exactly 5000.0, the length passed to
    // the drawing below. With n = 50 the samples are 100 apart, with n = 200 they are 25 apart;
    // the remainders roughen an even rise of 300.
    for (int k = 0; k <= n; ++k) climb.push_back({k * 5000.0 / n, 400.0 + k * 300.0 / n + (k % 7), 4.0 + (k % 9)});
    run_routine(state, [&](drawing::DrawTarget& f, std::uint32_t i) {
        // Runs from 0 to 4975, always short of the end of the climb. At i = 100 the leader is at
        // 2500 and the second marker at 2250.
        const double lead = (i % 200) * 25.0;
        const std::vector<drawing::climb_profile::ClimbMarker> riders = {{{1, 0.4f, 0.2f, 1}, lead},
                                                                         {{0.2f, 0.6f, 1, 1}, lead * 0.9}};
        drawing::climb_profile::draw_climb_profile(f, {660, 780, 600, 200}, climb, riders, lead, 5000.0, 1.0f);
    });
}
BENCHMARK(BM_ClimbProfile)->Arg(50)->Arg(100)->Arg(200);  // stretches

void BM_MotorsportDefaultFrame(benchmark::State& state) {
    renders::register_readout_renders();
    overlay::OverlayCanvas canvas(layout::overlay_layout::motorsport_default_layout());
    canvas.set_video_dimensions(1920, 1080);
    canvas.set_units(0);
    auto frame = corvanta::bench::full_hd_frame(state);
    if (!frame) return;
    std::uint32_t i = 0;
    for (auto _ : state) {
        corvanta::telemetry::TelemetryPoint sample;
        sample.speed_mps = 30.0 + (i % 50) * 0.3;
        corvanta::telemetry::MotorsportTelemetry m;
        m.lap_number = 13;
        m.g_force_lateral = -1.0 + (i % 40) * 0.05;
        m.g_force_longitudinal = 0.5 - (i % 20) * 0.05;
        m.lean_angle = -50.0 + i % 100;
        // Assigned only after all the fields of m are set, since later changes to m would not be
        // sure to reach the sample.
        sample.motorsport = m;
        canvas.set_current_time(10.0 + i / 30.0);
        canvas.set_current_sample(sample);
        // The lap clock and the canvas clock both advance by a thirtieth of a second per frame.
        // The lap time never wraps: it passes 55 s, and so changes the second sector, after frame
        // 750.
        canvas.set_lap_state(lap_state(30.0 + i / 30.0));
        frame->clear();
        overlay::render_canvas_overlays(canvas, *frame, 1920, 1080, {}, std::nullopt);
        benchmark::DoNotOptimize(frame->pixels().data);
        ++i;
    }
}
BENCHMARK(BM_MotorsportDefaultFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
