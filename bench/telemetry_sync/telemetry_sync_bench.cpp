// Goals: auto-sync on import over 20 clips placed by recording time and metadata position with a
// 10 h 1 Hz ride under 100 ms (asked, matched and applied); merging three 36,000-point tracks under 200 ms;
// applying a 5 h Strava activity to the editor under 200 ms; the tile-map poll with a pending map
// under 2 ms per tick.
#include <benchmark/benchmark.h>
#include <cmath>
#include <map>
#include <string>

#include "app/handlers/derived_profiles.h"
#include "app/handlers/refresh.h"
#include "app/handlers/strava/strava_internal.h"
#include "app/handlers/sync.h"
#include "app/handlers/telemetry.h"
#include "app/handlers/telemetry/primary_track.h"
#include "app/handlers/tilemap.h"
#include "app/project_io/handler_calls.h"
#include "app/segments/segment_tracking.h"
#include "app/state/project_lifecycle_state.h"
#include "app/state/tile_map_state.h"
#include "app_sync/fake_tiles.h"
#include "app_sync/sync_fixtures.h"
#include "common/finish_tasks.h"
#include "telemetry/merge.h"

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
        auto& meta = s.document.clip_metadata[id];
        // Half the clips carry their recording time, the other half only a position.
        if (i % 2 == 0)
            meta.recording_time = kStart + std::chrono::seconds(1000 + i * 1500);
        else
            meta.location = std::pair{46.0 + (1000 + i * 1500) * 0.00009, 7.0001};
    }
    return s;
}

void BM_AutoSyncOnImport(benchmark::State& state) {
    app::AppState s = sync_state();
    const auto unsynced = s.document.timeline;
    for (auto _ : state) {
        state.PauseTiming();
        s.document.timeline = unsynced;
        s.document.clip_sync_status.clear();
        s.playhead_time = 0;
        state.ResumeTiming();
        app::handlers::sync::auto_sync_on_import(s);
        (void)testing::finish_tasks(s, app::handlers::sync::start_waiting_auto_sync(s));
        benchmark::DoNotOptimize(s.document.timeline.clips.front().timeline_start);
    }
}
BENCHMARK(BM_AutoSyncOnImport)->Unit(benchmark::kMillisecond)->Iterations(10);

