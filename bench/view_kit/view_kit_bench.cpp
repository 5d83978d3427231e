// One view pass of the kit gallery (every builder once, 200 icons, three style pickers): build,
// lay out headless, then look every icon up in the raster cache as the draw pass does. The first
// pass fills the cache; from the second on no icon may reach the SVG renderer.
#include <benchmark/benchmark.h>
#include <cmath>

#include "gallery_view.h"
#include "ui/layout.h"
#include "ui/svg_raster.h"
#include "ui/text_measure.h"
#include "ui/tree_query.h"

namespace {

using namespace corvanta;

std::size_t view_pass(ui::SvgRasterCache& cache, const ui::TextMeasurer& text) {
    auto root = app::views::gallery::kit_gallery({200, 3});
    ui::layout(root.node(), {1920, 1080}, {text, 16});
    std::size_t icons = 0;
    ui::visit(root.node(), [&](ui::Node& n) {
        if (n.kind == ui::Kind::Svg && n.svg) {
            cache.get(*n.svg.get(), static_cast<int>(std::lround(n.bounds.width)), static_cast<int>(std::lround(n.bounds.height)),
                      n.tint);
            ++icons;
        }
        return true;
    });
    cache.end_frame();
    return icons;
}

void BM_GalleryViewPass(benchmark::State& state) {
    ui::FixedTextMeasurer text;
    ui::SvgRasterCache cache;
    const std::size_t icons = view_pass(cache, text);  // the first pass fills the cache
    const std::size_t first = cache.rasterizations();
    for (auto _ : state) benchmark::DoNotOptimize(view_pass(cache, text));
    state.counters["icons"] = static_cast<double>(icons);
    state.counters["rasterised_first_pass"] = static_cast<double>(first);
    state.counters["rasterised_after_first"] = static_cast<double>(cache.rasterizations() - first);
}
BENCHMARK(BM_GalleryViewPass)->Unit(benchmark::kMicrosecond);

void BM_GalleryBuildOnly(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(app::views::gallery::kit_gallery({200, 3}));
}
BENCHMARK(BM_GalleryBuildOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
