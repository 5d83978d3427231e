// Each readout look drawn alone on a 1920 x 1080 export frame (a 400 x 200 element, one thread),
// and the Cycling Default with its gauge and readouts switched to each look.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "compositor/canvas/overlay_canvas.h"
#include "compositor/canvas/render_pass.h"
#include "compositor/drawing/cairo_frame.h"
#include "compositor/layout/overlay_layout.h"
#include "compositor/renders/canvas_registration.h"
#include "compositor/widgets/metric_readout.h"
#include "compositor/widgets/speedometer.h"

namespace {

using namespace corvanta::compositor;
using style::MetricStyle;
using style::SpeedometerStyle;

constexpr drawing::RectF kElement{760, 440, 400, 200};

void BM_MetricLook(benchmark::State& state, MetricStyle look, layout::OverlayType kind) {
    auto frame = drawing::ExportFrame::create(1920, 1080);
    if (!frame) {
        state.SkipWithError("no frame");
        return;
    }
    const drawing::ElementStyleContext context;
    std::uint32_t i = 0;
    for (auto _ : state) {
        const std::string value = std::to_string(100 + i % 100);
        drawing::draw_metric(*frame, kElement, kind, "AVG HR", value, "bpm", {1, 0.4f, 0.2f, 1}, 1.0f,
                             static_cast<float>(i % 100) / 100.0f, look, context, true, true, false, std::nullopt);
        benchmark::DoNotOptimize(frame->pixels().data);
        ++i;
    }
}
BENCHMARK_CAPTURE(BM_MetricLook, gradient_ring, MetricStyle::GradientRing, layout::OverlayType::HeartRate);
BENCHMARK_CAPTURE(BM_MetricLook, cyberpunk, MetricStyle::Cyberpunk, layout::OverlayType::HeartRate);
BENCHMARK_CAPTURE(BM_MetricLook, editorial, MetricStyle::Editorial, layout::OverlayType::HeartRate);
BENCHMARK_CAPTURE(BM_MetricLook, race_broadcast, MetricStyle::RaceBroadcast, layout::OverlayType::HeartRate);
BENCHMARK_CAPTURE(BM_MetricLook, race_broadcast_grade, MetricStyle::RaceBroadcast, layout::OverlayType::Gradient);

void BM_SpeedGaugeLook(benchmark::State& state, SpeedometerStyle look) {
    auto frame = drawing::ExportFrame::create(1920, 1080);
    if (!frame) {
        state.SkipWithError("no frame");
        return;
    }
    const drawing::ElementStyleContext context;
    std::uint32_t i = 0;
    for (auto _ : state) {
        const std::string value = std::to_string(20 + i % 40);
        drawing::speedometer::draw_speedometer(*frame, kElement, value, "km/h", static_cast<float>(i % 100) / 100.0f,
                                               1.0f, look, context, true, "22 mph", true, false);
        benchmark::DoNotOptimize(frame->pixels().data);
        ++i;
    }
}
BENCHMARK_CAPTURE(BM_SpeedGaugeLook, gradient_ring, SpeedometerStyle::GradientRing);
BENCHMARK_CAPTURE(BM_SpeedGaugeLook, segmented_led, SpeedometerStyle::SegmentedLed);
BENCHMARK_CAPTURE(BM_SpeedGaugeLook, cyberpunk, SpeedometerStyle::Cyberpunk);
BENCHMARK_CAPTURE(BM_SpeedGaugeLook, editorial, SpeedometerStyle::Editorial);
BENCHMARK_CAPTURE(BM_SpeedGaugeLook, race_broadcast, SpeedometerStyle::RaceBroadcast);

bool is_single_value(layout::OverlayType kind) {
    using enum layout::OverlayType;
    return kind == HeartRate || kind == Power || kind == Cadence || kind == Gradient || kind == Elevation;
}

void BM_CyclingDefaultInLook(benchmark::State& state, MetricStyle metric, SpeedometerStyle gauge) {
    renders::register_readout_renders();
    auto layout = layout::overlay_layout::cycling_default_layout();
    for (auto& e : layout.elements) {
        if (e.overlay_type == layout::OverlayType::SpeedGauge) e.style_override = style::StyleOverride{gauge};
        if (is_single_value(e.overlay_type)) e.style_override = style::StyleOverride{metric};
    }
    overlay::OverlayCanvas canvas(layout);
    canvas.set_video_dimensions(1920, 1080);
    canvas.set_units(0);
    auto frame = drawing::ExportFrame::create(1920, 1080);
    if (!frame) {
        state.SkipWithError("no frame");
        return;
    }
    std::uint32_t i = 0;
    for (auto _ : state) {
        corvanta::telemetry::TelemetryPoint sample;
        sample.speed_mps = 8.0 + (i % 50) * 0.1;
        sample.heart_rate_bpm = static_cast<std::uint8_t>(120 + i % 60);
        sample.power_w = static_cast<std::uint16_t>(150 + i % 300);
        sample.cadence_rpm = static_cast<std::uint8_t>(80 + i % 20);
        sample.gradient_pct = -5.0 + (i % 100) * 0.1;
        sample.elevation_m = 300.0 + i % 200;
        canvas.set_current_time(10.0 + i / 30.0);
        canvas.set_current_sample(sample);
        frame->clear();
        overlay::render_canvas_overlays(canvas, *frame, 1920, 1080, {}, std::nullopt);
        benchmark::DoNotOptimize(frame->pixels().data);
        ++i;
    }
}
BENCHMARK_CAPTURE(BM_CyclingDefaultInLook, gradient_ring, MetricStyle::GradientRing, SpeedometerStyle::GradientRing)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CyclingDefaultInLook, cyberpunk, MetricStyle::Cyberpunk, SpeedometerStyle::Cyberpunk)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CyclingDefaultInLook, segmented_led_gauge, MetricStyle::Modern, SpeedometerStyle::SegmentedLed)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CyclingDefaultInLook, editorial, MetricStyle::Editorial, SpeedometerStyle::Editorial)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CyclingDefaultInLook, race_broadcast, MetricStyle::RaceBroadcast, SpeedometerStyle::RaceBroadcast)
    ->Unit(benchmark::kMillisecond);

}  // namespace
