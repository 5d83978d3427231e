// What each GPU look costs an export frame on this machine's GL (a software renderer here): the
// frame's look patches drawn and read back at 1080p as the export's GPU thread draws them, over a
// video picture, the speed moving as a ride's does (a new reading each second, eased between) and
// the clock on every frame. Timed by the wall clock and by the process's CPU time (the software
// renderer's own threads included), each per frame.
// Looks: 0 the voxel-luxe speedometer, 1 the angular side gauge (power), 2 both, as the export
// bench's case (g) places them; over a moving picture (1, a camera's footage) or a still one (0);
// each frame read back at once (ahead 0) or, as the export's look threads do, after the next
// frame's looks are drawn (ahead 1).
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

#include "compositor/gpu_effects/angular_side_gauge_pipeline.h"
#include "compositor/headless/headless_renderer.h"
#include "compositor/layout/overlay_element.h"
#include "compositor/voxel_luxe/pipeline.h"

namespace corvanta::compositor::headless {
namespace {

constexpr std::uint32_t W = 1920, H = 1080;

// A picture whose rows move a pixel each frame when `moving` (a camera's footage), else still.
struct Picture {
    std::vector<std::uint8_t> y, u, v;
    bool moving;
    explicit Picture(bool moving_) : y(W * (H + 300)), u(W * H / 4, 110), v(W * H / 4, 140), moving(moving_) {
        for (std::uint32_t r = 0; r < H + 300; ++r)
            for (std::uint32_t c = 0; c < W; ++c) y[r * W + c] = static_cast<std::uint8_t>(40 + (r + c) % 170);
    }
    VideoPlanes planes(std::int64_t n) const {
        const std::size_t shift = moving ? static_cast<std::size_t>(n % 300) * W : 0;
        return {{y.data() + shift, W * H, W}, {u.data(), u.size(), W / 2}, {v.data(), v.size(), W / 2}};
    }
};

std::vector<layout::OverlayElement> looks(std::int64_t which) {
    using layout::OverlayElement;
    using layout::OverlayType;
    std::vector<OverlayElement> out;
    if (which != 1) {
        auto speedo = OverlayElement::create(OverlayType::SpeedGauge);
        speedo.style_override = style::StyleOverride{style::SpeedometerStyle::VoxelLuxe};
        speedo.position = {0.05f, 0.6f};
        out.push_back(speedo);
    }
    if (which != 0) {
        auto angular = OverlayElement::create(OverlayType::Power);
        angular.style_override = style::StyleOverride{style::AngularSideGaugeLook{}};
        angular.position = {0.8f, 0.3f};
        out.push_back(angular);
    }
    return out;
}

// Frame n of a 30 fps export: a reading each second, eased to the next over it.
FrameInputs frame(std::span<const layout::OverlayElement> elements, std::int64_t n) {
    FrameInputs in;
    const double t = 10.0 + static_cast<double>(n) / 30.0;
    const double second = std::floor(t), f = t - second;
    const auto reading = [](double s) { return 8.0 + 4.0 * std::fmod(s, 7.0) / 7.0; };
    telemetry::TelemetryPoint p;
    p.speed_mps = reading(second) + f * (reading(second + 1) - reading(second));
    p.power_w = static_cast<std::uint16_t>(180 + static_cast<int>(second * 37) % 120);
    in.elements = elements;
    in.sample = p;
    in.timeline_time = in.timing_time = in.profile_time = t;
    in.track_time = t;
    return in;
}

void BM_LookPatches(benchmark::State& state) {
    setenv("KELVO_ASSETS_DIR", KELVO_BENCH_ASSET_ROOT, 0);
    unsetenv("DISPLAY");
    RendererSettings s;
    s.output_width = s.source_width = W;
    s.output_height = s.source_height = H;
    auto r = create_headless_renderer(s, DrawingInputs{});
    if (!r) {
        state.SkipWithError(r.error().message.c_str());
        return;
    }
    const auto elements = looks(state.range(0));
    const Picture picture(state.range(1) != 0);
    std::int64_t n = 0;
    // The looks' pipelines and shaders are made before the timing.
    for (; n < 30; ++n) benchmark::DoNotOptimize((*r)->draw_look_patches(picture.planes(n), frame(elements, n)));
    std::size_t pixels = 0;
    const bool ahead = state.range(2) != 0;
    std::optional<HeadlessRenderer::DrawnLooks> drawn;
    for (auto _ : state) {
        if (ahead) {
            auto next = (*r)->draw_looks(picture.planes(n), frame(elements, n));
            if (drawn)
                for (const auto& p : (*r)->read_looks(std::move(*drawn))) pixels += p.pixels->size() / 4;
            drawn = std::move(next);
        } else {
            for (const auto& p : (*r)->draw_look_patches(picture.planes(n), frame(elements, n))) pixels += p.pixels->size() / 4;
        }
        ++n;
    }
    if (drawn) (void)(*r)->read_looks(std::move(*drawn));
    state.counters["patch_px"] = benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kAvgIterations);
    state.SetLabel((*r)->adapter().name);
    // How often each look drew its picture anew (the rest shown from a kept one) and how many of
    // the frames' blits were drawn rather than kept.
    if (const auto* l = (*r)->looks()) {
        if (const auto* v = l->voxel_luxe_pipeline()) {
            state.counters["speedometer_renders"] = static_cast<double>(v->renders());
            state.counters["speedometer_restores"] = static_cast<double>(v->reuses());
            // How often its blit drew the layers that do not depend on the picture under it, and
            // the share of its rectangle left out as laying nothing there.
            state.counters["speedometer_layer_draws"] = static_cast<double>(v->layer_draws());
            const auto [drawn, left_out] = v->blit_pixels();
            if (drawn + left_out > 0)
                state.counters["speedometer_left_out"] = static_cast<double>(left_out) / static_cast<double>(drawn + left_out);
        }
        if (const auto* g = l->gauge_pipeline()) state.counters["gauge_draws"] = static_cast<double>(g->recipe_draws());
    }
    if (const auto* t = (*r)->look_patch_targets()) {
        state.counters["blits_drawn"] = static_cast<double>(t->drawn());
        state.counters["blits_kept"] = static_cast<double>(t->kept());
    }
}
BENCHMARK(BM_LookPatches)
    ->ArgNames({"look", "moving", "ahead"})
    ->ArgsProduct({{0, 1, 2}, {1, 0}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(300);

}  // namespace
}  // namespace corvanta::compositor::headless
