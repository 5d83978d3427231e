// Glyph meshing on one core: the twelve readout characters by the bevel route and the block digits.
#include <benchmark/benchmark.h>
#include <cstdlib>

#include "kelvo/text/block_digits.h"
#include "kelvo/text/glyph_extrude.h"

namespace {

using namespace kelvo::text;

// Opens the font on the first call and returns the same face afterwards, so the cost of starting
// FreeType and reading the file falls outside the timed loops. The library and the face are kept
// for the rest of the process, and callers must not free what they get.
FT_Face bench_face() {
    static FT_Face face = [] {
        FT_Library lib = nullptr;
        FT_Face f = nullptr;
        // The readout font of the generated asset root (Inter Bold), unless another is asked for.
        const char* path = std::getenv("KELVO_BENCH_FONT");
        // The order matters: the || opens the face only once the library has started. Without a
        // font there is nothing to measure, so a failure of either step ends the whole process
        // instead of skipping one benchmark.
        if (FT_Init_FreeType(&lib) != 0 ||
            FT_New_Face(lib, path ? path : KELVO_BENCH_ASSET_ROOT "/fonts/Inter-Bold.ttf", 0, &f) != 0) {
            std::abort();
        }
        return f;
    }();
    return face;
}

void BM_BevelRouteTwelveCharacters(benchmark::State& state) {
    FT_Face face = bench_face();
    ExtrudeSettings settings;
    settings.depth = 0.3f;
    std::size_t triangles = 0;
    for (auto _ : state) {
        // Reset in each iteration, so the counter reports the triangles of one set of twelve and
        // does not grow with the number of iterations.
        triangles = 0;
        for (const char32_t c : U"0123456789.:") {
            // A range loop over a string literal also visits its terminating zero, a thirteenth
            // element here; the check keeps it from being meshed as a glyph.
            if (c == 0) break;
            auto g = extrude_glyph(face, c, settings);
            if (!g)
                state.SkipWithError(g.error().message.c_str());
            else
                triangles += g->indices.size() / 3;
        }
        benchmark::DoNotOptimize(triangles);
    }
    state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(BM_BevelRouteTwelveCharacters)->Unit(benchmark::kMillisecond);

void BM_BlockDigitSet(benchmark::State& state) {
    for (auto _ : state) {
        // The set is built anew in each iteration and needs no font face, unlike the two glyph
        // benchmarks around it.
        auto set = build_block_digit_set(0.54f);
        if (!set) state.SkipWithError(set.error().message.c_str());
        benchmark::DoNotOptimize(set);
    }
}
BENCHMARK(BM_BlockDigitSet)->Unit(benchmark::kMillisecond);

// The rounded route for one glyph ("8") at the lattice size given.
void BM_RoundedGlyph(benchmark::State& state) {
    FT_Face face = bench_face();
    ExtrudeSettings settings;
    settings.depth = 0.3f;
    // The bevel benchmark leaves this setting at its default; the value given here belongs to the
    // rounded route.
    settings.inflation = 0.03f;
    settings.sdf_resolution = static_cast<unsigned>(state.range(0));
    for (auto _ : state) {
        auto g = extrude_glyph(face, U'8', settings);
        if (!g) state.SkipWithError(g.error().message.c_str());
        benchmark::DoNotOptimize(g);
    }
}
// The two sizes differ by a factor of four per edge, which shows how the cost grows with the
// lattice.
BENCHMARK(BM_RoundedGlyph)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);

}  // namespace

// Bloom at 1200 x 600 with stretch 1.8 on the GL of this machine, by wall clock after glFinish.
#include <epoxy/gl.h>

#include "gpu/context.h"
#include "kelvo/text_gl/bloom.h"

