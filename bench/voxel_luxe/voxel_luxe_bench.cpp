// The voxel-luxe passes on this machine's GL, by wall clock after glFinish: the layered blit of a
// 600 x 400 and a 1200 x 800 rectangle, FXAA of a 1200 x 800 target, the presented-frame copy at
// 1920 x 1080, the procedural readout rendered at 1200 x 600, a steady frame of each instrument
// pack (0 chronograph, 1 Apex power, 2 flight corridor, 3 anime heart rate), and one export frame
// of 1920 x 1080 (B, G, R, A bytes, as the export's overlay) with a 600 x 300 readout over the
// video picture, its value new on every change or going back and forth between two.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <epoxy/gl.h>
#include <fmt/format.h>

#include "../headless_gl.h"
#include "compositor/voxel_luxe/export_frame.h"
#include "compositor/voxel_luxe/passes.h"
#include "compositor/voxel_luxe/pipeline.h"
#include "compositor/voxel_luxe/scene_capture.h"
#include "gpu/adapter.h"
#include "gpu/context.h"

namespace {

using namespace corvanta::compositor::voxel_luxe;
namespace cgpu = corvanta::gpu;

cgpu::HeadlessContext& context() {
    static const bool assets = setenv("KELVO_ASSETS_DIR", KELVO_BENCH_ASSET_ROOT, 1) == 0;
    (void)assets;
    return bench::gl_context();
}

cgpu::Texture texture(std::uint32_t w, std::uint32_t h, cgpu::TextureFormat f) {
    auto t = cgpu::Texture::create_2d(w, h, f);
    if (!t) std::abort();
    const float c[4] = {0.4f, 0.5f, 0.6f, 0.8f};
    glClearTexImage(t->id(), 0, GL_RGBA, GL_FLOAT, c);
    return std::move(*t);
}

// The layered blit (every layer on) of a content texture twice the rectangle into a 1080p frame.
void BM_Blit(benchmark::State& state) {
    context();
    const auto w = static_cast<std::uint32_t>(state.range(0)), h = static_cast<std::uint32_t>(state.range(1));
    auto blit = BlitPass::create();
    if (!blit) std::abort();
    const auto source = texture(2 * w, 2 * h, cgpu::TextureFormat::Rgba16F);
    const auto frame = texture(1920, 1080, cgpu::TextureFormat::Rgba8);
    auto fb = cgpu::Framebuffer::create(frame);
    BlitInputs in;
    in.rect_min = {-static_cast<float>(w) / 1920.0f, static_cast<float>(h) / 1080.0f};
    in.rect_max = {static_cast<float>(w) / 1920.0f, -static_cast<float>(h) / 1080.0f};
    in.scene_bound = true;
    in.unit_label_kind = 2;
    const auto u = make_blit_uniforms(in);
    auto buffer = cgpu::Buffer::create(sizeof(u), {reinterpret_cast<const std::uint8_t*>(&u), sizeof(u)});
    fb->bind();
    blit->draw(*buffer, source, frame);  // compiles the program's variants before timing
    glFinish();
    for (auto _ : state) {
        blit->draw(*buffer, source, frame);
        glFinish();
    }
}
BENCHMARK(BM_Blit)->Args({600, 400})->Args({1200, 800})->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Fxaa(benchmark::State& state) {
    context();
    auto fxaa = FxaaPass::create();
    if (!fxaa) std::abort();
    const auto input = texture(1200, 800, cgpu::TextureFormat::Rgba16F);
    const auto output = texture(1200, 800, cgpu::TextureFormat::Rgba16F);
    auto fb = cgpu::Framebuffer::create(output);
    fxaa->encode(input, *fb);
    glFinish();
    for (auto _ : state) {
        fxaa->encode(input, *fb);
        glFinish();
    }
}
BENCHMARK(BM_Fxaa)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PresentedFrameCopy(benchmark::State& state) {
    context();
    const auto back = texture(1920, 1080, cgpu::TextureFormat::Rgba8);
    auto fb = cgpu::Framebuffer::create(back);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fb->id());
    for (auto _ : state) {
        scene_capture::request();
        scene_capture::capture_frame(1920, 1080, cgpu::TextureFormat::Rgba8);
        glFinish();
    }
    scene_capture::reset_for_tests();
}
BENCHMARK(BM_PresentedFrameCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

// A changing readout (new frame time every iteration) at a content size of 600 x 300: targets of
// 1200 x 600, extruded glyphs, bloom and the temporal resolve.
void BM_ProceduralReadout(benchmark::State& state) {
    context();
    auto p =
        VoxelLuxePipeline::create_blit_pipeline(cgpu::Format::Rgba8Unorm, kelvo::gl_host_capabilities(cgpu::query_adapter()));
    if (!p) std::abort();
    PrepareRequest r;
    r.overlay_id = corvanta::telemetry::Uuid::new_v4();
    r.content_size = {600, 300};
    r.content = MetricContent{"36.0", {UnitLabelKind::Kmh, {}}};
    r.force = true;
    r.ndc_min = {-0.5f, 0.5f};
    r.ndc_max = {0.5f, -0.5f};
    (*p)->prepare(r);
    r.frame.time_seconds = 1.0;
    (*p)->prepare(r);
    glFinish();
    double t = 1.0;
    for (auto _ : state) {
        r.frame.time_seconds = (t += 1.0 / 60.0);
        (*p)->prepare(r);
        glFinish();
    }
    state.counters["renders"] = static_cast<double>((*p)->renders());
}
BENCHMARK(BM_ProceduralReadout)->Unit(benchmark::kMillisecond)->UseRealTime();

// A steady instrument frame through the pipeline at a content size of 400 x 400 (targets of
// 800 x 800): the pack's renderer, FXAA into the render target, and the blit into a 1080p frame.
// The value moves within its displayed number, so no scene is rebuilt.
void BM_DedicatedFrame(benchmark::State& state) {
    namespace apex = kelvo::apex_instruments;
    using K = VoxelLuxeAssetPack::Kind;
    context();
    auto p =
        VoxelLuxePipeline::create_blit_pipeline(cgpu::Format::Rgba8Unorm, kelvo::gl_host_capabilities(cgpu::query_adapter()));
    if (!p) std::abort();
    PrepareRequest r;
    r.overlay_id = corvanta::telemetry::Uuid::new_v4();
    r.content_size = {400, 400};
    r.force = true;
    r.ndc_min = {-0.4f, 0.7f};
    r.ndc_max = {0.0f, -0.05f};
    auto set_value = [&](float v) {
        switch (state.range(0)) {
            case 0:
                r.pack = {K::ApexChronograph, 0};
                r.content = ApexFrame{47.21f + v, 80.0f, "KMH"};
                break;
            case 1:
                r.pack = {K::ApexInstrument, 1};
                r.content = InstrumentContent{apex::ApexPowerFrame{{141.1f + v, 600.0f}}};
                break;
            case 2:
                r.pack = {K::FlightCorridor, 0};
                r.content = FlightCorridorFrame{40.0f, 100.0f + v, "KMH", 80.0f};
                break;
            default: {
                kelvo::holographic::HeartRateFrame f;
                f.label = "HEART RATE";
                f.value = 120.0f + v;
                for (auto& s : f.history) s = 120.0f;
                r.pack = {K::AnimeInstrument, 0};
                r.content = AnimeInstrumentContent{f};
            }
        }
    };
    const auto frame = texture(1920, 1080, cgpu::TextureFormat::Rgba8);
    auto fb = cgpu::Framebuffer::create(frame);
    set_value(0.0f);
    (*p)->prepare(r);
    fb->bind();
    if (!(*p)->render_blit(r.overlay_id)) std::abort();
    glFinish();
    float v = 0.0f;
    double prepare_ms = 0.0;
    for (auto _ : state) {
        v = v > 0.02f ? 0.0f : v + 0.01f;
        set_value(v);
        const auto start = std::chrono::steady_clock::now();
        (*p)->prepare(r);
        glFinish();
        prepare_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        fb->bind();
        (*p)->render_blit(r.overlay_id);
        glFinish();
    }
    state.counters["builds"] = static_cast<double>((*p)->builds());
    state.counters["prepare_ms"] = prepare_ms / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DedicatedFrame)->ArgName("pack")->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

// One export frame: the look drawn into the overlay and finished. Kept out of line so an
// instruction count can be taken of it alone (callgrind --toggle-collect, with LP_NUM_THREADS=0
// so the software rasteriser runs on this thread).
[[gnu::noinline]] void export_frame(ExportVoxelLuxe& exporter, const VoxelLuxePrimitiveData& d,
                                    const corvanta::compositor::drawing::RectF& rect, const cgpu::Framebuffer& framebuffer,
                                    const CapturedScene& scene) {
    exporter.draw(d, rect, framebuffer, scene);
    glFinish();
}

// The export's pipeline drawing a 600 x 300 readout (grown to 816 x 390) whose frame time moves
// every iteration into a 1920 x 1080 overlay, with the video picture bound for the reflections.
// The value changes `changes` times a second of a 30 fps export (0: never, 30: on every frame);
// with `fresh` 1 each change shows a value not shown before in which one digit changed (the
// tenths; every tenth change the units too), with 2 one in which every digit changed; with 0 the
// value goes back and forth between two (after the first two, each is a kept picture). A counter
// gives the share of drawn frames finished only where their picture changed.
void BM_ExportFrame(benchmark::State& state) {
    context();
    auto exporter = ExportVoxelLuxe::create(kelvo::gl_host_capabilities(cgpu::query_adapter()), cgpu::Format::Bgra8Unorm);
    auto overlay = cgpu::Texture::create_2d(1920, 1080, cgpu::TextureFormat::Rgba8, "bench::overlay");
    auto picture = cgpu::Texture::create_2d(1920, 1080, cgpu::TextureFormat::Rgba8, "bench::picture");
    if (!exporter || !overlay || !picture) std::abort();
    auto framebuffer = cgpu::Framebuffer::create(*overlay);
    if (!framebuffer) std::abort();
    auto scene_texture = std::make_shared<cgpu::Texture>(std::move(*picture));
    const CapturedScene scene{scene_texture, 1920, 1080, cgpu::TextureFormat::Rgba8};
    const auto fresh = state.range(1);
    auto value = [&](int n) {
        if (fresh == 1) return fmt::format("{:.1f}", 36.0 + 0.1 * n);
        if (fresh == 2) return fmt::format("{}{}.{}", 1 + n % 9, (n + 5) % 10, (7 * n + 3) % 10);
        return std::string(n % 2 ? "36.1" : "36.0");
    };
    VoxelLuxePrimitiveData d;
    d.overlay_id = corvanta::telemetry::Uuid::new_v4();
    d.content_height_fraction = 0.7692308f;
    d.content_width_fraction = 0.7352941f;
    const corvanta::compositor::drawing::RectF rect{600.0f - 108.0f, 600.0f, 816.0f, 390.0f};
    double t = 1.0;
    // Both values of the back-and-forth are drawn once before the timing; a fresh sequence starts
    // after a value of its own kind of change, so the first timed change is not the first drawn.
    const std::string before = fresh == 1 ? "35.9" : fresh == 2 ? "99.9" : value(1);
    for (const auto& v : {before, value(0)}) {
        d.content = MetricContent{v, {UnitLabelKind::Kmh, {}}};
        exporter->draw(d, rect, *framebuffer, scene);
        glFinish();
    }
    const auto renders_before = exporter->pipeline().renders();
    const auto reuses_before = exporter->pipeline().reuses();
    const auto parts_before = exporter->pipeline().partial_finishes();
    const int every = state.range(0) > 0 ? std::max<int>(1, 30 / static_cast<int>(state.range(0))) : 1 << 30;
    int frame = 0, change = 0;
    for (auto _ : state) {
        d.frame.time_seconds = (t += 1.0 / 30.0);
        if (++frame % every == 0) d.content = MetricContent{value(++change), {UnitLabelKind::Kmh, {}}};
        export_frame(*exporter, d, rect, *framebuffer, scene);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["renders_per_frame"] = static_cast<double>(exporter->pipeline().renders() - renders_before) / n;
    state.counters["reuses_per_frame"] = static_cast<double>(exporter->pipeline().reuses() - reuses_before) / n;
    const auto renders = exporter->pipeline().renders() - renders_before;
    if (renders > 0)
        state.counters["drawn_in_part"] =
            static_cast<double>(exporter->pipeline().partial_finishes() - parts_before) / static_cast<double>(renders);
}
BENCHMARK(BM_ExportFrame)
    ->ArgNames({"changes", "fresh"})
    ->Args({0, 0})
    ->Args({3, 1})
    ->Args({30, 1})
    ->Args({30, 2})
    ->Args({30, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
