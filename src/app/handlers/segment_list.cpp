// Showing and hiding Strava segments from the segment list, each an undo step.
#include "app/handlers/segments.h"
#include "app/handlers/undo.h"
#include "app/segments/segment_tracking.h"

namespace corvanta::app::handlers::segments {

namespace {

// The segments worth showing: a personal best, any KOM rank or a categorised climb.
bool smart_visible(const strava_types::StravaSegment& s) {
    return s.pr_rank == 1u || s.kom_rank.has_value() || s.climb_category != 0;
}

}  // namespace

void toggle_segment(AppState& state, std::uint64_t index, std::optional<std::int64_t> segment_id) {
    if (index >= state.document.segments.size()) return;
    // A row built before the list changed names another segment now: the click is dropped.
    if (segment_id && state.document.segments[index].segment_id != *segment_id) return;
    undo::push_undo_snapshot(state, "Toggle Segment");
    state.document.segments[index].visible = !state.document.segments[index].visible;
    segment_tracking::sync_segments_to_timeline(state);
}

void toggle_all_segments(AppState& state, bool shown) {
    undo::push_undo_snapshot(state, "Toggle All Segments");
    for (auto& s : state.document.segments) s.visible = shown;
    segment_tracking::sync_segments_to_timeline(state);
}

void apply_smart_filter(AppState& state) {
    undo::push_undo_snapshot(state, "Apply Smart Filter");
    for (auto& s : state.document.segments) s.visible = smart_visible(s);
    segment_tracking::sync_segments_to_timeline(state);
}

}  // namespace corvanta::app::handlers::segments
