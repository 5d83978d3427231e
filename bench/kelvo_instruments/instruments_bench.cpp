// The distance-field atlas build, and Apex frames: a steady one (live overrides and in-place
// geometry only) and a rebuild (new text: scene from the model, glyph clones, prepare).
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <epoxy/gl.h>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "../headless_gl.h"
#include "apex_stand_ins.h"
#include "gpu/context.h"
#include "gpu/resources.h"
#include "kelvo/instruments/apex_renderer.h"
#include "kelvo/instruments/font_atlas.h"
#include "kelvo/instruments/holographic_hud.h"

namespace {

namespace fs = std::filesystem;
using namespace kelvo;

// About the anime set: digits, capitals and a few signs, 256 px, range 12, padding 14.
void BM_FontAtlasAnimeSet(benchmark::State& state) {
    std::ifstream in(CORVANTA_SOURCE_DIR "/.cache/fonts/node_modules/@fontsource/orbitron/files/orbitron-latin-900-normal.woff2",
                     std::ios::binary);
    instruments::FontAtlasConfig config;
    config.font_bytes.assign(std::istreambuf_iterator<char>(in), {});
    config.chars = "0123456789ABCDEFGHIKLMNOPRSTUVWXYZ%./:- ";
    config.px_size = 256.0f;
    config.sdf_range_px = 12.0f;
    config.padding_px = 14;
    for (auto _ : state) {
        auto atlas = instruments::build_font_atlas_image(config);
        if (!atlas) state.SkipWithError(atlas.error().to_string().c_str());
        benchmark::DoNotOptimize(atlas);
    }
    state.counters["glyphs"] = double(config.chars.size());
}
BENCHMARK(BM_FontAtlasAnimeSet)->Unit(benchmark::kMillisecond)->MinTime(2.0);

struct PowerGauge {
    fs::path root = fs::temp_directory_path() / ("apex_bench_" + std::to_string(::getpid()));
    std::unique_ptr<apex_instruments::ApexInstrumentRenderer> renderer;
    std::optional<corvanta::gpu::Texture> tex;
    std::optional<corvanta::gpu::Framebuffer> fb;
    PowerGauge() {
        bench::gl_context();
        kelvo_stand_ins::write_apex_instrument(root / "gltf/apex_instruments/power", "power");
        renderer =
            apex_instruments::ApexInstrumentRenderer::create(root, {}, apex_instruments::ApexInstrumentKind::Power).value();
        tex.emplace(std::move(corvanta::gpu::Texture::create_2d(400, 400, corvanta::gpu::TextureFormat::Rgba8, "bench").value()));
        fb.emplace(std::move(corvanta::gpu::Framebuffer::create(*tex, "bench").value()));
    }
    ~PowerGauge() { fs::remove_all(root); }
    bool frame(float value, std::uint64_t index) {
        FrameTarget f;
        f.resolution = {400, 400};
        f.viewport = {0, 0, 400, 400};
        FrameTime t;
        t.frame_index = index;
        return bool(renderer->render_frame({fb->id(), 400, 400}, t, f, apex_instruments::ApexPowerFrame{{value, 600.0f}}));
    }
};

// A whole frame whose text stays "141": the arc rewritten in place, a new needle override, and the
// mesh pass drawn to the end (glFinish). llvmpipe shades vertices on the calling thread, so the
// CPU column holds the pass's vertex work too.
void BM_ApexSteadyFrame(benchmark::State& state) {
    PowerGauge g;
    std::uint64_t i = 0;
    g.frame(141.0f, i++);
    for (auto _ : state) {
        if (!g.frame(141.0f + 0.4f * float(i % 2), i)) state.SkipWithError("frame failed");
        ++i;
        glFinish();
    }
    if (g.renderer->stats().rebuilds != 1) state.SkipWithError("a steady frame rebuilt");
}
BENCHMARK(BM_ApexSteadyFrame)->Unit(benchmark::kMillisecond);

// The steady frame's own CPU work without the pass: geometry, text key and live overrides.
void BM_ApexSteadyCpu(benchmark::State& state) {
    PowerGauge g;
    g.frame(141.0f, 0);
    const auto& scene = g.renderer->pass()->scene();
    float v = 141.0f;
    for (auto _ : state) {
        const apex_instruments::ApexInstrumentFrame f = apex_instruments::ApexPowerFrame{{v, 600.0f}};
        v = v == 141.0f ? 141.4f : 141.0f;
        auto meshes = apex_instruments::generate_geometry(f);
        auto key = apex_instruments::text_key(f);
        auto live = apex_instruments::live_overrides(scene, f);
        benchmark::DoNotOptimize(meshes);
        benchmark::DoNotOptimize(key);
        benchmark::DoNotOptimize(live);
    }
}
BENCHMARK(BM_ApexSteadyCpu)->Unit(benchmark::kMicrosecond);

// A new value text every frame: rebuild of the scene and a new prepare.
void BM_ApexRebuildFrame(benchmark::State& state) {
    PowerGauge g;
    std::uint64_t i = 0;
    for (auto _ : state) {
        if (!g.frame(100.0f + float(i % 200), i)) state.SkipWithError("frame failed");
        ++i;
        glFinish();
    }
}
BENCHMARK(BM_ApexRebuildFrame)->Unit(benchmark::kMillisecond);

fs::path hud_root() {
    static const fs::path root = [] {
        const fs::path r = fs::temp_directory_path() / ("hud_bench_" + std::to_string(::getpid()));
        fs::create_directories(r / "fonts");
        fs::copy_file(CORVANTA_SOURCE_DIR "/.cache/fonts/node_modules/@fontsource/orbitron/files/orbitron-latin-900-normal.woff2",
                      r / "fonts" / "FlightDisplay-Black.ttf", fs::copy_options::overwrite_existing);
        return r;
    }();
    return root;
}

holographic::PowerFrame busy_power() {
    holographic::PowerFrame f;
    f.label = "POWER";
    f.value = 710.0f;
    for (int i = 0; i < 61; ++i) f.history[i] = 300.0f + 400.0f * std::sin(float(i) * 0.2f);
    return f;
}

// Geometry of the anime power look and of the corridor, per frame, on the CPU.
void BM_HudGeometry(benchmark::State& state) {
    bench::gl_context();
    auto hud = holographic::HolographicHud::create(hud_root(), corvanta::gpu::TextureFormat::Rgba8,
                                                   "0123456789.-ABCDEFGHIJKLMNOPQRSTUVWXYZ/ ")
                   .value();
    holographic::HudGeometry g;
    const auto power = busy_power();
    double distance = 0.0;
    for (auto _ : state) {
        g.instances.clear();
        if (state.range(0) == 0)
            holographic::power(g, hud->font(), power);
        else
            holographic::flight_corridor(g, hud->font(), {40.0f, 80.0f, "kmh", distance += 0.5});
        benchmark::DoNotOptimize(g.instances.data());
    }
    state.counters["instances"] = double(g.instances.size());
}
BENCHMARK(BM_HudGeometry)->ArgName("corridor")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The whole HUD frame at 1000 x 667: geometry, upload and the pass, waited for.
void BM_HudDraw(benchmark::State& state) {
    bench::gl_context();
    auto hud = holographic::HolographicHud::create(hud_root(), corvanta::gpu::TextureFormat::Rgba8,
                                                   "0123456789.-ABCDEFGHIJKLMNOPQRSTUVWXYZ/ ")
                   .value();
    const holographic::AnimeInstrumentFrame power = busy_power();
    double distance = 0.0;
    for (auto _ : state) {
        if (state.range(0) == 0)
            hud->draw_anime_instrument({1000, 667}, {1000, 667}, power);
        else
            hud->draw_flight_corridor({1000, 667}, {1000, 714}, {40.0f, 80.0f, "kmh", distance += 0.5});
        glFinish();
    }
}
BENCHMARK(BM_HudDraw)->ArgName("corridor")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
