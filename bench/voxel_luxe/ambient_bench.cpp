// The ambient effects and the flame on this machine's GL, by wall clock after glFinish, and their
// CPU work: the distance bake of 32 x 72 x 24 voxels (the digits "88", and a sphere of 20,000
// triangles), the flame at 640 x 360 and 1920 x 1080, stars (73 quads), fire (a full grid) and
// ribbons (64 strips of 50 samples, 2 x 75,264 vertices) at 1920 x 1080, and one frame of the three
// simulations with the wind at 16 sub-steps.
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <epoxy/gl.h>

#include "../headless_gl.h"
#include "gpu/context.h"
#include "kelvo/effects/pixel_fire.h"
#include "kelvo/effects/pixel_stars.h"
#include "kelvo/effects/ribbon_strips.h"
#include "kelvo/engine/engine.h"
#include "kelvo/flame/block_digit_source.h"
#include "kelvo/flame/volumetric_flame.h"
#include "kelvo/recipes/wind_ribbons.h"

namespace {

namespace cgpu = corvanta::gpu;
using namespace kelvo;

// A UV sphere of 2 x rings x segments triangles.
flame::SdfBakeInput sphere_input(int rings, int segments) {
    flame::SdfPrimitive p;
    // Makes rings + 1 rows of vertices from pole to pole, so 100 x 100 gives 10,100. A pole is a
    // whole row of vertices at one point, which keeps the index arithmetic below the same for
    // every ring.
    for (int r = 0; r <= rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const float th = 3.14159265f * r / rings, ph = 6.2831853f * s / segments;
            p.positions.push_back({std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph)});
        }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // The modulo joins the last segment to the first, so no row needs a duplicate vertex
            // at the seam. With 100 segments, r = 0 and s = 99 give a = 99, b = 0, c = 199 and d =
            // 100.
            const auto a = static_cast<std::uint32_t>(r * segments + s),
                       b = static_cast<std::uint32_t>(r * segments + (s + 1) % segments);
            const auto c = a + static_cast<std::uint32_t>(segments), d = b + static_cast<std::uint32_t>(segments);
            // Both triangles share the edge between b and c and run along it in opposite
            // directions, which keeps the winding consistent over the surface.
            p.triangles.push_back({a, c, b});
            p.triangles.push_back({b, c, d});
        }
    flame::SdfBakeInput in;
    in.source.meshes.push_back({1, {p}});
    in.layout.instances.push_back({1});
    in.layout.bounds_min = {-1, -1, -1};
    in.layout.bounds_max = {1, 1, 1};
    return in;
}

void BM_FlameBake(benchmark::State& state) {
    const auto in = state.range(0) == 0 ? *flame::block_digit_sdf_input("88", 0.54f) : sphere_input(100, 100);
    std::size_t tris = 0;
    // Counts triangles as placed, not as stored, taking the instances to be spread evenly over the
    // meshes. Two meshes of 100 triangles with 4 instances give 100 * 4 / 2 for each mesh, 400 in
    // all. The sphere has one of each and gives 20,000.
    for (const auto& m : in.source.meshes)
        tris += m.primitives[0].triangles.size() * in.layout.instances.size() / in.source.meshes.size();
    for (auto _ : state) benchmark::DoNotOptimize(flame::bake_value_sdf(in.layout, in.source, {}, 16.0f / 9.0f));
    state.counters["triangles"] = static_cast<double>(tris);
}
BENCHMARK(BM_FlameBake)->ArgName("sphere")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Keeps the engine, the colour texture and the framebuffer made on it together for as long as
// frames are drawn. The engine is prepared for the effect of the first run, so each benchmark
// makes its own Frame and draws a single effect with it.
struct Frame {
    std::unique_ptr<KelvoEngine> engine;
    cgpu::Texture target;
    cgpu::Framebuffer fbo;
    std::uint32_t w, h;
    void run(Effect& e, double t) {
        EffectSlot slot{true, &e};
        FrameTarget frame;
        frame.resolution = {float(w), float(h)};
        frame.viewport = {0, 0, float(w), float(h)};
        // Preparation happens on the first run and is skipped afterwards. The benchmarks therefore
        // draw one frame before their timed loop.
        if (!engine->prepared() && !engine->prepare(std::span(&slot, 1), frame.resolution)) std::abort();
        if (!engine->run(std::span(&slot, 1), {fbo.id(), w, h}, {t, 1, 1.0f / 60.0f}, frame)) std::abort();
        // GL calls may return before the work is done. Waiting here makes the wall clock cover the
        // rendering and not just the submission.
        glFinish();
    }
};

Frame make_frame(std::uint32_t w, std::uint32_t h) {
    // The context has to exist before the engine, texture and framebuffer are created, as they
    // need GL.
    bench::gl_context();
    auto e = KelvoEngine::create(gpu::Format::Rgba16Float);
    auto t = cgpu::Texture::create_2d(w, h, cgpu::TextureFormat::Rgba16F);
    auto f = cgpu::Framebuffer::create(*t);
    if (!e || !t || !f) std::abort();
    return {std::move(*e), std::move(*t), std::move(*f), w, h};
}

