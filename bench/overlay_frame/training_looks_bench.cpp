// The training widgets drawn alone on a 1920 x 1080 export frame, one thread: each look at
// 400 x 200 and the widest cyberpunk bars at 1920 x 200, the values changing every frame.
#include <benchmark/benchmark.h>
#include <cstdint>

#include "compositor/widgets/normalized_power.h"
#include "compositor/widgets/power_ratios.h"
#include "compositor/widgets/training_stress.h"
#include "compositor/widgets/wbal_gauge.h"
#include "cycling_frames.h"

namespace {

using namespace corvanta::compositor;
using style::MetricStyle;

constexpr drawing::RectF kElement{760, 440, 400, 200};
// The same top and height as kElement but the full frame width, so a wide variant differs from its
// 400 x 200 counterpart in width alone.
constexpr drawing::RectF kWide{0, 440, 1920, 200};

using corvanta::bench::run_widget;

void BM_TrainingStress(benchmark::State& state, MetricStyle look, drawing::RectF rect) {
    const drawing::ElementStyleContext context;
    // run_widget does not clear the frame between iterations, so the result is the time of the
    // widget and of filling its reading.
    run_widget(state, [&](drawing::DrawTarget& frame, float level) {
        corvanta::telemetry::TrainingStressReading r;
        // With level running from 0 to 0.99, the score goes from 40 to 139 and the intensity
        // factor from 0.5 to 1.49, on both sides of 1.
        r.tss = 40.0f + 100.0f * level;
        r.intensity_factor = 0.5f + level;
        r.np_pending = false;
        // The widget gets a pointer to a reading that lives for this iteration only; the context
        // is declared outside the loop and serves all iterations.
        drawing::draw_training_stress(frame, rect, &r, 250.0f, 1.0f, {.style = look, .context = &context});
    });
}
BENCHMARK_CAPTURE(BM_TrainingStress, modern, MetricStyle::Modern, kElement);
BENCHMARK_CAPTURE(BM_TrainingStress, gradient_ring, MetricStyle::GradientRing, kElement);
BENCHMARK_CAPTURE(BM_TrainingStress, segmented_led, MetricStyle::SegmentedLed, kElement);
BENCHMARK_CAPTURE(BM_TrainingStress, cyberpunk, MetricStyle::Cyberpunk, kElement);
BENCHMARK_CAPTURE(BM_TrainingStress, cyberpunk_wide, MetricStyle::Cyberpunk, kWide);

void BM_WbalGauge(benchmark::State& state, MetricStyle look, drawing::RectF rect) {
    const drawing::ElementStyleContext context;
    run_widget(state, [&](drawing::DrawTarget& frame, float level) {
        corvanta::telemetry::WbalReading r;
        // The fraction and the joules come from one level and so agree on a full store of 20000 J:
        // level 0.5 gives 0.5 and 10000 J.
        r.wbal_fraction = level;
        r.wbal_j = 20000.0f * level;
        // Depleting and the 120 s stay fixed while the level rises, so each iteration draws the
        // same state and only the fill and its figures change.
        r.depleting = true;
        r.time_to_empty_s = 120.0f;
        // Designated initialisers have to follow the order in which the fields are declared, so a
        // new option goes in at its place in the struct.
        drawing::draw_wbal_gauge(frame, rect, r, 1.0f, {.style = look, .configured = true, .context = &context});
    });
}
BENCHMARK_CAPTURE(BM_WbalGauge, modern, MetricStyle::Modern, kElement);
BENCHMARK_CAPTURE(BM_WbalGauge, gradient_ring, MetricStyle::GradientRing, kElement);
BENCHMARK_CAPTURE(BM_WbalGauge, segmented_led, MetricStyle::SegmentedLed, kElement);
BENCHMARK_CAPTURE(BM_WbalGauge, cyberpunk, MetricStyle::Cyberpunk, kElement);
BENCHMARK_CAPTURE(BM_WbalGauge, cyberpunk_wide, MetricStyle::Cyberpunk, kWide);

void BM_NormalizedPower(benchmark::State& state, MetricStyle look, drawing::RectF rect) {
    const drawing::ElementStyleContext context;
    run_widget(state, [&](drawing::DrawTarget& frame, float level) {
        // Both values grow with the level and keep the ratio 4 to 3, as in 200 and 150 at level
        // 0.5. Every hundredth iteration, starting with the first, draws both as zero.
        const drawing::NormalizedPowerReading r{400.0f * level, 300.0f * level, false};
        drawing::draw_normalized_power(frame, rect, r, 1.0f, {.style = look, .context = &context});
    });
}
BENCHMARK_CAPTURE(BM_NormalizedPower, modern, MetricStyle::Modern, kElement);
BENCHMARK_CAPTURE(BM_NormalizedPower, gradient_ring, MetricStyle::GradientRing, kElement);
BENCHMARK_CAPTURE(BM_NormalizedPower, segmented_led, MetricStyle::SegmentedLed, kElement);
BENCHMARK_CAPTURE(BM_NormalizedPower, cyberpunk, MetricStyle::Cyberpunk, kElement);
BENCHMARK_CAPTURE(BM_NormalizedPower, cyberpunk_wide, MetricStyle::Cyberpunk, kWide);

void BM_PowerRatios(benchmark::State& state, MetricStyle look) {
    const drawing::ElementStyleContext context;
    run_widget(state, [&](drawing::DrawTarget& frame, float level) {
        corvanta::telemetry::TrainingStressReading r;
        // Against the fixed average of 200 W, the index runs from 1.0 to about 1.5: level 0.5
        // gives 250 / 200, or 1.25. The average is never zero, so the ratio is defined in every
        // iteration.
        r.normalized_power = 200.0f + 100.0f * level;
        r.average_power = 200.0f;
        r.np_pending = false;
        drawing::draw_variability_index(frame, kElement, &r, 1.0f, {.style = look, .context = &context});
    });
}
BENCHMARK_CAPTURE(BM_PowerRatios, variability_index_modern, MetricStyle::Modern);
BENCHMARK_CAPTURE(BM_PowerRatios, variability_index_cyberpunk, MetricStyle::Cyberpunk);

}  // namespace
