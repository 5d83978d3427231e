// Voxel-luxe GLB scenes with the build's stand-in models: the pure layouts and scene builds per
// frame (one core), a relayout at 1200 x 600 (layout, scene, pass update, engine prepare and draw)
// and a steady frame (mesh pass, bloom, temporal resolve) at 1200 x 600 and 1920 x 1080.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <epoxy/gl.h>
#include <filesystem>
#include <unistd.h>

#include "../headless_gl.h"
#include "compositor/voxel_luxe/effect.h"
#include "compositor/voxel_luxe/glb_effect.h"
#include "compositor/voxel_luxe/glb_scene.h"
#include "gpu/adapter.h"
#include "gpu/context.h"
#include "kelvo/capabilities/capabilities.h"

namespace {

namespace fs = std::filesystem;
namespace vl = kelvo::voxel_luxe;
namespace ps = kelvo::pixel_segment;
using namespace corvanta::compositor::voxel_luxe;

// The build's generated asset root: the models, fonts and matcaps.
const fs::path& models() {
    // The path is a function-local static, built on the first call and kept until exit, so the
    // reference stays valid for callers that take c_str() from it.
    static const fs::path dir = KELVO_BENCH_ASSET_ROOT;
    return dir;
}

struct Registries {
    vl::VoxelLuxeGlyphRegistry luxe, pixel;
    vl::VoxelLuxeSplitsExtension splits;
    ps::PixelSegmentPartRegistry parts;
};

const Registries& registries() {
    // Everything is imported and merged once, on the first call. The layout benchmarks call
    // registries() before their loops, so file reading and registry building stay out of the
    // timings. value() throws when a model fails to load or build, so no benchmark runs on a
    // half-filled set.
    static const Registries r = [] {
        auto load = [](const char* f) { return kelvo::assets::import_gltf_file(models() / f).value(); };
        Registries out;
        out.luxe = vl::build_glyph_registry(load("gltf/voxel_luxe/VoxelLuxe_FullSet.glb")).value();
        out.splits = vl::build_splits_extension(load("gltf/voxel_luxe/VoxelLuxe_SplitsExtension.glb")).value();
        (void)vl::merge_splits_glyphs(out.luxe, out.splits);
        // The imported document is kept in a variable because it is needed twice: for the glyph
        // registry and then for the letter glyphs merged into that registry.
        const auto pixel = load("gltf/pixel_glow/PixelGlow_FullSet.glb");
        out.pixel = vl::build_glyph_registry(pixel).value();
        (void)vl::merge_letter_glyphs(out.pixel, pixel, vl::kFullSetLabel);
        out.parts = ps::build_part_registry(load("gltf/pixel_glow/PixelSegment_Panel.glb")).value();
        return out;
    }();
    return r;
}

void BM_ValueLayoutAndGlyphScene(benchmark::State& state) {
    const auto& r = registries();
    for (auto _ : state) {
        auto layout = vl::layout_value(r.luxe, vl::VoxelLuxeValueMetrics::luxe(), "123.4", "MPH");
        auto scene = vl::build_glyph_scene(*layout, 2.0f, true, {});
        // Keeps the compiler from dropping a scene that nothing else reads, which would leave the
        // loop measuring too little.
        benchmark::DoNotOptimize(scene);
    }
}
BENCHMARK(BM_ValueLayoutAndGlyphScene);

void BM_SplitsLayoutAndScene(benchmark::State& state) {
    const auto& r = registries();
    std::vector<vl::VoxelLuxeSplitsRow> rows;
    // Seven rows, from "1" with "4:11.6" to "7" with "4:17.6". They are made ahead of the loop so
    // that string building is not timed.
    for (int i = 1; i <= 7; ++i) rows.push_back({std::to_string(i), "4:1" + std::to_string(i) + ".6"});
    for (auto _ : state) {
        auto layout = vl::layout_splits({}, r.luxe, r.splits, rows, true, 6);
        auto scene = vl::build_splits_scene(*layout, 0.6f, {});
        benchmark::DoNotOptimize(scene);
    }
}
BENCHMARK(BM_SplitsLayoutAndScene);

void BM_PixelSegmentLayoutAndScene(benchmark::State& state) {
    const auto& r = registries();
    ps::PixelSegmentLayoutInput in;
    in.has_pr = 1;
    in.pr_progress = 0.5f;
    in.name = "Col du Galibier";
    in.distance_text = "11.2 / 18.1";
    in.percent_text = "62%";
    in.elapsed_text = "58:09";
    in.delta_text = "+1:12";
    in.you_progress = 0.6f;
    std::uint64_t step = 0;
    for (auto _ : state) {
        // Each pass moves the marquee on by a twelfth of a second, starting at 0: the 25th pass
        // has step 24 and so 2.0 seconds. The layout therefore gets a new input every time while
        // the texts stay the same.
        in.marquee_seconds = static_cast<double>(step++) / 12.0;
        auto layout = ps::layout_panel({}, r.parts, r.pixel, in);
        auto scene = ps::build_panel_scene(*layout, r.parts, 16.0f / 9.0f, {});
        benchmark::DoNotOptimize(scene);
    }
}
BENCHMARK(BM_PixelSegmentLayoutAndScene);

// Returns an effect that is sized and ready to draw, or aborts, since there would be nothing to
// measure. The GL context is set up first, and the asset folder goes into the environment before
// the build; the final 1 replaces a value the caller's shell may have set.
std::unique_ptr<VoxelLuxeEffect> effect(std::uint32_t w, std::uint32_t h, VoxelLuxeAssetPack pack = {}) {
    bench::gl_context();
    setenv("KELVO_ASSETS_DIR", models().c_str(), 1);
    auto e = build_voxel_luxe_effect(kelvo::gl_host_capabilities(corvanta::gpu::query_adapter()), w, h, pack);
    if (!e) {
        std::fprintf(stderr, "effect: %s\n", e.error().c_str());
        std::abort();
    }
    // The benchmarks read through e->glb without testing it, so an effect that came up without the
    // GLB path must stop here.
    if (!(*e)->glb) std::abort();
    if (!(*e)->resize({w, h})) std::abort();
    return std::move(*e);
}

// Every iteration shows another value: layout, scene, pass update, engine prepare and draw.
void BM_RelayoutAndDraw1200x600(benchmark::State& state) {
    auto e = effect(1200, 600);
    const auto controls = VoxelLuxeControls{};
    int value = 10;
    for (auto _ : state) {
        // The text runs "10.5", "11.5" and so on, so no two passes share a value. It also grows:
        // pass 91 shows "100.5", one glyph more than the pass before, so a longer run includes
        // wider layouts.
        const MetricContent m{std::to_string(value++) + ".5", {UnitLabelKind::Mph, {}}};
        if (auto r = render_glb_frame(*e, m, controls, {}, {}); !r) state.SkipWithError(r.error().c_str());
        // GL calls may return before the work is done; waiting here puts the drawing itself inside
        // the iteration and keeps one frame's work from spilling into the next.
        glFinish();
    }
    // Read once after the loop and not divided by the iterations, so it grows with the length of
    // the run and is a total, not a rate.
    state.counters["rebuilds"] = double(e->glb->generation);
}
BENCHMARK(BM_RelayoutAndDraw1200x600)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same value every frame: the mesh pass, bloom and the temporal resolve only.
void BM_SteadyFrame(benchmark::State& state) {
    const auto w = static_cast<std::uint32_t>(state.range(0)), h = static_cast<std::uint32_t>(state.range(1));
    auto e = effect(w, h);
    const MetricContent m{"123.4", {UnitLabelKind::Mph, {}}};
    // Lives outside the loop so that time and index carry on from frame to frame: after 60 passes
    // the index is 60 and the clock has moved by about one second.
    FrameCtx frame;
    for (auto _ : state) {
        frame.time_seconds += 1.0 / 60;
        ++frame.frame_index;
        if (auto r = render_glb_frame(*e, m, {}, {}, frame); !r) state.SkipWithError(r.error().c_str());
        glFinish();
    }
    state.counters["rebuilds"] = double(e->glb->generation);
}
BENCHMARK(BM_SteadyFrame)->Args({1200, 600})->Args({1920, 1080})->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A steady frame with every effect of the look on at intensity 1 and the flame burning: arg 0 the
// 3-D look (wind), arg 1 the pixel look (stars and fire).
void BM_SteadyFrameWithEffects1200x600(benchmark::State& state) {
    const bool pixel = state.range(0) == 1;
    auto e = effect(1200, 600, {pixel ? VoxelLuxeAssetPack::Kind::PixelGlow : VoxelLuxeAssetPack::Kind::Luxe, 0});
    const MetricContent m{"123.4", {UnitLabelKind::Mph, {}}};
    VoxelLuxeControls controls;
    // Both arguments get the same four switches, so the two runs differ only in the asset pack
    // chosen above.
    controls.flame_enabled = controls.wind_enabled = controls.stars_enabled = controls.pixel_fire_enabled = true;
    FrameCtx frame;
    for (auto _ : state) {
        frame.time_seconds += 1.0 / 60;
        ++frame.frame_index;
        if (auto r = render_glb_frame(*e, m, controls, {1.0f, 1.0f, 1.0f, 1.0f}, frame); !r)
            state.SkipWithError(r.error().c_str());
        glFinish();
    }
    // Shows whether the flame flag was set in the state left by the last frame, so a run that was
    // meant to include the flame can be checked from its output.
    state.counters["flame"] = e->glb->chain_flags[0] ? 1.0 : 0.0;
}
BENCHMARK(BM_SteadyFrameWithEffects1200x600)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

namespace {

// The mesh pass alone (engine run), for telling its share from bloom and the resolve.
void BM_MeshPassOnly1200x600(benchmark::State& state) {
    auto e = effect(1200, 600);
    const MetricContent m{"123.4", {UnitLabelKind::Mph, {}}};
    // One whole frame must come first: the loop below passes no value or controls, so it relies on
    // the scene this call leaves in e->glb.
    if (auto r = render_glb_frame(*e, m, {}, {}, {}); !r) state.SkipWithError(r.error().c_str());
    // The view draws into the effect's own framebuffer, so its size has to match the one given to
    // effect() above.
    const kelvo::TargetView view{e->render.framebuffer.id(), 1200, 600};
    FrameCtx frame;
    for (auto _ : state) {
        // Only the index moves here; the frame's time keeps its starting value, unlike in the
        // whole-frame benchmarks.
        ++frame.frame_index;
        if (auto r = draw_voxel_luxe_scene(*e->glb, view, frame); !r) state.SkipWithError(r.error().c_str());
        glFinish();
    }
    state.counters["shadow_map"] = double(e->glb->mesh_pass->shadow_map_size());
    state.counters["draws"] = double(e->glb->mesh_pass->draw_count());
}
BENCHMARK(BM_MeshPassOnly1200x600)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// A steady frame without bloom (arg 0) or without the temporal resolve (arg 1), to split the post cost.
void BM_SteadyFrameWithout1200x600(benchmark::State& state) {
    auto e = effect(1200, 600);
    // Exactly one stage is taken out, before the first frame is drawn. The stage's cost is roughly
    // the 1200 x 600 result of BM_SteadyFrame minus the result here. Each argument builds its own
    // effect, so the change does not reach the other run.
    if (state.range(0) == 0)
        e->bloom.reset();
    else
        e->temporal = false;
    const MetricContent m{"123.4", {UnitLabelKind::Mph, {}}};
    FrameCtx frame;
    for (auto _ : state) {
        frame.time_seconds += 1.0 / 60;
        ++frame.frame_index;
        if (auto r = render_glb_frame(*e, m, {}, {}, frame); !r) state.SkipWithError(r.error().c_str());
        glFinish();
    }
}
BENCHMARK(BM_SteadyFrameWithout1200x600)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
