#include "app/segments/segment_tracking.h"

#include <algorithm>

#include "app/project_io/handler_calls.h"
#include "core/log.h"

namespace corvanta::app::segment_tracking {

namespace {
constexpr std::string_view kTarget = "corvanta::app::segment_tracking";

bool source_track_enabled(const AppState& state, const strava_types::StravaSegment& s) {
    if (!s.source_track_id) return true;
    const auto* entry = state.track_manager.find(*s.source_track_id);
    return entry && entry->enabled;
}

bool is_segment_kind(compositor::layout::OverlayType kind) {
    using compositor::layout::OverlayType;
    return kind == OverlayType::SegmentBanner || kind == OverlayType::SegmentProgress ||
           kind == OverlayType::SegmentResult;
}
}  // namespace

std::vector<SegmentMarker> segment_markers(const AppState& state) {
    std::vector<SegmentMarker> markers;
    markers.reserve(state.segments.size());
    const bool linked = state.strava_connection.connected();
    for (const auto& s : state.segments)
        markers.push_back({s.name, state.telemetry_offset + s.start_time_seconds,
                           state.telemetry_offset + s.end_time_seconds, s.visible, s.is_pr.value_or(false),
                           s.is_kom.value_or(false), s.is_kom.has_value(), linked, source_track_enabled(state, s),
                           s.climb_category});
    return markers;
}

void sync_segments_to_timeline(AppState& state) {
    auto markers = segment_markers(state);
    const auto visible = std::count_if(markers.begin(), markers.end(), [](const SegmentMarker& m) { return m.shown; });
    log::event(log::Level::Debug, kTarget, "Syncing segments to timeline", {{"total", markers.size()}, {"visible", visible}});
    auto& view = state.timeline_canvas;
    view.segment_markers = std::move(markers);
    ++view.cache_generation;
    if (view.segments_collapsed != state.segments_collapsed) {
        view.segments_collapsed = state.segments_collapsed;
        ++view.cache_generation;
    }
    log::event(log::Level::Debug, kTarget, "Timeline segments updated", {{"has_visible", visible > 0}});
}

void after_segments_changed(AppState& state) {
    state.overlay_canvas.set_has_segments(!state.segments.empty());
    if (!state.segments.empty() || !state.selected_overlay) return;
    const auto& elements = state.overlay_canvas.layout.elements;
    const auto it = std::find_if(elements.begin(), elements.end(),
                                 [&](const auto& e) { return e.id == *state.selected_overlay; });
    if (it == elements.end() || !is_segment_kind(it->overlay_type)) return;
    state.selected_overlay.reset();
    state.selected_overlay_flag = false;
    state.overlay_canvas.set_selected_overlay(std::nullopt);
    handlers::refresh_arrange_menu(state);
}

}  // namespace corvanta::app::segment_tracking
