// The gauge pipeline's per-frame cost on this machine's GL, by wall clock after glFinish: a
// paused playhead (no recipe render, only the blit into a 1080p frame) and the real gauge.
// Then the export renderer's 1080p overlay read-back (slot 2): without looks, with a paused gauge
// and trail (the layering alone: canvas runs uploaded and laid over each other, two blits), and
// with the Kelvo gauge and trail rendering every frame.
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <epoxy/gl.h>
#include <sys/resource.h>

#include "../headless_gl.h"
#include "compositor/gpu_effects/angular_side_gauge_pipeline.h"
#include "compositor/gpu_effects/offscreen_target.h"
#include "compositor/headless/headless_renderer.h"
#include "compositor/headless/sdr_cpu_blend.h"
#include "compositor/layout/overlay_layout.h"
#include "compositor/voxel_luxe/pipeline.h"
#include "compositor/voxel_luxe/scene_from_planes.h"
#include "gpu/adapter.h"
#include "gpu/context.h"

namespace {

// CPU time of the whole process (the software rasteriser's threads included), in milliseconds.
double process_cpu_ms() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(u.ru_utime) + ms(u.ru_stime);
}

using namespace corvanta::compositor::gpu_effects;
namespace cgpu = corvanta::gpu;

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

void run(benchmark::State& state, GaugeRendererFactory renderers, bool moving, std::uint32_t gw = 600, std::uint32_t gh = 900,
         bool rescaling = false) {
    bench::gl_context();
    auto pipeline =
        std::move(*AngularSideGaugePipeline::create(cgpu::Format::Rgba8Unorm, cgpu::query_adapter(), std::move(renderers)));
    auto frame = std::move(*make_offscreen_target(1920, 1080, "bench::frame"));
    const auto id = corvanta::telemetry::Uuid::new_v4();
    // a gw x gh gauge at the left edge of the frame
    const corvanta::compositor::drawing::PointF min{-1.0f, 1.0f}, max{float(gw) / 1920 * 2 - 1, 1 - float(gh) / 1080 * 2};
    GaugeFrame g;
    g.value = 42.0f;
    g.ratio = 0.5f;
    g.valid = true;
    g.maximum = 80.0f;
    double t = 1.0;
    int frame_index = 0;
    const double cpu0 = process_cpu_ms();
    for (auto _ : state) {
        if (moving) t += 1.0 / 60.0;
        // A new scale every frame: the ticks and their labels are fitted and drawn again.
        if (rescaling) g.maximum = 60.0f + static_cast<float>(frame_index++ % 40);
        pipeline->prepare_instance(2, id, gw, gh, g, frame_ctx_at(t), min, max);
        frame.framebuffer.bind();
        pipeline->render(2, id);
        glFinish();
    }
    // The software rasteriser's work whatever else the machine runs beside it.
    state.counters["process_cpu_ms"] = (process_cpu_ms() - cpu0) / static_cast<double>(state.iterations());
    state.counters["recipe_renders"] = static_cast<double>(pipeline->recipe_renders());
}

