// The Cycling Default drawn by the canvas render pass on a 1920 x 1080 frame, one thread, with
// the sample changing every frame (caches warm after the first iterations).
#include <benchmark/benchmark.h>

#include "compositor/layout/overlay_layout.h"
#include "cycling_frames.h"

namespace {

void BM_CyclingDefaultFrame(benchmark::State& state) {
    corvanta::bench::run_layout_frames(state, corvanta::compositor::layout::overlay_layout::cycling_default_layout());
}
BENCHMARK(BM_CyclingDefaultFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
