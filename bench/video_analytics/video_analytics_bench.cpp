// The file properties an analytics event or failure report carries are gathered on the UI thread
// (one container open and one decoder open, nothing decoded): what that costs for a 1080p clip.
#include <benchmark/benchmark.h>

#include "app/video_analytics/video_properties.h"
#include "video/clips.h"

namespace {

using namespace corvanta;

void BM_VideoFileAnalyticsProperties(benchmark::State& state) {
    const auto clip = test::generated_clip(1920, 1080, 5);
    if (clip.empty()) return state.SkipWithError("could not generate the clip");
    for (auto _ : state) benchmark::DoNotOptimize(app::video_file_analytics_properties(clip));
}
BENCHMARK(BM_VideoFileAnalyticsProperties)->Unit(benchmark::kMillisecond);

void BM_VideoFileAnalyticsPropertiesMissingFile(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(app::video_file_analytics_properties("/nonexistent/clip.mp4"));
}
BENCHMARK(BM_VideoFileAnalyticsPropertiesMissingFile)->Unit(benchmark::kMicrosecond);

}  // namespace
