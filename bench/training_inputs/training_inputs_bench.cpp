// The per-element resolvers of the training, motorsport and segment renders, once per frame:
// their time and the heap allocations per call (the "allocs" counter must read 0).
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <new>

#include "../allocation_counter.h"
#include "compositor/canvas/overlay_canvas.h"
#include "compositor/layout/overlay_layout.h"
#include "compositor/renders/training_inputs.h"

namespace {

using namespace corvanta::compositor;

void BM_TrainingResolvers(benchmark::State& state) {
    overlay::OverlayCanvas canvas(layout::OverlayLayout::empty());
    // Each slot gets its own normalized power, 200 to 205 W, over the same 180 W average, so the
    // slots can be told apart by value.
    for (std::size_t i = 0; i < 6; ++i) {
        corvanta::telemetry::TrainingStressReading r;
        r.normalized_power = 200.0f + static_cast<float>(i);
        r.average_power = 180.0f;
        canvas.training_samples[i] = r;
    }
    canvas.second_training_value = {250, 240, true};
    canvas.ftp = 250;
    // An empty sample and an empty motorsport block are assigned first, because the writes through
    // -> below need an object to land in.
    canvas.current_sample = corvanta::telemetry::TelemetryPoint{};
    canvas.current_sample->motorsport = corvanta::telemetry::MotorsportTelemetry{};
    canvas.current_sample->motorsport->g_force_lateral = 0.4;
    canvas.current_sample->motorsport->g_force_longitudinal = -0.2;
    auto e = layout::OverlayElement::create(layout::OverlayType::NormalizedPower);
    e.style_override = style::StyleOverride{style::MetricStyle::Editorial};
    // Read after the canvas and the element are built, so the allocations of the setup stay out of
    // the count.
    const std::uint64_t before = g_allocations.load();
    for (auto _ : state) {
        // Rebuilt in every iteration because a frame does the same; its time and allocations
        // belong to the result.
        const auto slots = renders::TrainingSlots::of(canvas);
        benchmark::DoNotOptimize(renders::main_slot_sample(slots, style::CumulativeScope::ExportedRange));
        benchmark::DoNotOptimize(renders::average_power_sample(slots, canvas.styles, e));
        benchmark::DoNotOptimize(renders::normalized_power_pair(slots, canvas.styles, e));
        benchmark::DoNotOptimize(renders::normalized_power_gauge_max(e, canvas.styles, canvas.ftp));
        const auto* sample = renders::element_sample(canvas, e);
        // Adding the two readings lets one DoNotOptimize keep both calls alive.
        benchmark::DoNotOptimize(renders::heart_rate_of(sample) + renders::power_of(sample));
        benchmark::DoNotOptimize(renders::g_reading(sample));
        benchmark::DoNotOptimize(renders::g_force_max_g(e) + renders::sector_hold_seconds(e));
        benchmark::DoNotOptimize(renders::lap_rows_limit(e));
        benchmark::DoNotOptimize(renders::splits_style_of(e, canvas.styles.splits_style));
    }
    // kAvgIterations divides the total by the iterations: 3,000 allocations over 1,000 frames read
    // as 3. A rare allocation therefore shows as a small fraction, which still breaks the rule of
    // 0.
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(g_allocations.load() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TrainingResolvers);

}  // namespace

BENCHMARK_MAIN();
