// Compositing the Cycling Default layout onto 1080p frames: the GPU path (draw, upload, four
// passes, packed read-back), the CPU path (draw, CPU blend) and the overlay drawing alone.
// Every frame has a new time, so the overlay is drawn every frame (no cache hits).
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <vector>

#include "compositor/drawing/cairo_frame.h"
#include "compositor/headless/headless_renderer.h"
#include "compositor/headless/sdr_cpu_blend.h"
#include "compositor/layout/overlay_layout.h"

namespace corvanta::compositor::headless {
namespace {

// Both sizes are even, so a chroma plane at half width and half height holds exactly W * H / 4 =
// 518,400 bytes against 2,073,600 of luma.
constexpr std::uint32_t W = 1920, H = 1080;

struct Scene {
    layout::OverlayLayout layout = layout::overlay_layout::cycling_default_layout();
    std::vector<std::uint8_t> y, u, v;
    // Luma is a diagonal ramp that wraps every 170 pixels and stays within 40 to 209; at r = 100,
    // c = 100 it is 40 + 200 % 170 = 70. Chroma is flat.
    Scene() : y(W * H), u(W * H / 4, 110), v(W * H / 4, 140) {
        for (std::uint32_t r = 0; r < H; ++r)
            for (std::uint32_t c = 0; c < W; ++c) y[r * W + c] = static_cast<std::uint8_t>(40 + (r + c) % 170);
    }
    // Readings wrap at different periods, so their combination keeps changing while each stays in
    // a narrow range: speed 8.0 to 12.9 m/s, power 200 to 289 W. Time never wraps: frame 0 is at
    // 10.0 s and frame 30 at 11.0 s.
    FrameInputs frame(std::int64_t n) const {
        FrameInputs in;
        telemetry::TelemetryPoint p;
        p.speed_mps = 8.0 + (n % 50) * 0.1;
        p.heart_rate_bpm = static_cast<std::uint8_t>(120 + n % 40);
        p.power_w = static_cast<std::uint16_t>(200 + n % 90);
        p.cadence_rpm = static_cast<std::uint8_t>(80 + n % 15);
        p.gradient_pct = 3.0 + (n % 20) * 0.1;
        p.elevation_m = 300.0 + n % 30;
        in.elements = layout.elements;
        in.sample = p;
        in.timeline_time = in.timing_time = in.profile_time = 10.0 + n / 30.0;
        return in;
    }
    // Chroma rows are W / 2 bytes apart. The result points into this Scene's vectors, so the Scene
    // must outlive its use.
    VideoPlanes planes() const { return {{y.data(), y.size(), W}, {u.data(), u.size(), W / 2}, {v.data(), v.size(), W / 2}}; }
};

// On failure the benchmark is marked as skipped with the error's message and null comes back;
// callers must return before their timing loop.
std::unique_ptr<HeadlessRenderer> renderer(benchmark::State& state) {
    unsetenv("DISPLAY");
    RendererSettings s;
    s.output_width = s.source_width = W;
    s.output_height = s.source_height = H;
    auto r = create_headless_renderer(s, DrawingInputs{});
    if (!r) state.SkipWithError(r.error().message.c_str());
    return r ? std::move(*r) : nullptr;
}

// Each frame is submitted and read back in the same iteration, so the time is a full round trip
// with no overlap between frames.
void BM_GpuCompositeSync(benchmark::State& state) {
    auto r = renderer(state);
    if (!r) return;
    Scene scene;
    std::int64_t n = 0;
    for (auto _ : state) {
        auto pending = r->submit_frame_gpu(scene.planes(), scene.frame(n++));
        auto planes = r->retrieve_frame_sync(*pending);
        benchmark::DoNotOptimize(planes->y.data());
    }
}
// Wall time is reported because waiting on the GPU does not show up in this thread's CPU time.
BENCHMARK(BM_GpuCompositeSync)->Unit(benchmark::kMillisecond)->UseRealTime();

// Frames overlap here, so an iteration costs one submission plus, once the queue has filled, one
// retirement. The frames still queued at the end are drained after the loop, outside the timing.
void BM_GpuCompositeAsync(benchmark::State& state) {
    auto r = renderer(state);
    if (!r) return;
    Scene scene;
    // Stays false throughout, so no retirement is cancelled.
    std::atomic<bool> cancel{false};
    std::vector<std::uint8_t> y, u, v;
    std::int64_t n = 0;
    for (auto _ : state) {
        // Keep three frames in flight; retire the oldest once the queue is full.
        auto s = r->try_submit_async_sdr(scene.planes(), scene.frame(n), static_cast<std::uint64_t>(n));
        if (s && s->kind == AsyncSdrSubmission::Kind::QueueFull) {
            (void)r->retire_oldest_async_sdr(y, u, v, cancel);
            // The refused frame is sent again under the same n, which advances only afterwards, so
            // no frame number is skipped.
            s = r->try_submit_async_sdr(scene.planes(), scene.frame(n), static_cast<std::uint64_t>(n));
        }
        ++n;
    }
    while (r->async_queue_length() > 0) (void)r->retire_oldest_async_sdr(y, u, v, cancel);
}
BENCHMARK(BM_GpuCompositeAsync)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CpuDrawAndBlend(benchmark::State& state) {
    auto r = renderer(state);
    if (!r) return;
    Scene scene;
    std::int64_t n = 0;
    for (auto _ : state) {
        const auto overlay = r->draw_overlay_bgra(scene.frame(n++));
        auto out = blend_overlay_sdr(scene.y, scene.u, scene.v, W, W / 2, W / 2, W, H,
                                     OverlayPixels{overlay.data(), overlay.size(), W, H, OverlayByteOrder::Bgra});
        benchmark::DoNotOptimize(out->y.data());
    }
}
BENCHMARK(BM_CpuDrawAndBlend)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CpuBlendOnly(benchmark::State& state) {
    auto r = renderer(state);
    if (!r) return;
    Scene scene;
    // Drawn once before the loop, which leaves only the blend in the timing.
    const auto drawn = r->draw_overlay_bgra(scene.frame(0));
    // This copy keeps the overlay's pixels in storage the benchmark owns, the same for every
    // iteration.
    const std::vector<std::uint8_t> overlay(drawn.begin(), drawn.end());
    for (auto _ : state) {
        auto out = blend_overlay_sdr(scene.y, scene.u, scene.v, W, W / 2, W / 2, W, H,
                                     OverlayPixels{overlay.data(), overlay.size(), W, H, OverlayByteOrder::Bgra});
        benchmark::DoNotOptimize(out->y.data());
    }
}
BENCHMARK(BM_CpuBlendOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

// Draws straight into an ExportFrame, with no renderer created, so neither upload nor blending is
// counted.
void BM_OverlayDrawing(benchmark::State& state) {
    Scene scene;
    auto frame = drawing::ExportFrame::create(W, H);
    DrawingInputs inputs;
    OverlayFrameState fs;
    std::int64_t n = 0;
    for (auto _ : state) {
        // One frame is reused throughout; without the clear, each overlay would be drawn over the
        // previous one.
        frame->clear();
        draw_export_overlays(inputs, fs, scene.frame(n++), *frame, OverlayPass::Composite);
        benchmark::DoNotOptimize(frame->pixels().data);
    }
}
BENCHMARK(BM_OverlayDrawing)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace corvanta::compositor::headless

BENCHMARK_MAIN();