namespace {

// A GL context of the benchmark's own, off any display; without one the benchmark is skipped, saying why.
auto own_context(benchmark::State& state) {
    // This changes the environment of the whole process, so it also holds for the benchmarks that
    // run later. It has to come before the context is created to have an effect on it.
    unsetenv("DISPLAY");
    auto ctx = corvanta::gpu::HeadlessContext::create();
    if (!ctx) state.SkipWithError(ctx.error().message.c_str());
    // A failed result is returned as it is; the caller tests it and leaves before making any GL
    // object. The caller also has to hold on to a good one for as long as its GL objects live.
    return ctx;
}

void BM_Bloom1200x600Stretch(benchmark::State& state) {
    namespace gpu = corvanta::gpu;
    // Declared ahead of the bloom, texture and framebuffer: locals are destroyed in reverse order,
    // so the context goes last and the GL objects are released while it still exists.
    const auto ctx = own_context(state);
    if (!ctx) return;
    auto bloom = kelvo::text::LiquidTextBloom::create(gpu::TextureFormat::Rgba8, 1200, 600);
    auto out = gpu::Texture::create_2d(1200, 600, gpu::TextureFormat::Rgba8, "bench::out");
    auto fb = gpu::Framebuffer::create(*out);
    if (!bloom || !out || !fb) {
        state.SkipWithError("bloom setup failed");
        return;
    }
    kelvo::text::BloomParams p;
    p.radius_px = 6.0f;
    p.horizontal_stretch = 1.8f;
    for (auto _ : state) {
        // The source is the bloom's own silhouette texture. Nothing is drawn into it here, so the
        // timing covers the bloom alone and no text drawing.
        if (!bloom->encode(bloom->silhouette(), *fb, p)) state.SkipWithError("encode failed");
        glFinish();
    }
}
// Wall time is used because the drawing may happen on other threads or on a GPU, where the calling
// thread's CPU time would miss it.
BENCHMARK(BM_Bloom1200x600Stretch)->Unit(benchmark::kMillisecond)->UseRealTime();

// The voxel-luxe speedometer's bloom as an export draws it: half-float targets of its 1080p size,
// drawn whole (0) or again only where a new value changed the picture (1), the CPU time of the
// software rasteriser's threads included.
void BM_SpeedometerBloom(benchmark::State& state) {
    namespace gpu = corvanta::gpu;
    const auto ctx = own_context(state);
    if (!ctx) return;
    // Three tenths of 1920 x 1080 in each direction.
    constexpr std::uint32_t W = 576, H = 324;
    auto bloom = kelvo::text::LiquidTextBloom::create(gpu::TextureFormat::Rgba16F, W, H);
    auto source = gpu::Texture::create_2d(W, H, gpu::TextureFormat::Rgba16F, "bench::source");
    auto out = gpu::Texture::create_2d(W, H, gpu::TextureFormat::Rgba16F, "bench::out");
    if (!bloom || !source || !out) {
        state.SkipWithError("bloom setup failed");
        return;
    }
    // Made only after the textures have been checked, since it dereferences the one it draws into.
    auto fb = gpu::Framebuffer::create(*out);
    if (!fb) {
        state.SkipWithError(fb.error().message.c_str());
        return;
    }
    kelvo::text::BloomParams p;
    p.radius_px = 5.2f;
    p.glow_intensity = 0.52f;
    p.horizontal_stretch = 1.8f;
    const bool partial = state.range(0) != 0;
    // The numbers are two corners, not a corner and a size: 330 + 424 would pass the width of 576.
    // The box is 94 x 128 pixels, or 12,032 of 186,624, about 6 percent of the picture.
    const kelvo::text::PixelBox changed{330, 112, 424, 240};  // one digit's cell
    // One whole encode before the timing, so that a partial one starts from a complete picture and
    // only has to renew the box. The whole variant does it too, which gives both the same start.
    if (!bloom->encode(*source, *fb, p)) state.SkipWithError("encode failed");
    for (auto _ : state) {
        // An empty optional asks for the whole picture, a filled one for the changed box only.
        if (!bloom->encode(*source, *fb, p, partial ? std::optional(changed) : std::nullopt))
            state.SkipWithError("encode failed");
        glFinish();
    }
}
BENCHMARK(BM_SpeedometerBloom)
    ->ArgName("partial")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

}  // namespace

#include "kelvo/text_gl/taa_resolve.h"

