// The gauge pipeline's per-frame cost on this machine's GL, by wall clock after glFinish: a
// paused playhead (no recipe render, only the blit into a 1080p frame) and the real gauge.
#include <cstdlib>

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include "compositor/gpu_effects/angular_side_gauge_pipeline.h"
#include "compositor/gpu_effects/offscreen_target.h"
#include "gpu/adapter.h"
#include "gpu/context.h"

namespace {

using namespace corvanta::compositor::gpu_effects;
namespace cgpu = corvanta::gpu;

cgpu::HeadlessContext& context() {
    static auto ctx = [] {
        unsetenv("DISPLAY");
        auto c = cgpu::HeadlessContext::create();
        if (!c) std::abort();
        return std::move(*c);
    }();
    if (!ctx->make_current()) std::abort();
    return *ctx;
}

// Fills its target once per render; counts renders.
struct Flat final : GaugeRenderer {
    std::uint64_t* renders;
    explicit Flat(std::uint64_t* r) : renders(r) {}
    tl::expected<void, std::string> render(const kelvo::TargetView& t, const FrameCtx&, const GaugeFrame&) override {
        ++*renders;
        const float c[4] = {0.2f, 0.1f, 0.0f, 0.5f};
        glClearNamedFramebufferfv(t.framebuffer, GL_COLOR, 0, c);
        return {};
    }
};

void run(benchmark::State& state, GaugeRendererFactory renderers, bool moving) {
    context();
    auto host = kelvo::gl_host_capabilities(cgpu::query_adapter());
    auto pipeline = std::move(*AngularSideGaugePipeline::create(cgpu::Format::Rgba8Unorm, host, std::move(renderers)));
    auto frame = std::move(*make_offscreen_target(1920, 1080, "bench::frame"));
    const auto id = corvanta::telemetry::Uuid::new_v4();
    // a 600 x 900 gauge at the left edge of the frame
    const corvanta::compositor::drawing::PointF min{-1.0f, 1.0f}, max{600.0f / 1920 * 2 - 1, 1 - 900.0f / 1080 * 2};
    GaugeFrame g;
    g.value = 42.0f;
    g.ratio = 0.5f;
    g.valid = true;
    g.maximum = 80.0f;
    double t = 1.0;
    for (auto _ : state) {
        if (moving) t += 1.0 / 60.0;
        pipeline->prepare_instance(2, id, 600, 900, g, frame_ctx_at(t), min, max);
        frame.framebuffer.bind();
        pipeline->render(2, id);
        glFinish();
    }
    state.counters["recipe_renders"] = static_cast<double>(pipeline->recipe_renders());
}

void BM_PausedGaugeBlitOnly(benchmark::State& state) {
    static std::uint64_t renders = 0;
    renders = 0;
    run(state, [] { return corvanta::Result<std::unique_ptr<GaugeRenderer>>(std::make_unique<Flat>(&renders)); }, false);
}
BENCHMARK(BM_PausedGaugeBlitOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

// What a frame costs without any gauge: binding the 1080p frame and waiting for the GL.
void BM_FrameWithoutGauge(benchmark::State& state) {
    context();
    auto frame = std::move(*make_offscreen_target(1920, 1080, "bench::frame"));
    for (auto _ : state) {
        frame.framebuffer.bind();
        glFinish();
    }
}
BENCHMARK(BM_FrameWithoutGauge)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlayingGaugeKelvoRecipe(benchmark::State& state) {
    run(state, kelvo_gauge_renderers(), true);
}
BENCHMARK(BM_PlayingGaugeKelvoRecipe)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
