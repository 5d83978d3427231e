// Goals: a clip edit (split, move, remove, each with its snapshot and refresh) on a 200-clip
// timeline with a 4 h track under 16 ms; one list-drag update with 60 overlays under 1 ms;
// the eleven library thumbnails under 50 ms in all, once per run.
#include <benchmark/benchmark.h>

#include "app/animation_library/catalogue.h"
#include "app/handlers/overlay_stacking.h"
#include "app/handlers/sidebar.h"
#include "app/handlers/timeline_edits.h"
#include "app/handlers/undo.h"
#include "app/state/editor_view_state.h"
#include "app/state/project_lifecycle_state.h"
#include "edit_protocol/editor_bench_state.h"
#include "timeline/operations.h"

namespace {

using namespace corvanta;
namespace clips = app::handlers::timeline::clips;

// The editing benchmark state with its clips replaced by 200 one-minute clips.
app::AppState& long_timeline() {
    static app::AppState& s = []() -> app::AppState& {
        app::AppState& st = bench::editor_bench_state();
        st.document.timeline.clips.clear();
        for (int i = 0; i < 200; ++i)
            timeline::operations::timeline_append(st.document.timeline, "clip.mp4", "clip.mp4", 1920, 1080, 30, 72, 0, false,
                                                  false);
        st.document.active_clip.reset();
        return st;
    }();
    return s;
}

void BM_SplitClip(benchmark::State& state) {
    app::AppState& s = long_timeline();
    const auto original = s.document.timeline;
    double t = 100.5;
    for (auto _ : state) {
        s.playhead_time = t;
        t += 7.3;
        if (t > 14000) t = 100.5;
        clips::split_clip_at_playhead(s);
        state.PauseTiming();
        if (s.document.timeline.clips.size() > 260) s.document.timeline = original;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SplitClip)->Unit(benchmark::kMillisecond);

void BM_MoveClip(benchmark::State& state) {
    app::AppState& s = long_timeline();
    int i = 0;
    for (auto _ : state) {
        const auto id = s.document.timeline.clips[static_cast<std::size_t>(i * 37 % 150)].id;
        // A drop without the reorder key, as the widget's drag ends.
        s.lifecycle.continuous_edit_snapshot_taken = false;
        clips::begin_clip_drag(s);
        clips::drag_clip(s, id, false, 0, 1000.0 + (i * 911) % 12000);
        ++i;
    }
}
BENCHMARK(BM_MoveClip)->Unit(benchmark::kMillisecond);

void BM_RemoveClip(benchmark::State& state) {
    app::AppState& s = long_timeline();
    const auto original = s.document.timeline;
    for (auto _ : state) {
        clips::remove_clip(s, s.document.timeline.clips[100].id);
        state.PauseTiming();
        s.document.timeline = original;  // an Undo would also rebuild the route: not part of the edit
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RemoveClip)->Unit(benchmark::kMillisecond);

void BM_UpdateListDrag(benchmark::State& state) {
    app::AppState& s = bench::editor_bench_state();
    auto& elements = s.document.overlay.layout.elements;
    elements.clear();
    while (elements.size() < 60)
        elements.push_back(compositor::layout::OverlayElement::create(compositor::layout::OverlayType::Power));
    s.screen = app::Screen::Editor;
    s.editor.list_viewport = app::ListViewport{0, 100, 280, 600, 0, 60 * 38};
    // Nothing left over from the other benchmarks: no expanded row, no running animation.
    s.editor.expanded_overlay_entry.reset();
    s.editor.list_drag.reset();
    s.editor.ui_animations = app::UiAnimations{};
    const auto rows = app::handlers::overlay_stacking::stacking_list(s.document);
    app::handlers::overlay_stacking::begin_list_drag(
        s, app::ListDragStart{rows[30], 50, 100 + 38 * 30 + 19, 0, 100 + 38 * 30, 280, 38, 0, 100, 280, 600});
    if (!s.editor.list_drag) {
        state.SkipWithError("the drag did not start");
        return;
    }
    float y = 100 + 38 * 30 + 19;
    for (auto _ : state) {
        y += 3.7f;
        if (y > 600) y = 120;
        app::handlers::overlay_stacking::update_list_drag(s, 50, y);
    }
    app::handlers::overlay_stacking::cancel_list_drag(s.editor);
}
BENCHMARK(BM_UpdateListDrag)->Unit(benchmark::kMicrosecond);

void BM_AllThumbnails(benchmark::State& state) {
    for (auto _ : state)
        for (const auto& e : app::animation_library::catalogue())
            benchmark::DoNotOptimize(app::animation_library::render_thumbnail(e));
}
BENCHMARK(BM_AllThumbnails)->Unit(benchmark::kMillisecond);

}  // namespace
