/*
 * Builds a ready editor state, can place a list drag in it, and lays out the two side columns
 * around a filler that takes the remaining width. The functions keep nothing between calls: the
 * state passed in or returned carries everything, the drag included. A drag is made from the
 * overlay ids present at the time of the call, so the overlays must be in the layout first.
 */
#include "sidebars_host_view.h"

#include "app/state/editor_view_state.h"
#include "app/views/look/button_style.h"
#include "app/views/sidebars/active_overlays_list.h"
#include "app/views/sidebars/left_sidebar.h"
#include "app/views/sidebars/right_sidebar.h"

namespace corvanta::app::views::sidebars_host {

AppState fixture_project() {
    AppState s;
    timeline::Clip a, b;
    a.id = 1, a.filename = "GX010042.MP4", a.timeline_start = 0, a.duration = 120;
    // The second clip starts where the first ends, so the timeline has no gap: 120 + 67.5 = 187.5
    // s.
    b.id = 2, b.filename = "GX010043.MP4", b.timeline_start = 120, b.duration = 67.5;
    s.document.timeline.clips = {a, b};
    s.document.active_clip = 1;
    telemetry::TelemetryTrack track;
    track.points.mut().resize(1234);
    auto entry = telemetry::TelemetryTrackEntry::create(
        std::move(track),
        telemetry::ProjectTelemetryTrackSource{telemetry::ProjectTelemetryTrackSource::File{"ride.gpx", "gpx"}});
    entry.name = "ride.gpx";
    entry.offset_seconds = 2.5;
    entry.capabilities.has_gps = true;
    // The id is read before the entry is moved away in the next statement.
    s.editor.expanded_track_ids.insert(entry.id);
    s.document.track_manager.add_track(std::move(entry));
    return s;
}

void drag_overlay_row(AppState& s, std::size_t source, std::size_t target, float travel) {
    const auto ids = active_overlay_ids(s);
    OverlayListDrag drag;
    drag.start.id = ids.at(source);
    drag.snapshot = ids;
    drag.source_index = source;
    drag.target_index = target;
    drag.pointer_start_y = 400;
    drag.pointer_y = 400 + travel;
    drag.moved = true;
    s.editor.list_drag = drag;
}

ui::Element host_view(const AppState& state) {
    auto middle = ui::container(ui::space(ui::Length::fill(), ui::Length::fill()));
    middle.width(ui::Length::fill()).height(ui::Length::fill()).background(button_style::FIELD);
    auto r = ui::row({left_sidebar(state), middle, right_sidebar(state)});
    r.width(ui::Length::fill()).height(ui::Length::fill());
    return r;
}

}  // namespace corvanta::app::views::sidebars_host