void BM_PausedGaugeBlitOnly(benchmark::State& state) {
    static std::uint64_t renders = 0;
    renders = 0;
    run(
        state, [] { return corvanta::Result<std::unique_ptr<GaugeRenderer>>(std::make_unique<Flat>(&renders)); }, false);
}
BENCHMARK(BM_PausedGaugeBlitOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

// What a frame costs without any gauge: binding the 1080p frame and waiting for the GL.
void BM_FrameWithoutGauge(benchmark::State& state) {
    bench::gl_context();
    auto frame = std::move(*make_offscreen_target(1920, 1080, "bench::frame"));
    for (auto _ : state) {
        frame.framebuffer.bind();
        glFinish();
    }
}
BENCHMARK(BM_FrameWithoutGauge)->Unit(benchmark::kMillisecond)->UseRealTime();

// 600 x 900, and 288 x 162: the export's gauge at its default size in a 1080p frame.
void BM_PlayingGaugeKelvoRecipe(benchmark::State& state) {
    run(state, kelvo_gauge_renderers(), true, static_cast<std::uint32_t>(state.range(0)),
        static_cast<std::uint32_t>(state.range(1)));
}
BENCHMARK(BM_PlayingGaugeKelvoRecipe)->Args({600, 900})->Args({288, 162})->Unit(benchmark::kMillisecond)->UseRealTime();

// The same gauge playing while its scale changes every frame (a gauge whose maximum follows the
// ride), so that its ticks and labels are drawn again each frame.
void BM_RescalingGaugeKelvoRecipe(benchmark::State& state) {
    run(state, kelvo_gauge_renderers(), true, static_cast<std::uint32_t>(state.range(0)),
        static_cast<std::uint32_t>(state.range(1)), true);
}
BENCHMARK(BM_RescalingGaugeKelvoRecipe)->Args({600, 900})->Args({288, 162})->Unit(benchmark::kMillisecond)->UseRealTime();

// The full-frame copy the looks are measured against: a 1080p texture copied into another.
void BM_FullFrameCopy(benchmark::State& state) {
    bench::gl_context();
    auto a = std::move(*make_offscreen_target(1920, 1080, "bench::copy_from"));
    auto b = std::move(*make_offscreen_target(1920, 1080, "bench::copy_to"));
    const double cpu0 = process_cpu_ms();
    for (auto _ : state) {
        glCopyImageSubData(a.texture.id(), GL_TEXTURE_2D, 0, 0, 0, 0, b.texture.id(), GL_TEXTURE_2D, 0, 0, 0, 0, 1920, 1080, 1);
        glFinish();
    }
    state.counters["process_cpu_ms"] = (process_cpu_ms() - cpu0) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FullFrameCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

namespace headless = corvanta::compositor::headless;
using corvanta::compositor::layout::OverlayElement;
using corvanta::compositor::layout::OverlayType;

// Cycling-like canvas work around the looks: a readout before, one between and one after them.
std::vector<OverlayElement> export_layout(bool looks) {
    std::vector<OverlayElement> out;
    auto readout = [](OverlayType kind, float x) {
        auto e = OverlayElement::create(kind);
        e.position = {x, 0.05f};
        return e;
    };
    out.push_back(readout(OverlayType::HeartRate, 0.05f));
    if (looks) {
        auto gauge = OverlayElement::create(OverlayType::Power);
        gauge.style_override = corvanta::compositor::style::StyleOverride{corvanta::compositor::style::AngularSideGaugeLook{}};
        gauge.position = {0.8f, 0.3f};
        out.push_back(gauge);
    }
    out.push_back(readout(OverlayType::Cadence, 0.3f));
    if (looks) {
        auto trail = OverlayElement::create(OverlayType::SpeedTrail);
        trail.position = {0.3f, 0.5f};
        trail.size = {0.4f, 0.4f};
        out.push_back(trail);
    }
    out.push_back(readout(OverlayType::AverageSpeed, 0.55f));
    return out;
}

void run_export(benchmark::State& state, bool looks, bool moving, bool fake) {
    headless::RendererSettings s;
    s.output_width = s.source_width = 1920;
    s.output_height = s.source_height = 1080;
    unsetenv("DISPLAY");
    auto renderer = headless::create_headless_renderer(s, {});
    if (!renderer) std::abort();
    auto& r = **renderer;
    if (fake) {
        static std::uint64_t renders = 0;
        r.set_look_renderers({[] { return corvanta::Result<std::unique_ptr<GaugeRenderer>>(std::make_unique<Flat>(&renders)); },
                              corvanta::compositor::gpu_effects::kelvo_trail_renderers()});
    }
    const auto elements = export_layout(looks);
    corvanta::telemetry::TelemetryPoint sample;
    sample.speed_mps = 9.0;
    sample.power_w = 240.0;
    sample.heart_rate_bpm = 150;
    sample.cadence_rpm = 90;
    headless::FrameInputs in;
    in.elements = elements;
    in.sample = sample;
    in.timeline_time = 1.0;
    for (auto _ : state) {
        if (moving) in.timeline_time += 1.0 / 30.0;
        auto rgba = r.render_frame_to_rgba(in);
        if (!rgba) std::abort();
        benchmark::DoNotOptimize(rgba->pixels.data());
    }
    if (const auto* l = r.looks(); l && l->gauge_pipeline()) {
        state.counters["gauge_renders"] = static_cast<double>(l->gauge_pipeline()->recipe_renders());
        for (const auto& e : elements)
            if (auto size = l->gauge_pipeline()->target_size(kExportSlot, e.id)) {
                state.counters["gauge_w"] = size->first;
                state.counters["gauge_h"] = size->second;
            }
    }
    if (const auto* l = r.looks(); l && l->trail_pipeline())
        state.counters["trail_renders"] = static_cast<double>(l->trail_pipeline()->recipe_renders());
}

void BM_ExportOverlayWithoutLooks(benchmark::State& state) { run_export(state, false, false, false); }
BENCHMARK(BM_ExportOverlayWithoutLooks)->Unit(benchmark::kMillisecond)->UseRealTime();

// Paused: neither recipe renders again after the first frame; what is left is the layering.
void BM_ExportOverlayPausedLooks(benchmark::State& state) { run_export(state, true, false, true); }
BENCHMARK(BM_ExportOverlayPausedLooks)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExportOverlayKelvoLooks(benchmark::State& state) { run_export(state, true, true, false); }
BENCHMARK(BM_ExportOverlayKelvoLooks)->Unit(benchmark::kMillisecond)->UseRealTime();

// The export bench's case (g) frame by frame: the Cycling Default with a voxel-luxe speedometer
// and an angular side gauge, the ride's speed and power moving as they do at 30 fps. Argument 0
// leaves the two looks out (the Cycling Default alone), 1 draws them (RGBA read-back, no picture),
// 2 is the export's frame on a software GL: the overlay with the picture under the looks made on
// the CPU, blended into the frame's planes; 3 is what the export's GL thread does for a frame when
// the drawing workers draw the canvas and blend: the looks alone, read back where they lie. The
// second argument keeps both looks (0), only the angular gauge (1) or only the speedometer (2).
// One frame of the export GL thread's looks after the first (which compiles their programs). Kept
// out of line so callgrind can count its instructions per call (--toggle-collect, with
// LP_NUM_THREADS=0 so the software rasteriser runs on this thread).
[[gnu::noinline]] void look_patches_frame(headless::HeadlessRenderer& r, const headless::VideoPlanes& planes,
                                          const headless::FrameInputs& in) {
    benchmark::DoNotOptimize(r.draw_look_patches(planes, in).data());
    glFinish();
}

void BM_ExportOverlayCaseG(benchmark::State& state) {
    static const bool assets = setenv("KELVO_ASSETS_DIR", KELVO_BENCH_ASSET_ROOT, 0) == 0;
    (void)assets;
    headless::RendererSettings s;
    s.output_width = s.source_width = 1920;
    s.output_height = s.source_height = 1080;
    unsetenv("DISPLAY");
    auto renderer = headless::create_headless_renderer(s, {});
    if (!renderer) std::abort();
    auto& r = **renderer;
    auto elements = corvanta::compositor::layout::overlay_layout::cycling_default_layout().elements;
    if (state.range(0) != 0) {
        auto speedo = OverlayElement::create(OverlayType::SpeedGauge);
        speedo.style_override =
            corvanta::compositor::style::StyleOverride{corvanta::compositor::style::SpeedometerStyle::VoxelLuxe};
        speedo.position = {0.05f, 0.6f};
        auto angular = OverlayElement::create(OverlayType::Power);
        angular.style_override = corvanta::compositor::style::StyleOverride{corvanta::compositor::style::AngularSideGaugeLook{}};
        angular.position = {0.8f, 0.3f};
        if (state.range(1) != 1) elements.push_back(speedo);
        if (state.range(1) != 2) elements.push_back(angular);
    }
    corvanta::telemetry::TelemetryPoint sample;
    sample.heart_rate_bpm = 150;
    sample.cadence_rpm = 90;
    headless::FrameInputs in;
    in.elements = elements;
    in.timeline_time = 1.0;
    int frame = 0;
    const std::size_t W = 1920, H = 1080;
    std::vector<std::uint8_t> y0(W * H, 90), u0(W * H / 4, 120), v0(W * H / 4, 140);
    for (std::size_t i = 0; i < y0.size(); ++i) y0[i] = static_cast<std::uint8_t>(16 + (i % W) * 200 / W);
    std::vector<std::uint8_t> y, u, v;
    double cpu0 = process_cpu_ms();
    for (auto _ : state) {
        // The first frame builds the looks' pipelines and compiles their programs.
        if (frame == 1) cpu0 = process_cpu_ms();
        ++frame;
        in.timeline_time += 1.0 / 30.0;
        // 8 to 12 m/s over seven seconds, as the bench ride; power follows.
        sample.speed_mps = 8.0 + 4.0 * std::fmod(in.timeline_time, 7.0) / 7.0;
        sample.power_w = 200.0 + 10.0 * *sample.speed_mps;
        in.sample = sample;
        if (state.range(0) == 3) {
            const headless::VideoPlanes planes{
                {y0.data(), y0.size(), W}, {u0.data(), u0.size(), W / 2}, {v0.data(), v0.size(), W / 2}};
            if (frame == 1) {
                benchmark::DoNotOptimize(r.draw_look_patches(planes, in).data());
                glFinish();
            } else {
                look_patches_frame(r, planes, in);
            }
            continue;
        }
        if (state.range(0) == 2) {
            state.PauseTiming();
            y = y0, u = u0, v = v0;
            state.ResumeTiming();
            const headless::VideoPlanes planes{{y.data(), y.size(), W}, {u.data(), u.size(), W / 2}, {v.data(), v.size(), W / 2}};
            const auto bgra = r.draw_overlay_bgra_over(planes, in);
            const headless::OverlayPixels overlay{bgra.data(), bgra.size(), 1920, 1080, headless::OverlayByteOrder::Bgra};
            const headless::SdrPlaneRefs refs{y.data(), u.data(), v.data(), y.size(), u.size(), v.size(), W, W / 2, W / 2};
            if (!headless::blend_overlay_sdr_fixed(refs, W, H, overlay, r.settings().color_matrix)) std::abort();
            benchmark::DoNotOptimize(y.data());
            continue;
        }
        auto rgba = r.render_frame_to_rgba(in);
        if (!rgba) std::abort();
        benchmark::DoNotOptimize(rgba->pixels.data());
    }
    if (frame > 1) state.counters["process_cpu_ms"] = (process_cpu_ms() - cpu0) / static_cast<double>(frame - 1);
    if (const auto* l = r.looks(); l && l->voxel_luxe_pipeline())
        state.counters["voxel_renders_per_frame"] =
            static_cast<double>(l->voxel_luxe_pipeline()->renders()) / static_cast<double>(frame);
    if (const auto* l = r.looks(); l && l->gauge_pipeline()) {
        state.counters["gauge_draws_per_frame"] =
            static_cast<double>(l->gauge_pipeline()->recipe_draws()) / static_cast<double>(frame);
        for (const auto& e : elements)
            if (auto size = l->gauge_pipeline()->target_size(kExportSlot, e.id)) {
                state.counters["gauge_w"] = size->first;
                state.counters["gauge_h"] = size->second;
            }
    }
    if (const auto* l = r.looks(); l && l->voxel_luxe_pipeline())
        for (const auto& e : elements)
            if (auto size = l->voxel_luxe_pipeline()->target_size(e.id)) {
                state.counters["voxel_w"] = size->width;
                state.counters["voxel_h"] = size->height;
            }
}
BENCHMARK(BM_ExportOverlayCaseG)
    ->ArgNames({"looks", "only"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({3, 0})
    ->Args({3, 1})
    ->Args({3, 2})
    ->MinTime(3.0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// The GL thread's looks over a fixed 31 frames, for an instruction count under callgrind, where a
// timed minimum would stop after the first.
BENCHMARK(BM_ExportOverlayCaseG)
    ->Name("BM_ExportLooksFrames")
    ->ArgNames({"looks", "only"})
    ->Args({3, 0})
    ->Args({3, 1})
    ->Args({3, 2})
    ->Iterations(31)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The picture under a voxel-luxe look, 1080p: 0 the renderer's compute pass and its wait (the
// GPU path), 1 the CPU conversion from the decoded planes and its upload (the CPU-blend path),
// 2 the conversion alone.
void BM_SceneColour(benchmark::State& state) {
    static const bool assets = setenv("KELVO_ASSETS_DIR", KELVO_BENCH_ASSET_ROOT, 0) == 0;
    (void)assets;
    headless::RendererSettings s;
    s.output_width = s.source_width = 1920;
    s.output_height = s.source_height = 1080;
    unsetenv("DISPLAY");
    auto renderer = headless::create_headless_renderer(s, {});
    if (!renderer) std::abort();
    auto& r = **renderer;
    auto speedo = OverlayElement::create(OverlayType::SpeedGauge);
    speedo.style_override = corvanta::compositor::style::StyleOverride{corvanta::compositor::style::SpeedometerStyle::VoxelLuxe};
    const std::vector<OverlayElement> elements{speedo};
    const std::size_t W = 1920, H = 1080;
    std::vector<std::uint8_t> y(W * H, 90), u(W * H / 4, 120), v(W * H / 4, 140), rgba;
    const headless::VideoPlanes planes{{y.data(), y.size(), W}, {u.data(), u.size(), W / 2}, {v.data(), v.size(), W / 2}};
    auto texture = cgpu::Texture::create_2d(1920, 1080, cgpu::TextureFormat::Rgba8, "bench::scene");
    if (!texture) std::abort();
    const auto k = headless::colour_params(headless::ColorMatrix::Bt709).to_rgb;
    for (auto _ : state) {
        if (state.range(0) == 0) {
            if (!r.prepare_voxel_luxe_scene_color(planes, elements, 1.0)) std::abort();
        } else {
            const corvanta::compositor::voxel_luxe::Yuv420View view{y.data(), u.data(), v.data(), y.size(), u.size(), v.size(),
                                                                    W,        W / 2,    W / 2,    1920,     1080};
            if (!corvanta::compositor::voxel_luxe::yuv420_to_rgba(view, {k[0], k[1], k[2], k[3]}, rgba)) std::abort();
            if (state.range(0) == 2) continue;
            glTextureSubImage2D(texture->id(), 0, 0, 0, 1920, 1080, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
            glFinish();
        }
    }
}
BENCHMARK(BM_SceneColour)->ArgName("cpu")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
