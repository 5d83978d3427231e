// The Cycling Default drawn by the canvas render pass on a 1920 x 1080 frame, one thread, with
// the sample changing every frame (caches warm after the first iterations).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "compositor/canvas/overlay_canvas.h"
#include "compositor/canvas/render_pass.h"
#include "compositor/drawing/cairo_frame.h"
#include "compositor/layout/overlay_layout.h"
#include "compositor/renders/canvas_registration.h"

namespace {

using namespace corvanta::compositor;

void BM_CyclingDefaultFrame(benchmark::State& state) {
    renders::register_readout_renders();
    overlay::OverlayCanvas canvas(layout::overlay_layout::cycling_default_layout());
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
BENCHMARK(BM_CyclingDefaultFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
