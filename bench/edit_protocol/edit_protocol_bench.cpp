// The editing round trip on a 4 h ride with 20 clips and the cycling layout. Goals: recording an
// undo snapshot under 2 ms, Undo and Redo under 50 ms each, one overlay refresh at the playhead
// under 1 ms, and the document comparison every message ends with well under 1 ms.
#include <benchmark/benchmark.h>

#include "app/handlers/playback_controls.h"
#include "app/handlers/undo.h"
#include "app/project_io/document.h"
#include "editor_bench_state.h"

namespace {

using namespace corvanta;
namespace undo = app::handlers::undo;

void BM_PushUndoSnapshot(benchmark::State& state) {
    app::AppState& s = bench::editor_bench_state();
    for (auto _ : state) undo::push_undo_snapshot(s, "Move Overlay");
}
BENCHMARK(BM_PushUndoSnapshot)->Unit(benchmark::kMicrosecond);

// What every message but the ticks ends with: the document built and compared with the saved one.
void BM_UnsavedMarkRefresh(benchmark::State& state) {
    app::AppState& s = bench::editor_bench_state();
    app::project_io::mark_document_saved(s);
    for (auto _ : state) app::project_io::refresh_unsaved_mark(s);
}
BENCHMARK(BM_UnsavedMarkRefresh)->Unit(benchmark::kMicrosecond);

// An edit that moves a clip and shifts the track, so both the timeline and the tracks come back.
void edit(app::AppState& s, int i) {
    undo::push_undo_snapshot(s, "Move Clip");
    s.document.timeline.clips.back().timeline_start += 1.0;
    s.document.track_manager.entries[0].offset_seconds = 0.1 * (i % 50);
}

void BM_Undo(benchmark::State& state) {
    app::AppState& s = bench::editor_bench_state();
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        edit(s, ++i);
        state.ResumeTiming();
        undo::undo(s);
    }
}
BENCHMARK(BM_Undo)->Unit(benchmark::kMillisecond);

// An edit of the layout alone: the tracks stay shared, so this is the floor of an Undo.
void BM_UndoLayoutEdit(benchmark::State& state) {
    app::AppState& s = bench::editor_bench_state();
    for (auto _ : state) {
        state.PauseTiming();
        undo::push_undo_snapshot(s, "Move Overlay");
        s.document.overlay.layout.elements.front().position.x += 0.01f;
        state.ResumeTiming();
        undo::undo(s);
    }
}
BENCHMARK(BM_UndoLayoutEdit)->Unit(benchmark::kMillisecond);

void BM_Redo(benchmark::State& state) {
    app::AppState& s = bench::editor_bench_state();
    edit(s, 1);
    for (auto _ : state) {
        state.PauseTiming();
        undo::undo(s);
        state.ResumeTiming();
        undo::redo(s);
    }
}
BENCHMARK(BM_Redo)->Unit(benchmark::kMillisecond);

// Redo of a fresh clip and track edit each time, so the tracks come back with another offset.
void BM_RedoTrackEdit(benchmark::State& state) {
    app::AppState& s = bench::editor_bench_state();
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        edit(s, ++i);
        undo::undo(s);
        state.ResumeTiming();
        undo::redo(s);
    }
}
BENCHMARK(BM_RedoTrackEdit)->Unit(benchmark::kMillisecond);

void BM_RefreshPlayheadState(benchmark::State& state) {
    app::AppState& s = bench::editor_bench_state();
    double position = 0;
    for (auto _ : state) {
        // Steps of a little over a frame across the whole timeline, as playback does.
        position += 0.0667;
        if (position >= s.duration_seconds) position = 0;
        app::handlers::playback::controls::refresh_playhead_state(s, position);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_RefreshPlayheadState)->Unit(benchmark::kMicrosecond);

}  // namespace