// Three 10 h recordings. Phase 0: their samples fall on the same instants once lined up (36,000
// merged samples). Phase n: three devices sampling n ms apart, each lined up on the timeline by
// its own clock, so their samples interleave (108,000 merged samples).
app::AppState three_tracks(std::int64_t phase_ms) {
    app::AppState s = app::editor_testing::editor_state();
    for (int i = 0; i < 3; ++i) {
        const auto start = phase_ms == 0 ? std::chrono::milliseconds(i * 7000) : std::chrono::milliseconds(i * phase_ms);
        add_ride_track(s, ride(kStart + start, 36'000));
        s.document.track_manager.entries.back().offset_seconds = static_cast<double>(i * phase_ms) / 1000.0;
    }
    return s;
}

// Argument: the phase of three_tracks.
void BM_MergeThreeLongTracks(benchmark::State& state) {
    app::AppState fresh = three_tracks(state.range(0));
    const auto unmerged = fresh.document.track_manager;
    for (auto _ : state) {
        state.PauseTiming();
        fresh.document.track_manager = unmerged;
        fresh.document.tracks_merged = false;
        fresh.document.pre_merge_snapshot.reset();
        state.ResumeTiming();
        app::handlers::telemetry::tracks::merge_tracks(fresh, true);
        benchmark::DoNotOptimize(fresh.document.track_manager.entries.size());
    }
    state.counters["merged_points"] = static_cast<double>(fresh.document.track_manager.entries.back().track.points.size());
    state.counters["gaps"] = static_cast<double>(fresh.document.track_manager.entries.back().track.gaps.size());
}
BENCHMARK(BM_MergeThreeLongTracks)->Arg(0)->Arg(333)->Unit(benchmark::kMillisecond)->Iterations(5);

// Where the handler's time beyond the model's merge goes: each refresh it runs, timed again on
// the merged state (counters in ms per run).
void BM_MergeRefreshParts(benchmark::State& state) {
    app::AppState s = three_tracks(state.range(0));
    app::handlers::telemetry::tracks::merge_tracks(s, true);
    using Clock = std::chrono::steady_clock;
    double install = 0, derived = 0, rows = 0, segments = 0, copy = 0;
    const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    for (auto _ : state) {
        auto t0 = Clock::now();
        app::handlers::telemetry::tracks::install_primary_copies(s);
        auto t1 = Clock::now();
        app::handlers::refresh_all_derived_profiles(s);
        auto t2 = Clock::now();
        s.lifecycle.undo_tracks_cache.reset();  // as after a merge: the rows need a fresh shared copy
        app::handlers::refresh_timeline_rows(s);
        auto t3 = Clock::now();
        app::segment_tracking::sync_segments_to_timeline(s);
        auto t4 = Clock::now();
        auto track = s.document.track_manager.entries.front().track;
        benchmark::DoNotOptimize(track.points.data());
        auto t5 = Clock::now();
        install += ms(t1 - t0), derived += ms(t2 - t1), rows += ms(t3 - t2), segments += ms(t4 - t3), copy += ms(t5 - t4);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["install_ms"] = install / n;
    state.counters["derived_ms"] = derived / n;
    state.counters["rows_ms"] = rows / n;
    state.counters["segments_ms"] = segments / n;
    state.counters["track_copy_ms"] = copy / n;
    state.counters["merged_points"] = static_cast<double>(s.document.track_manager.entries.front().track.points.size());
}
BENCHMARK(BM_MergeRefreshParts)->Arg(0)->Arg(333)->Unit(benchmark::kMillisecond)->Iterations(5);

// The track model's own merge, for comparison with the handler above (argument: the phase).
void BM_MergeCoreOnly(benchmark::State& state) {
    const app::AppState s = three_tracks(state.range(0));
    std::vector<telemetry::track::merge::MergeInput> inputs;
    for (const auto& e : s.document.track_manager.entries) inputs.push_back({&e.track, e.offset_seconds});
    for (auto _ : state) benchmark::DoNotOptimize(telemetry::track::merge::merge_tracks_with_offsets(inputs, 0.0));
}
BENCHMARK(BM_MergeCoreOnly)->Arg(0)->Arg(333)->Unit(benchmark::kMillisecond)->Iterations(5);

// Five hours of one-second streams as the service hands them over: a loop with a climb, heart
// rate, cadence, power, temperature, grade and speed.
strava::ActivityStreams five_hour_streams() {
    constexpr int samples = 5 * 3600;
    strava::ActivityStreams s;
    s.time.emplace();
    s.latlng.emplace();
    s.distance.emplace();
    s.altitude.emplace();
    s.heartrate.emplace();
    s.cadence.emplace();
    s.watts.emplace();
    s.temp.emplace();
    s.grade_smooth.emplace();
    s.velocity_smooth.emplace();
    double distance = 0.0;
    for (int i = 0; i < samples; ++i) {
        const double turn = i * 2.0 * 3.14159265358979 / samples;
        const double speed = 8.0 + 2.0 * std::sin(i / 300.0);
        distance += speed;
        s.time->push_back(i);
        s.latlng->push_back({46.0 + 0.2 * std::sin(turn), 7.0 + 0.3 * (1.0 - std::cos(turn))});
        s.distance->push_back(distance);
        s.altitude->push_back(600.0 + 400.0 * std::sin(turn / 2.0));
        s.heartrate->push_back(120 + i % 50);
        s.cadence->push_back(80 + i % 20);
        s.watts->push_back(150 + (i * 7) % 200);
        s.temp->push_back(18 + i % 5);
        s.grade_smooth->push_back((i % 100) * 0.13 - 5.0);
        s.velocity_smooth->push_back(speed);
    }
    return s;
}

// A 5 h activity arriving from the Strava service into an open editor: the track, overlays,
// profiles, timeline rows and auto-sync (the segments follow in their own event). Argument 1: the
// editor already holds a 5 h file track, which the activity replaces after an undo snapshot.
void BM_ApplyFiveHourStravaActivity(benchmark::State& state) {
    const strava::ActivityStreams streams = five_hour_streams();
    strava::ActivityResponse activity;
    activity.id = 4242;
    activity.name = "Five hours";
    activity.sport_type = "Ride";
    activity.start_date = json::DateTime{std::chrono::sys_seconds{std::chrono::seconds{1'700'000'000}}};
    app::AppState s = app::editor_testing::editor_state();
    if (state.range(0) == 1) add_ride_track(s, ride(kStart, 5 * 3600));
    const auto fresh_canvas = s.overlay_canvas;
    const auto before = s.document.track_manager;
    for (auto _ : state) {
        state.PauseTiming();
        s.document.track_manager = before;
        s.overlay_canvas = fresh_canvas;
        s.lifecycle.undo_manager = app::UndoManager{};
        state.ResumeTiming();
        app::handlers::strava::import::activity_loaded(s, activity, streams);
        benchmark::DoNotOptimize(s.document.track_manager.entries.size());
    }
    state.counters["points"] = static_cast<double>(s.document.track_manager.entries.front().track.points.size());
}
BENCHMARK(BM_ApplyFiveHourStravaActivity)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

// One poll tick of the tile map that takes the results of all but one tile of a pending
// 640 x 640 view (decoding and composing wait for the last tile and run on a worker).
void BM_TileMapPollWithPendingMap(benchmark::State& state) {
    app::sync_testing::FakeTileService tiles;
    app::AppState s = app::editor_testing::editor_state();
    add_ride_track(s, ride(kStart, 600));
    auto e = compositor::layout::OverlayElement::create(compositor::layout::OverlayType::TileMap);
    e.size = {0.5f, std::nullopt};
    s.document.overlay.layout.elements = {e};
    telemetry::TelemetryPoint here;
    here.latitude = 46.0;
    here.longitude = 7.0;
    s.overlay_canvas.current_sample = here;
    for (auto _ : state) {
        state.PauseTiming();
        s.tile_map.pending.clear();
        s.tile_map.last_request.clear();
        s.tile_map.requests_pending = false;
        app::handlers::tilemap::request_tiles(s);
        const auto sent = tiles.drain();
        for (std::size_t i = 1; i < sent.requests.size(); ++i) tiles.answer(sent.requests[i]);
        state.ResumeTiming();
        app::handlers::tilemap::handle_tile_result(s);
        benchmark::DoNotOptimize(s.tile_map.requests_pending);
    }
}
BENCHMARK(BM_TileMapPollWithPendingMap)->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace
