// Each readout look drawn alone on a 1920 x 1080 export frame (a 400 x 200 element, one thread),
// and the Cycling Default with its gauge and readouts switched to each look.
#include <benchmark/benchmark.h>
#include <cstdint>
#include <string>

#include "compositor/layout/overlay_layout.h"
#include "compositor/widgets/metric_readout.h"
#include "compositor/widgets/speedometer.h"
#include "cycling_frames.h"

namespace {

using namespace corvanta::compositor;
using style::MetricStyle;
using style::SpeedometerStyle;

// Centred in the frame: (1920 - 400) / 2 is 760 and (1080 - 200) / 2 is 440, so the element lies
// wholly inside it.
constexpr drawing::RectF kElement{760, 440, 400, 200};

// Draws one element per iteration, its value and fill level changing every time.
template <typename Draw>
void run_look(benchmark::State& state, Draw draw) {
    // The frame is made once and not cleared between iterations, so the clear does not blur the
    // comparison of looks; each drawing goes over the one before.
    auto frame = corvanta::bench::full_hd_frame(state);
    if (!frame) return;
    std::uint32_t i = 0;
    for (auto _ : state) {
        draw(*frame, i, static_cast<float>(i % 100) / 100.0f);
        benchmark::DoNotOptimize(frame->pixels().data);
        ++i;
    }
}

void BM_MetricLook(benchmark::State& state, MetricStyle look, layout::OverlayType kind) {
    const drawing::ElementStyleContext context;
    run_look(state, [&](drawing::DrawTarget& frame, std::uint32_t i, float level) {
        // The text runs from "100" to "199", so it always has three digits and the work for its
        // layout stays comparable. Text and level move together: i = 42 draws "142" at level 0.42.
        // Making the string is part of the measured time.
        drawing::draw_metric(frame, kElement, kind, "AVG HR", std::to_string(100 + i % 100), "bpm", {1, 0.4f, 0.2f, 1}, 1.0f,
                             level, look, context, true, true, false, std::nullopt);
    });
}
BENCHMARK_CAPTURE(BM_MetricLook, gradient_ring, MetricStyle::GradientRing, layout::OverlayType::HeartRate);
BENCHMARK_CAPTURE(BM_MetricLook, cyberpunk, MetricStyle::Cyberpunk, layout::OverlayType::HeartRate);
BENCHMARK_CAPTURE(BM_MetricLook, editorial, MetricStyle::Editorial, layout::OverlayType::HeartRate);
BENCHMARK_CAPTURE(BM_MetricLook, race_broadcast, MetricStyle::RaceBroadcast, layout::OverlayType::HeartRate);
// Only the element kind differs from the line above; label, unit and values are the same, so a gap
// between the two times comes from the kind.
BENCHMARK_CAPTURE(BM_MetricLook, race_broadcast_grade, MetricStyle::RaceBroadcast, layout::OverlayType::Gradient);

void BM_SpeedGaugeLook(benchmark::State& state, SpeedometerStyle look) {
    const drawing::ElementStyleContext context;
    run_look(state, [&](drawing::DrawTarget& frame, std::uint32_t i, float fraction) {
        // The speed text repeats every 40 iterations and the fraction every 100, so they do not
        // move together: i = 60 draws "40" at 0.60. The same pair comes back after 200 iterations.
        // The second speed text is fixed.
        drawing::speedometer::draw_speedometer(frame, kElement, std::to_string(20 + i % 40), "km/h", fraction, 1.0f, look,
                                               context, true, "22 mph", true, false);
    });
}
BENCHMARK_CAPTURE(BM_SpeedGaugeLook, gradient_ring, SpeedometerStyle::GradientRing);
BENCHMARK_CAPTURE(BM_SpeedGaugeLook, segmented_led, SpeedometerStyle::SegmentedLed);
BENCHMARK_CAPTURE(BM_SpeedGaugeLook, cyberpunk, SpeedometerStyle::Cyberpunk);
BENCHMARK_CAPTURE(BM_SpeedGaugeLook, editorial, SpeedometerStyle::Editorial);
BENCHMARK_CAPTURE(BM_SpeedGaugeLook, race_broadcast, SpeedometerStyle::RaceBroadcast);

bool is_single_value(layout::OverlayType kind) {
    using enum layout::OverlayType;
    // The kinds that take a MetricStyle in the benchmark below. The speed gauge is left out
    // because its override holds a SpeedometerStyle instead.
    return kind == HeartRate || kind == Power || kind == Cadence || kind == Gradient || kind == Elevation;
}

void BM_CyclingDefaultInLook(benchmark::State& state, MetricStyle metric, SpeedometerStyle gauge) {
    // A local layout, changed before run_layout_frames builds its canvas from it. Elements that
    // are neither the gauge nor a single value keep the style they had.
    auto layout = layout::overlay_layout::cycling_default_layout();
    for (auto& e : layout.elements) {
        if (e.overlay_type == layout::OverlayType::SpeedGauge) e.style_override = style::StyleOverride{gauge};
        if (is_single_value(e.overlay_type)) e.style_override = style::StyleOverride{metric};
    }
    corvanta::bench::run_layout_frames(state, layout);
}
BENCHMARK_CAPTURE(BM_CyclingDefaultInLook, gradient_ring, MetricStyle::GradientRing, SpeedometerStyle::GradientRing)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CyclingDefaultInLook, cyberpunk, MetricStyle::Cyberpunk, SpeedometerStyle::Cyberpunk)
    ->Unit(benchmark::kMillisecond);
// Only the gauge gets the segmented look here; the single values are set to Modern, so this time
// is not that of a fully segmented layout.
BENCHMARK_CAPTURE(BM_CyclingDefaultInLook, segmented_led_gauge, MetricStyle::Modern, SpeedometerStyle::SegmentedLed)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CyclingDefaultInLook, editorial, MetricStyle::Editorial, SpeedometerStyle::Editorial)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CyclingDefaultInLook, race_broadcast, MetricStyle::RaceBroadcast, SpeedometerStyle::RaceBroadcast)
    ->Unit(benchmark::kMillisecond);

}  // namespace
