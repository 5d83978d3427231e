// Goals: auto_sync_on_import over 20 clips placed by recording time and metadata position with a
// 10 h 1 Hz ride under 100 ms on the UI thread; merging three 36,000-point tracks under 200 ms.
#include <benchmark/benchmark.h>

#include "app/handlers/sync.h"
#include "app/handlers/telemetry.h"
#include "telemetry/merge.h"
#include "app_sync/sync_fixtures.h"

namespace {

using namespace corvanta;
using namespace corvanta::app::sync_testing;

const auto kStart = utc(1'700'000'000);

app::AppState sync_state() {
    app::AppState s = app::editor_testing::editor_state();
    s.preferences.ui.auto_sync_on_import = true;
    add_ride_track(s, ride(kStart, 36'000));
    for (int i = 0; i < 20; ++i) {
        const app::ClipId id = add_clip(s, "clip" + std::to_string(i) + ".mp4", 300);
        auto& meta = s.clip_metadata[id];
        // Half the clips carry their recording time, the other half only a position.
        if (i % 2 == 0) meta.recording_time = kStart + std::chrono::seconds(1000 + i * 1500);
        else meta.location = std::pair{46.0 + (1000 + i * 1500) * 0.00009, 7.0001};
    }
    return s;
}

void BM_AutoSyncOnImport(benchmark::State& state) {
    app::AppState s = sync_state();
    const auto unsynced = s.timeline;
    for (auto _ : state) {
        state.PauseTiming();
        s.timeline = unsynced;
        s.clip_sync_status.clear();
        s.playhead_time = 0;
        state.ResumeTiming();
        app::handlers::sync::auto_sync_on_import(s);
        benchmark::DoNotOptimize(s.timeline.clips.front().timeline_start);
    }
}
BENCHMARK(BM_AutoSyncOnImport)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_MergeThreeLongTracks(benchmark::State& state) {
    app::AppState fresh = app::editor_testing::editor_state();
    for (int i = 0; i < 3; ++i) {
        auto id = add_ride_track(fresh, ride(kStart + std::chrono::seconds(i * 7), 36'000));
        (void)id;
    }
    const auto unmerged = fresh.track_manager;
    for (auto _ : state) {
        state.PauseTiming();
        fresh.track_manager = unmerged;
        fresh.tracks_merged = false;
        fresh.pre_merge_snapshot.reset();
        state.ResumeTiming();
        app::handlers::telemetry::tracks::merge_tracks(fresh, true);
        benchmark::DoNotOptimize(fresh.track_manager.entries.size());
    }
}
BENCHMARK(BM_MergeThreeLongTracks)->Unit(benchmark::kMillisecond)->Iterations(5);

// The track model's own merge, for comparison with the handler above.
void BM_MergeCoreOnly(benchmark::State& state) {
    std::vector<telemetry::TelemetryTrack> rides;
    for (int i = 0; i < 3; ++i) rides.push_back(ride(kStart + std::chrono::seconds(i * 7), 36'000));
    std::vector<telemetry::track::merge::MergeInput> inputs;
    for (const auto& r : rides) inputs.push_back({&r, 0.0});
    for (auto _ : state) benchmark::DoNotOptimize(telemetry::track::merge::merge_tracks_with_offsets(inputs, 0.0));
}
BENCHMARK(BM_MergeCoreOnly)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
