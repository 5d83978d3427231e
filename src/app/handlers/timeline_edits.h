#pragma once
// Edits made on the timeline: the clip list and the timeline selection, the telemetry offsets and
// trims, the overlay bars and animation clips (the clip groups are edits of the document the router
// calls, app/edits/clip_groups.h). Each undoable edit records its snapshot before it changes anything.
#include <cstdint>
#include <optional>
#include <vector>

#include "app/message/message.h"
#include "app/state/app_state.h"
#include "app/task.h"

namespace corvanta::app::handlers::timeline::clips {

// From the clip inspector: one place earlier or later, or to start at a time.
void reorder_clip(AppState& state, ClipId clip, std::size_t index);
void move_clip(AppState& state, ClipId clip, double time);
void begin_clip_drag(AppState& state);
void drag_clip(AppState& state, ClipId clip, bool reorder, std::size_t index, double time);
void split_clip_at_playhead(AppState& state);
Task request_replace_clip(AppState& state, ClipId clip);
void apply_replacement_clip(AppState& state, std::optional<Path> path, ClipId clip);
// Asks before the clip goes: the editor keeps which clip, under its file name.
void request_remove_clip(EditorViewState& editor, const Document& document, ClipId clip);
void cancel_remove_clip(EditorViewState& editor);
void remove_clip(AppState& state, ClipId clip);
void flip_horizontal(AppState& state, ClipId clip);
void flip_vertical(AppState& state, ClipId clip);
void flip_all_horizontal(AppState& state);
void flip_all_vertical(AppState& state);

}  // namespace corvanta::app::handlers::timeline::clips

namespace corvanta::app::handlers::timeline::selection {

// No overlay and no animation clip or track selected, in the state and on the canvas.
void clear_overlay_and_animation_selection(AppState& state);
// The camera, overlay, animation and inspector selections give way to a clip selection.
void clear_other_selections(AppState& state);
void toggle_clip_selection(AppState& state, ClipId clip);
void extend_clip_selection(AppState& state, ClipId clip);
void select_group_clips(AppState& state, std::uint64_t group);
// The older projects' single telemetry track becomes the inspector's subject.
void select_legacy_telemetry(AppState& state);

}  // namespace corvanta::app::handlers::timeline::selection

namespace corvanta::app::handlers::timeline::offset_and_trim {

void change_offset(AppState& state, double seconds);
void trim_video(AppState& state, double start, double end);
void trim_telemetry(AppState& state, double start, double end);

}  // namespace corvanta::app::handlers::timeline::offset_and_trim

namespace corvanta::app::handlers::timeline::telemetry_tracks {

void select_track(AppState& state, TelemetryTrackId track);
void change_track_offset(AppState& state, TelemetryTrackId track, double seconds);
void trim_track(AppState& state, TelemetryTrackId track, double start, double end);

}  // namespace corvanta::app::handlers::timeline::telemetry_tracks

namespace corvanta::app::handlers::timeline::overlay_timing {

// Element indexes are places in the layout's element list; one outside it changes nothing but
// the undo stack. A bar's times and the animation clips' moves are edits of the document
// (app/edits/overlay_edits.h, animation_clip_edits.h); these keep the editor's selection.
void begin_move_overlay_timing(AppState& state, std::size_t element);
void begin_resize_overlay_timing(AppState& state);
void delete_overlay_timing(AppState& state, std::size_t element);
void select_overlay_bar(AppState& state, std::size_t element);

}  // namespace corvanta::app::handlers::timeline::overlay_timing

namespace corvanta::app::handlers::timeline::animation_clips {

void begin_move_animation_clip(AppState& state, std::uint64_t clip, std::uint64_t track);

}  // namespace corvanta::app::handlers::timeline::animation_clips

namespace corvanta::app::handlers::timeline::view {

void set_zoom(EditorViewState& editor, float pixels_per_second);
void set_zoom_and_scroll(EditorViewState& editor, float pixels_per_second, double scroll);
void zoom_to_fit(EditorViewState& editor);
void set_scroll(EditorViewState& editor, double scroll);
void scroll_to_fraction(EditorViewState& editor, float fraction);

}  // namespace corvanta::app::handlers::timeline::view

namespace corvanta::app::handlers::timeline::context_menu {

// Keeps the entries and where the menu opens: the widget's point moved by the widget's origin.
void show(EditorViewState& editor, std::vector<TimelineMenuEntry> entries, float x, float y);
void close(EditorViewState& editor, CameraEditState& camera);

}  // namespace corvanta::app::handlers::timeline::context_menu
