// One view pass of the editor on a 4 h ride with 20 clips and the cycling layout: build the whole
// tree and lay it out headless. Goal: under 4 ms per pass.
#include <benchmark/benchmark.h>

#include "app/app.h"
#include "editor_bench_state.h"
#include "ui/testing/harness.h"

namespace {

using namespace corvanta;

void BM_EditorViewPass(benchmark::State& state) {
    app::AppState& s = bench::editor_bench_state();
    for (auto _ : state) {
        ui::testing::ViewHarness h(app::views::view_root(s), {1920, 1080});
        benchmark::DoNotOptimize(h.root());
    }
}
BENCHMARK(BM_EditorViewPass)->Unit(benchmark::kMillisecond);

// The build alone, to tell it from the layout.
void BM_EditorViewBuild(benchmark::State& state) {
    app::AppState& s = bench::editor_bench_state();
    for (auto _ : state) {
        auto root = app::views::view_root(s);
        benchmark::DoNotOptimize(root);
    }
}
BENCHMARK(BM_EditorViewBuild)->Unit(benchmark::kMillisecond);

}  // namespace
