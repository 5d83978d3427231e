// Glyph meshing on one core: the twelve readout characters by the bevel route and the block digits.
#include <cstdlib>

#include <benchmark/benchmark.h>

#include "kelvo/text/block_digits.h"
#include "kelvo/text/glyph_extrude.h"

namespace {

using namespace kelvo::text;

FT_Face bench_face() {
    static FT_Face face = [] {
        FT_Library lib = nullptr;
        FT_Face f = nullptr;
        const char* path = std::getenv("KELVO_BENCH_FONT");
        if (FT_Init_FreeType(&lib) != 0 ||
            FT_New_Face(lib, path ? path : "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 0, &f) != 0) {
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
        triangles = 0;
        for (const char32_t c : U"0123456789.:") {
            if (c == 0) break;
            auto g = extrude_glyph(face, c, settings);
            if (!g) state.SkipWithError(g.error().message.c_str());
            else triangles += g->indices.size() / 3;
        }
        benchmark::DoNotOptimize(triangles);
    }
    state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(BM_BevelRouteTwelveCharacters)->Unit(benchmark::kMillisecond);

void BM_BlockDigitSet(benchmark::State& state) {
    for (auto _ : state) {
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
    settings.inflation = 0.03f;
    settings.sdf_resolution = static_cast<unsigned>(state.range(0));
    for (auto _ : state) {
        auto g = extrude_glyph(face, U'8', settings);
        if (!g) state.SkipWithError(g.error().message.c_str());
        benchmark::DoNotOptimize(g);
    }
}
BENCHMARK(BM_RoundedGlyph)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);

}  // namespace

// Bloom at 1200 x 600 with stretch 1.8 on the GL of this machine, by wall clock after glFinish.
#include <epoxy/gl.h>

#include "gpu/context.h"
#include "kelvo/text_gl/bloom.h"

namespace {

void BM_Bloom1200x600Stretch(benchmark::State& state) {
    namespace gpu = corvanta::gpu;
    unsetenv("DISPLAY");
    auto ctx = gpu::HeadlessContext::create();
    if (!ctx) {
        state.SkipWithError(ctx.error().message.c_str());
        return;
    }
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
        if (!bloom->encode(bloom->silhouette(), *fb, p)) state.SkipWithError("encode failed");
        glFinish();
    }
}
BENCHMARK(BM_Bloom1200x600Stretch)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

#include "kelvo/text_gl/taa_resolve.h"

namespace {

// One TAA resolve (two draws) at the width and height given as arguments.
void BM_TaaResolve(benchmark::State& state) {
    namespace gpu = corvanta::gpu;
    unsetenv("DISPLAY");
    auto ctx = gpu::HeadlessContext::create();
    if (!ctx) {
        state.SkipWithError(ctx.error().message.c_str());
        return;
    }
    const auto w = static_cast<std::uint32_t>(state.range(0)), h = static_cast<std::uint32_t>(state.range(1));
    auto current = gpu::Texture::create_2d(w, h, gpu::TextureFormat::Rgba16F, "bench::current");
    auto out = gpu::Texture::create_2d(w, h, gpu::TextureFormat::Rgba16F, "bench::out");
    auto fb = gpu::Framebuffer::create(*out);
    auto taa = kelvo::text::TaaResolve::create(*current, w, h);
    if (!current || !out || !fb || !taa) {
        state.SkipWithError("taa setup failed");
        return;
    }
    kelvo::text::TaaSettings s;
    (void)taa->encode(nullptr, *fb, s);
    glFinish();
    for (auto _ : state) {
        if (!taa->encode(nullptr, *fb, s)) state.SkipWithError("encode failed");
        glFinish();
    }
}
BENCHMARK(BM_TaaResolve)->Args({640, 360})->Args({1920, 1080})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
