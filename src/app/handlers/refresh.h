#pragma once
// Helpers that bring the preview canvas in line after an edit: the video size, the export range
// and the telemetry at a timeline position. (refresh_overlay_canvas_at, rebuild_route_map_paths
// and route_range_for_span are declared with the other calls of the project apply.)
#include "app/project_io/handler_calls.h"
#include "app/state/app_state.h"
#include "app/state/track_queries.h"

namespace corvanta::app::handlers {

void set_canvas_video_size(AppState& state, std::uint32_t width, std::uint32_t height);

// The user's In/Out range: the document's, and the copy the timeline widget draws.
void set_in_out(Document& document, double in, double out);
// Whether In and Out hold all the video: In at 0 or at the first clip's start (where a synced
// clip's nudge leaves it), Out at the video's end.
bool in_out_cover_the_video(const AppState& state);
// The timeline now lasts `duration` (a clip added, removed, moved or synced): a range over all the
// video spans the new timeline; the user's own In/Out stays, limited to what the timeline still
// covers, and whole again once less than the shortest range is left. `covered_before` is
// `in_out_cover_the_video` asked before the clips moved, for callers that move them first.
void follow_timeline_length(AppState& state, double duration);
void follow_timeline_length(AppState& state, double duration, bool covered_before);
// Hands the timeline's In/Out span to the canvas as the export range.
void refresh_export_range(AppState& state);
// The route maps' boxes take the shape of the route they draw now, turned and cut to the range,
// in the document's layout (which the export reads) and the canvas's.
void fit_route_map_boxes(AppState& state);

// Hands the clips, groups, active clip, telemetry rows and playhead to the timeline widget.
// Called wherever clips or tracks change (imports, project apply, undo, reset).
void refresh_timeline_rows(AppState& state);

// A paused preview shows the moment under the playhead: after an edit that moved what lies there
// (a clip earlier or later, a drag, a split, a removal, their undo) or the playhead itself, the
// readouts and the timed overlays are taken again, as a seek takes them, and a map overlay asks for
// the tiles of that place. Run after every message.
void show_playhead_moment(AppState& state);

}  // namespace corvanta::app::handlers