void BM_Flame(benchmark::State& state) {
    const auto w = static_cast<std::uint32_t>(state.range(0)), h = static_cast<std::uint32_t>(state.range(1));
    auto frame = make_frame(w, h);
    OverlayTargets targets;
    // The same name fetches the texture from the engine's pool further down, so the two strings
    // must agree.
    targets.depth = "scene_depth";
    targets.width = w;
    targets.height = h;
    flame::VolumetricFlameEffect fx(targets);
    const auto in = *flame::block_digit_sdf_input("88", 0.54f);
    const auto volume = *flame::bake_value_sdf(in.layout, in.source, {}, float(w) / float(h));
    fx.set_sdf_volume(std::make_shared<flame::VoxelLuxeSdfTexture>(std::move(*flame::upload_sdf_volume(volume))));
    // The box comes from the baked volume, not from the bake's input, so it matches the distances
    // that were uploaded.
    fx.bounds_min = volume.min;
    fx.bounds_max = volume.max;
    // The glyph scene's orthographic camera: 2 units high, looking down -z from z = 10.
    const float aspect = float(w) / float(h);
    // Column by column, this maps depth 0 to z = 9.99 and depth 1 to 9.99 - 99.99 = -90, the near
    // and far planes at 0.01 and 100 from the camera. Clip x = 1 lands at x = aspect.
    fx.inverse_view_projection = {aspect, 0, 0, 0, 0, 1, 0, 0, 0, 0, -99.99f, 0, 0, 0, 9.99f, 1};
    // Runs before the pool lookup because it prepares the engine, and keeps that work out of the
    // timing.
    frame.run(fx, 0.5);
    auto depth = frame.engine->pool().texture("scene_depth");
    auto dfbo = cgpu::Framebuffer::create_targets({}, *depth);
    const float one = 1.0f;
    // Depth 1 is the far plane, so no scene geometry stands in front of the flame.
    glClearNamedFramebufferfv(dfbo->id(), GL_DEPTH, 0, &one);
    double t = 1.0;
    for (auto _ : state) frame.run(fx, t += 1.0 / 60.0);
}
BENCHMARK(BM_Flame)->Args({640, 360})->Args({1920, 1080})->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Stars(benchmark::State& state) {
    auto frame = make_frame(1920, 1080);
    PixelStarsEffect fx({{}, 256});
    // Neighbours start 0.027 apart but span 0.17, so six or seven quads overlap over most of the
    // row.
    for (std::uint32_t i = 0; i < 73; ++i) {
        const float x = -1.0f + 0.027f * static_cast<float>(i);
        fx.quads[i] = {{x, -0.2f, x + 0.17f, 0.0f}, {0.5f, 1.0f, 0, 0}};
    }
    // The quads are written by hand with no simulation behind them, so the count has to be set to
    // match.
    fx.instance_count = 73;
    frame.run(fx, 0.0);
    for (auto _ : state) frame.run(fx, 1.0);
}
BENCHMARK(BM_Stars)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Fire(benchmark::State& state) {
    auto frame = make_frame(1920, 1080);
    PixelFireEffect fx({});
    auto sim = new_pixel_fire_sim();
    // Four simulated seconds at 60 steps per second let the fire build up. The timed frames then
    // draw this same state again and again.
    for (int i = 1; i <= 240; ++i) sim.advance({i / 60.0, std::uint64_t(i), 1.0f / 60.0f}, 1.0f, fx);
    frame.run(fx, 0.0);
    for (auto _ : state) frame.run(fx, 1.0);
}
BENCHMARK(BM_Fire)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Ribbons(benchmark::State& state) {
    auto frame = make_frame(1920, 1080);
    RibbonStrips fx({{}, 64, 50, 4});
    auto wind = recipes::new_wind_ribbons(64);
    wind.max_active = 64.0f;
    // The last step is at 240 / 60 = 4.0 s, the time at which the frames below are drawn.
    for (int i = 1; i <= 240; ++i) wind.step(i / 60.0, 1.0f / 60.0f, 1.0f, fx);
    fx.ribbon_params.width = 0.03f;
    frame.run(fx, 4.0);
    for (auto _ : state) frame.run(fx, 4.0);
    state.counters["vertices"] = 2.0 * fx.vertex_count();
}
BENCHMARK(BM_Ribbons)->Unit(benchmark::kMillisecond)->UseRealTime();

// One frame of the three simulations; the wind at a 0.25 s gap (16 sub-steps of 1/64 s).
void BM_Simulations(benchmark::State& state) {
    // The effects merely receive what the simulations write. No Frame is made and nothing is
    // drawn, so the loop times CPU work.
    PixelFireEffect fire({});
    PixelStarsEffect stars({{}, 256});
    RibbonStrips ribbons({{}, 64, 50, 4});
    auto fire_sim = new_pixel_fire_sim();
    PixelStarsSim star_sim(0x9E3757A5);
    auto wind = recipes::new_wind_ribbons(64);
    wind.max_active = 64.0f;
    double t = 0.0;
    // Two seconds of warm-up in ordinary 1/60 s steps, so that the timed loop starts from running
    // simulations at t = 2.
    for (int i = 0; i < 120; ++i) {
        t += 1.0 / 60.0;
        fire_sim.advance({t, 0, 1.0f / 60.0f}, 1.0f, fire);
        star_sim.advance({t, 0, 1.0f / 60.0f}, 1.0f, stars);
        wind.step(t, 1.0f / 60.0f, 1.0f, ribbons);
    }
    const auto part = state.range(0);
    for (auto _ : state) {
        // The time jumps by a quarter second while the step passed along stays 1/64 s, so the
        // simulations have a gap to catch up on. It advances the same way whichever part is
        // selected.
        t += 0.25;
        if (part == 0 || part == 1) fire_sim.advance({t, 0, 1.0f / 64.0f}, 1.0f, fire);
        if (part == 0 || part == 2) star_sim.advance({t, 0, 1.0f / 64.0f}, 1.0f, stars);
        if (part == 0 || part == 3) wind.step(t, 1.0f / 64.0f, 1.0f, ribbons);
    }
}
// 0: all three; 1: fire alone (6 ticks); 2: stars alone; 3: wind alone.
BENCHMARK(BM_Simulations)->ArgName("part")->DenseRange(0, 3)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
