// The Kelvo engine and its two looks on the GL of this machine, by wall clock after glFinish.
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <epoxy/gl.h>

#include "../headless_gl.h"
#include "allocation_counter.h"
#include "gpu/context.h"
#include "gpu/resources.h"
#include "kelvo/engine/engine.h"
#include "kelvo/recipes/angular_side_gauge_recipe.h"
#include "kelvo/recipes/speed_trail_recipe.h"

namespace {

using namespace kelvo;
namespace cgpu = corvanta::gpu;

// Owns the texture and the framebuffer made from it. Members are destroyed in reverse order, so
// the framebuffer goes before its texture. The view carries the framebuffer's id and the size but
// owns nothing, so the Target must outlive every render that uses it.
struct Target {
    cgpu::Texture texture;
    cgpu::Framebuffer framebuffer;
    TargetView view() const { return {framebuffer.id(), texture.width(), texture.height()}; }
};
Target make_target(std::uint32_t w, std::uint32_t h) {
    auto t = cgpu::Texture::create_2d(w, h, cgpu::TextureFormat::Rgba8);
    auto fb = cgpu::Framebuffer::create(*t);
    return {std::move(*t), std::move(*fb)};
}
// The viewport covers the whole target, and the clear colour is zero in all four channels, alpha
// included.
FrameTarget frame(float w, float h) {
    FrameTarget f;
    f.resolution = {w, h};
    f.viewport = {0, 0, w, h};
    f.clear_color = std::array<double, 4>{0, 0, 0, 0};
    return f;
}

// An effect with empty prepare and draw steps, so what is measured around it is the engine's own
// work. Both instances in BM_PrepareUnchanged report the same id.
class Nothing : public Effect {
public:
    std::uint64_t id() const override { return 1; }
    std::string_view name() const override { return "nothing"; }
    EffectIo io() const override { return {}; }
    EngineStatus prepare(const PrepareContext&) override { return {}; }
    void draw(const DrawContext&) override {}
};

void BM_PrepareUnchanged(benchmark::State& state) {
    bench::gl_context();
    auto engine = std::move(*KelvoEngine::create(cgpu::Format::Rgba8Unorm));
    Nothing a, b;
    // The slots hold plain pointers to the two local effects, which therefore have to live as long
    // as the slots are in use.
    const EffectSlot slots[] = {{true, &a}, {true, &b}};
    (void)engine->prepare(slots, {1920, 1080});
    // Read after the first prepare, so the allocations of setting up are left out and the average
    // below covers just the repeated calls with the same slots and size.
    const auto before = g_allocations.load();
    for (auto _ : state) benchmark::DoNotOptimize(engine->prepare(slots, {1920, 1080}));
    state.counters["allocs_per_call"] = double(g_allocations.load() - before) / double(state.iterations());
}
BENCHMARK(BM_PrepareUnchanged);

void BM_RunEmpty(benchmark::State& state) {
    bench::gl_context();
    auto engine = std::move(*KelvoEngine::create(cgpu::Format::Rgba8Unorm));
    auto target = make_target(64, 64);
    const std::vector<EffectSlot> none;
    (void)engine->prepare(none, {64, 64});
    const auto f = frame(64, 64);
    std::uint64_t i = 0;
    for (auto _ : state) {
        (void)engine->run(none, target.view(), {i / 60.0, i, 1.0f / 60.0f}, f);
        // GL calls may return before the work is done. Waiting here charges the frame's GPU work
        // to its own iteration instead of a later one.
        glFinish();
        ++i;
    }
}
BENCHMARK(BM_RunEmpty)->Unit(benchmark::kMillisecond);

void BM_Gauge(benchmark::State& state) {
    bench::gl_context();
    const auto w = static_cast<std::uint32_t>(state.range(0)), h = static_cast<std::uint32_t>(state.range(1));
    auto recipe = std::move(*AngularSideGaugeRecipe::create(cgpu::Format::Rgba8Unorm));
    auto target = make_target(w, h);
    const auto f = frame(float(w), float(h));
    AngularSideGaugeSettings s;
    s.valid = true;
    s.maximum = 60.0f;
    // All three optional parts are switched on, so the measured frame includes their cost.
    s.reaction_enabled = s.sparks_enabled = s.border_flash_enabled = true;
    s.value = 30.0f;
    s.ratio = 0.5f;
    // Programs compile on the first frame.
    if (auto first = recipe->render(target.view(), {0.5, 0, 1.0f / 60.0f}, f, s); !first) {
        state.SkipWithError(first.error().c_str());
        return;
    }
    // Waits for the warm-up frame, so that none of its work runs on into the first timed
    // iteration.
    glFinish();
    std::uint64_t i = 0;
    for (auto _ : state) {
        // The value climbs from 30 to about 49.7 over 60 frames and then drops back to 30; frame
        // 30 gives 40. The gauge thus never sees a steady reading.
        const float kmh = 30.0f + 20.0f * float((i % 60)) / 60.0f;
        s.value = kmh;
        // Has to follow the value against the maximum of 60 set above: 40 gives about 0.67. Frame
        // times in the loop start at 1.0, later than the 0.5 of the warm-up frame, so time does
        // not run backwards.
        s.ratio = kmh / 60.0f;
        (void)recipe->render(target.view(), {1.0 + i / 60.0, i, 1.0f / 60.0f}, f, s);
        glFinish();
        ++i;
    }
}
BENCHMARK(BM_Gauge)->Args({600, 900})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

// The trail's compute pass (its slot disabled: encoded, not drawn) and its draw, separately.
void BM_Trail(benchmark::State& state) {
    bench::gl_context();
    // Argument 0 runs the engine with the slot disabled, argument 1 calls the effect's draw
    // directly.
    const bool draw_only = state.range(0) == 1;
    auto created = SpeedTrailRecipe::create(cgpu::Format::Rgba8Unorm, k_speed_trail_seed, k_speed_trail_particles);
    if (!created) {
        state.SkipWithError(created.error().message.c_str());
        return;
    }
    auto recipe = std::move(*created);
    auto target = make_target(1920, 1080);
    const auto f = frame(1920, 1080);
    (void)recipe->render(target.view(), {0, 0, 1.0f / 60.0f}, f, {1.0f, {}});
    glFinish();
    // Both references point into the recipe, so they are taken after it has been moved to its
    // final place, and it must outlive them.
    auto& engine = recipe->engine();
    auto& effect = recipe->effect();
    EffectSlot slot{false, &effect};
    // Starts at 1 because the warm-up render above was frame 0.
    std::uint64_t i = 1;
    const auto before = g_allocations.load();
    for (auto _ : state) {
        const FrameTime t{i / 60.0, i, 1.0f / 60.0f};
        if (draw_only) {
            // Calling draw without the engine means filling in the context by hand. The pool and
            // globals are the engine's own, already set up by the warm-up render; no compute pass
            // runs in this branch.
            const DrawContext ctx{f.viewport,
                                  nullptr,
                                  nullptr,
                                  target.view(),
                                  engine.pool(),
                                  t,
                                  engine.globals(),
                                  ColorLoad{f.clear_color},
                                  1.0f,
                                  std::nullopt,
                                  cgpu::Format::Rgba8Unorm};
            effect.draw(ctx);
        } else {
            (void)engine.run(std::span(&slot, 1), target.view(), t, f);
        }
        glFinish();
        ++i;
    }
    // The starting count was read after the warm-up render, so this average holds only what the
    // loop allocates per frame, for whichever branch was chosen.
    state.counters["allocs_per_frame"] = double(g_allocations.load() - before) / double(state.iterations());
}
BENCHMARK(BM_Trail)->Arg(0)->Arg(1)->ArgName("draw")->Unit(benchmark::kMillisecond);

}  // namespace
