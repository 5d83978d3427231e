// Costs that should not grow with the ride, each at rides of 1, 12 and 24 hours at 1 Hz. Goals:
// an undo step of a track-settings edit at most 64 KB and 1 ms; auto-sync of 200 clips at most
// 50 ms, off the UI thread (its UI-thread part under 1 ms); the UI thread's part of a save at most 5 ms; at most 600 bytes of memory per ride point.
// Memory is what the allocator hands out (mallinfo2: the heap in use and the blocks it maps on their
// own, which the editor's allocator setting makes of every block of 256 KB and more), which does
// not depend on the machine's load.
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <fstream>
#include <malloc.h>
#include <map>
#include <memory>

#include "app/handlers/sync.h"
#include "app/handlers/telemetry.h"
#include "app/handlers/undo.h"
#include "app/project_io/document.h"
#include "app/project_io/save_project.h"
#include "app/state/auto_sync_runs.h"
#include "app_editor/editor_fixtures.h"
#include "common/import_ride.h"
#include "core/allocator_tuning.h"
#include "telemetry/importers/export.h"
#include "timeline/operations.h"

namespace {

using namespace corvanta;
namespace fs = std::filesystem;

// As the editor starts: large blocks are mapped apart from the heap.
[[maybe_unused]] const bool kAllocatorTuned = (tune_allocator_for_frames(), true);

std::size_t heap_in_use() {
    const auto m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// A ride of `hours` at 1 Hz with the channels a bike computer records.
std::vector<telemetry::TelemetryPoint> ride_points(int hours) {
    std::vector<telemetry::TelemetryPoint> points;
    const int n = hours * 3600;
    points.reserve(static_cast<std::size_t>(n));
    const auto start = telemetry::UtcTime(std::chrono::seconds(1'700'000'000));
    for (int i = 0; i < n; ++i) {
        telemetry::TelemetryPoint p;
        p.timestamp = start + std::chrono::seconds(i);
        p.latitude = 46.0 + i * 0.00005 + 0.002 * std::sin(i * 0.001);
        p.longitude = 7.0 + 0.02 * std::sin(i * 0.0002);
        p.elevation_m = 500.0 + 100.0 * std::sin(i * 0.0005);
        p.heart_rate_bpm = static_cast<std::uint8_t>(120 + i % 40);
        p.cadence_rpm = static_cast<std::uint8_t>(80 + i % 15);
        p.power_w = static_cast<std::uint16_t>(180 + i % 90);
        points.push_back(p);
    }
    return points;
}

fs::path ride_gpx(int hours) {
    const fs::path out = app::editor_testing::test_home() / ("ride_" + std::to_string(hours) + "h.gpx");
    if (!fs::exists(out))
        std::ofstream(out) << *telemetry::export_::write_gpx(telemetry::TelemetryTrack::from_points(ride_points(hours)));
    return out;
}

struct Ride {
    std::unique_ptr<app::AppState> state;
    std::size_t points = 0;
    std::size_t bytes = 0;  // heap the import added
};

// An editor with the ride imported the way the user imports it (its profiles, route and
// history included), built once per size.
Ride& ride_state(int hours) {
    static std::map<int, Ride> rides;
    auto& r = rides[hours];
    if (r.state) return r;
    const fs::path gpx = ride_gpx(hours);
    r.state = std::make_unique<app::AppState>(app::editor_testing::editor_state());
    malloc_trim(0);
    const std::size_t before = heap_in_use();
    corvanta::testing::import_ride(*r.state, gpx);
    // Held as a Strava ride, so a save stores its samples (a file's ride is stored by its path).
    for (auto& e : r.state->document.track_manager.entries)
        e.source.kind = telemetry::ProjectTelemetryTrackSource::Strava{1, "Ride"};
    app::project_io::mark_document_saved(*r.state);
    malloc_trim(0);
    r.bytes = heap_in_use() - before;
    r.points =
        r.state->document.track_manager.entries.empty() ? 0 : r.state->document.track_manager.entries[0].track.points.size();
    if (r.points == 0) std::abort();
    return r;
}

// Memory per ride point after an import: the goal is at most 600 bytes.
void BM_MemoryPerPoint(benchmark::State& state) {
    const int hours = static_cast<int>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(ride_state(hours).bytes);
    const Ride& r = ride_state(hours);
    state.counters["points"] = static_cast<double>(r.points);
    state.counters["MB"] = static_cast<double>(r.bytes) / 1e6;
    state.counters["bytes_per_point"] = static_cast<double>(r.bytes) / static_cast<double>(r.points);
}
BENCHMARK(BM_MemoryPerPoint)->Arg(1)->Arg(12)->Arg(24)->Iterations(1)->Unit(benchmark::kMillisecond);

// One undo step of a nudge: the snapshot pushed, the offset changed, the gesture closed.
void BM_TrackEditUndoStep(benchmark::State& state) {
    app::AppState& s = *ride_state(static_cast<int>(state.range(0))).state;
    namespace undo = app::handlers::undo;
    std::size_t grown = 0;
    int i = 0;
    for (auto _ : state) {
        const std::size_t before = heap_in_use();
        undo::push_undo_snapshot(s, "Nudge Track");
        s.document.track_manager.entries[0].offset_seconds = 0.1 * (++i % 40 + 1);
        undo::close_undo_gesture(s);
        grown += heap_in_use() - before;
    }
    state.counters["KB_per_step"] = static_cast<double>(grown) / 1e3 / static_cast<double>(state.iterations());
}
// Fewer steps than the history keeps, so each adds its snapshot.
BENCHMARK(BM_TrackEditUndoStep)->Arg(1)->Arg(12)->Arg(24)->Iterations(40)->Unit(benchmark::kMicrosecond);

// 200 clips placed by their GPS positions along the ride, none synced yet.
app::AppState& two_hundred_clips(int hours) {
    app::AppState& s = *ride_state(hours).state;
    const auto& points = s.document.track_manager.entries[0].track.points;
    s.document.timeline.clips.clear();
    s.document.clip_metadata.clear();
    for (int i = 0; i < 200; ++i) {
        timeline::Clip c;
        c.id = static_cast<app::ClipId>(i + 1);
        c.path = "GX" + std::to_string(i) + ".MP4";
        c.duration = 10;
        s.document.timeline.clips.push_back(c);
        const auto& p = points[points.size() * static_cast<std::size_t>(i) / 200];
        s.document.clip_metadata[c.id].location = std::pair{*p.latitude + 1e-5, *p.longitude - 1e-5};
    }
    timeline::operations::recompute_positions(s.document.timeline);
    return s;
}

// The later cases see the ride without the clips.
struct ClipsRemoved {
    app::AppState& s;
    ~ClipsRemoved() {
        s.document.timeline.clips.clear();
        s.document.clip_metadata.clear();
    }
};

// Auto-sync of 200 clips, all on one thread: the copy of its inputs, the matching, the placements.
void BM_AutoSync200Clips(benchmark::State& state) {
    app::AppState& s = two_hundred_clips(static_cast<int>(state.range(0)));
    const ClipsRemoved after{s};
    std::uint32_t synced = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (auto& c : s.document.timeline.clips) c.telemetry_sync_time.reset();
        state.ResumeTiming();
        namespace sync = app::handlers::sync;
        const auto inputs = sync::take_auto_sync_inputs(s, std::nullopt);
        if (inputs) synced = sync::apply_auto_sync(s, sync::match_clips(*inputs, sync::auto_sync_matchers())).synced;
    }
    state.counters["synced"] = synced;
}
BENCHMARK(BM_AutoSync200Clips)->Arg(1)->Arg(12)->Arg(24)->Iterations(5)->Unit(benchmark::kMillisecond);

// The matching alone, as the worker runs it.
void BM_AutoSync200ClipsWorker(benchmark::State& state) {
    app::AppState& s = two_hundred_clips(static_cast<int>(state.range(0)));
    const ClipsRemoved after{s};
    const auto inputs = app::handlers::sync::take_auto_sync_inputs(s, std::nullopt);
    if (!inputs) std::abort();
    const auto matchers = app::handlers::sync::auto_sync_matchers();
    for (auto _ : state) benchmark::DoNotOptimize(app::handlers::sync::match_clips(*inputs, matchers));
}
BENCHMARK(BM_AutoSync200ClipsWorker)->Arg(1)->Arg(12)->Arg(24)->Iterations(5)->Unit(benchmark::kMillisecond);

// What an auto-sync of 200 clips costs the UI thread (goal: under 1 ms): the copy of what the
// run reads when it starts, then the check that it is unchanged and the placements when the
// answer comes; repositioning the clips on the timeline is counted apart.
void BM_AutoSync200ClipsUiThread(benchmark::State& state) {
    namespace sync = app::handlers::sync;
    app::AppState& s = two_hundred_clips(static_cast<int>(state.range(0)));
    const ClipsRemoved after{s};
    const auto result = sync::match_clips(*sync::take_auto_sync_inputs(s, std::nullopt), sync::auto_sync_matchers());
    using Clock = std::chrono::steady_clock;
    double copy_ms = 0, check_ms = 0, place_ms = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (auto& c : s.document.timeline.clips) c.telemetry_sync_time.reset();
        state.ResumeTiming();
        const auto t0 = Clock::now();
        const auto started = sync::take_auto_sync_inputs(s, std::nullopt);
        const auto t1 = Clock::now();
        const auto now = sync::take_auto_sync_inputs(s, std::nullopt);
        const bool same = sync::same_inputs(*now, *started);
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(same);
        (void)sync::apply_auto_sync(s, result);
        const auto t3 = Clock::now();
        copy_ms += std::chrono::duration<double, std::milli>(t1 - t0).count();
        check_ms += std::chrono::duration<double, std::milli>(t2 - t1).count();
        place_ms += std::chrono::duration<double, std::milli>(t3 - t2).count();
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["copy_ms"] = copy_ms / n;
    state.counters["check_ms"] = check_ms / n;
    state.counters["place_and_reposition_ms"] = place_ms / n;
}
BENCHMARK(BM_AutoSync200ClipsUiThread)->Arg(1)->Arg(12)->Arg(24)->Iterations(5)->Unit(benchmark::kMillisecond);

// What a save and an autosave cost the UI thread: the save job made, the rest on the worker.
void BM_SaveOnUiThread(benchmark::State& state) {
    app::AppState& s = *ride_state(static_cast<int>(state.range(0))).state;
    const fs::path file = app::editor_testing::test_home() / "scale.cvproj";
    std::size_t held = 0;
    for (auto _ : state) {
        const std::size_t before = heap_in_use();
        auto job = app::project_io::make_save_job(s, app::project_io::SaveKind::Project, file, false);
        held = heap_in_use() - before;
        benchmark::DoNotOptimize(job);
    }
    state.counters["job_KB"] = static_cast<double>(held) / 1e3;
}
BENCHMARK(BM_SaveOnUiThread)->Arg(1)->Arg(12)->Arg(24)->Unit(benchmark::kMillisecond);

// The unsaved mark every message ends with, on the same rides.
void BM_UnsavedMarkRefreshByRide(benchmark::State& state) {
    app::AppState& s = *ride_state(static_cast<int>(state.range(0))).state;
    app::project_io::mark_document_saved(s);
    for (auto _ : state) app::project_io::refresh_unsaved_mark(s);
}
BENCHMARK(BM_UnsavedMarkRefreshByRide)->Arg(1)->Arg(12)->Arg(24)->Unit(benchmark::kMicrosecond);

}  // namespace