namespace {

// One TAA resolve (two draws) at the width and height given as arguments.
void BM_TaaResolve(benchmark::State& state) {
    namespace gpu = corvanta::gpu;
    const auto ctx = own_context(state);
    if (!ctx) return;
    const auto w = static_cast<std::uint32_t>(state.range(0)), h = static_cast<std::uint32_t>(state.range(1));
    auto current = gpu::Texture::create_2d(w, h, gpu::TextureFormat::Rgba16F, "bench::current");
    auto out = gpu::Texture::create_2d(w, h, gpu::TextureFormat::Rgba16F, "bench::out");
    auto fb = gpu::Framebuffer::create(*out);
    auto taa = kelvo::text::TaaResolve::create(*current, w, h);
    if (!current || !out || !fb || !taa) {
        state.SkipWithError("taa setup failed");
        return;
    }
    // The first resolve runs before the timing, so the timed ones all follow an earlier frame and
    // do not pay for first use.
    kelvo::text::TaaSettings s;
    (void)taa->encode(nullptr, *fb, s);
    // Without this wait the work of the untimed resolve could spill into the first measured
    // iteration.
    glFinish();
    for (auto _ : state) {
        if (!taa->encode(nullptr, *fb, s)) state.SkipWithError("encode failed");
        glFinish();
    }
}
// The larger size has nine times the pixels of the smaller (2,073,600 against 230,400), so the
// pair shows whether the cost follows the pixel count.
BENCHMARK(BM_TaaResolve)->Args({640, 360})->Args({1920, 1080})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

#include "kelvo/environment/environment_map.h"
#include "kelvo/liquid_text/extruded_glyph_renderer.h"

namespace {

namespace gpu = corvanta::gpu;
using kelvo::liquid_text::AreaLighting;
using kelvo::liquid_text::ExtrudedGlyphRenderer;
using kelvo::liquid_text::ExtrudedTextMode;

// What both renderer benchmarks need before they can create a renderer, kept together so that it
// lives as long as the benchmark's own variable.
struct RendererInputs {
    // Must stay the first member: members are destroyed in reverse order, so the environment and
    // the lighting are released before the context they were made in.
    std::unique_ptr<gpu::HeadlessContext> context;
    kelvo::environment::EnvironmentMap environment;
    AreaLighting lighting;
};

// Builds the inputs in order, the context first because the environment and lighting need a
// current one. On failure the benchmark is already marked as skipped, and the empty result only
// tells the caller to leave.
std::optional<RendererInputs> renderer_inputs(benchmark::State& state) {
    unsetenv("DISPLAY");
    // The final 0 keeps a value that is already set, so a different asset folder can be given from
    // outside. It is set before anything here looks for assets.
    setenv("KELVO_ASSETS_DIR", KELVO_BENCH_ASSET_ROOT, 0);
    auto ctx = gpu::HeadlessContext::create();
    if (!ctx) {
        state.SkipWithError(ctx.error().message.c_str());
        return std::nullopt;
    }
    kelvo::environment::SkySettings sky;
    // A small sky keeps the untimed setup short.
    sky.resolution = 32;
    auto env = kelvo::environment::build_sky_environment(sky);
    auto lighting = AreaLighting::create({});
    if (!env || !lighting) {
        state.SkipWithError("environment or lighting failed");
        return std::nullopt;
    }
    // The context has a single owner and must be moved; the environment and lighting are copied
    // out of their results.
    return RendererInputs{std::move(*ctx), *env, *lighting};
}

// Construction: font read, twelve bevelled glyphs and the block digits meshed and uploaded, programs linked.
void BM_ExtrudedGlyphRendererConstruction(benchmark::State& state) {
    auto in = renderer_inputs(state);
    if (!in) return;
    for (auto _ : state) {
        auto r =
            ExtrudedGlyphRenderer::create(gpu::TextureFormat::Rgba16F, 640, 360, 0.54f, -18.0f, in->environment, in->lighting);
        if (!r) state.SkipWithError(r.error().message.c_str());
        // Uploads may still be pending when create returns; waiting counts them in the
        // construction that caused them. The renderer itself is destroyed at the end of each
        // iteration.
        glFinish();
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_ExtrudedGlyphRendererConstruction)->Unit(benchmark::kMillisecond)->UseRealTime();

// One frame of "123.4" in block digits at 640 x 360 with outline and shadow: prepare, encode, read back.
void BM_ReadoutFrame640x360(benchmark::State& state) {
    auto in = renderer_inputs(state);
    if (!in) return;
    // Created after the inputs and so destroyed before them, as are the two textures; the context
    // outlives them all.
    auto r = ExtrudedGlyphRenderer::create(gpu::TextureFormat::Rgba16F, 640, 360, 0.54f, -18.0f, in->environment, in->lighting);
    auto colour = gpu::Texture::create_2d(640, 360, gpu::TextureFormat::Rgba16F, "bench::colour");
    auto velocity = gpu::Texture::create_2d(640, 360, gpu::TextureFormat::Rg16F, "bench::velocity");
    if (!r || !colour || !velocity) {
        state.SkipWithError("renderer setup failed");
        return;
    }
    (*r)->set_mode(ExtrudedTextMode::BlockDigits);
    (*r)->settings.material = kelvo::text::MaterialParams::preset(30);
    (*r)->settings.outline_width = 0.012f;
    (*r)->settings.shadow_offset = {0.038f, -0.03f};
    (*r)->settings.shadow_opacity = 0.6f;
    float t = 0.0f;
    for (auto _ : state) {
        (*r)->prepare(640, 360, "123.4", t);
        // Takes the same text as the prepare call before it, which sets up the frame that is drawn
        // here.
        if (!(*r)->encode(*colour, *velocity, "123.4")) state.SkipWithError("encode failed");
        // No glFinish is needed in this loop: the pixels can only arrive once the drawing is done,
        // so the read back does the waiting and is part of the figure.
        auto pixels = gpu::read_texture(*colour);
        benchmark::DoNotOptimize(pixels);
        // The clock moves on by one frame at 30 fps, so the time passed to prepare differs in each
        // iteration while the text stays the same.
        t += 1.0f / 30.0f;
    }
}
BENCHMARK(BM_ReadoutFrame640x360)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
