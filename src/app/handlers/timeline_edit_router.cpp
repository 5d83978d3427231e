// The router of the timeline widget's messages: one arm per alternative, so a new alternative
// without its arm does not compile. An arm either does its work or says why it does nothing.
#include "app/edits/animation_clip_edits.h"
#include "app/edits/clip_groups.h"
#include "app/edits/overlay_edits.h"
#include "app/edits/segment_visibility.h"
#include "app/edits/track_edits.h"
#include "app/handlers/camera.h"
#include "app/handlers/document_edit_calls.h"
#include "app/handlers/scrub.h"
#include "app/handlers/sidebar.h"
#include "app/handlers/sync.h"
#include "app/handlers/telemetry.h"
#include "app/handlers/timeline.h"
#include "app/handlers/timeline_edits.h"
#include "app/state/editor_view_state.h"

namespace corvanta::app::handlers::timeline {

namespace {

using T = TimelineMessage;

// The widget draws a gesture in progress itself; the application only redraws it.
Task redraw(EditorViewState& editor) {
    editor.timeline_canvas.clear_cache();
    return Task::none();
}

struct Router {
    AppState& s;

    // A chosen context-menu entry closes the menu before its command runs.
    void closing_menu() { context_menu::close(s.editor, s.camera); }

    // An edit of the document, run as the dispatch runs one.
    template <class Edit, class... Args>
    Task on_document(Edit&& edit, Args&&... args) {
        edit_document(s, [&](edits::DocumentEdit& e) { edit(e, std::forward<Args>(args)...); });
        return Task::none();
    }

    // ---- clips ----
    Task operator()(T::SplitAtPlayhead&) { return clips::split_clip_at_playhead(s), Task::none(); }
    Task operator()(T::ReorderClip& m) { return clips::reorder_clip(s, m.clip, m.index), Task::none(); }
    Task operator()(T::MoveClipToTime& m) { return clips::move_clip(s, m.clip, m.time), Task::none(); }
    // The drag's first move records the step; the drop applies it, as its own step when no move
    // came before it.
    Task operator()(T::ClipDragged&) { return clips::begin_clip_drag(s), Task::none(); }
    Task operator()(T::ClipDropped& m) {
        clips::begin_clip_drag(s);
        clips::drag_clip(s, m.clip, m.reorder, m.index, m.start);
        return Task::none();
    }
    Task operator()(T::ClipDragCancelled&) { return redraw(s.editor); }
    Task operator()(T::ReplaceClip& m) { return clips::request_replace_clip(s, m.clip); }
    Task operator()(T::ReplaceClipChosen& m) { return clips::apply_replacement_clip(s, std::move(m.path), m.clip), Task::none(); }
    Task operator()(T::AskRemoveClip& m) {
        closing_menu();
        clips::request_remove_clip(s.editor, s.document, m.clip);
        return Task::none();
    }
    Task operator()(T::RemoveClip& m) { return clips::remove_clip(s, m.clip), Task::none(); }
    Task operator()(T::CancelRemoveClip&) { return clips::cancel_remove_clip(s.editor), Task::none(); }
    Task operator()(T::FlipHorizontal& m) { return clips::flip_horizontal(s, m.clip), Task::none(); }
    Task operator()(T::FlipVertical& m) { return clips::flip_vertical(s, m.clip), Task::none(); }
    Task operator()(T::FlipAllHorizontal&) { return clips::flip_all_horizontal(s), Task::none(); }
    Task operator()(T::FlipAllVertical&) { return clips::flip_all_vertical(s), Task::none(); }

    // ---- groups and the clip selection ----
    // A command that names no clips groups the ones picked on the timeline.
    Task operator()(T::CreateGroup& m) {
        closing_menu();
        if (m.clips.empty()) m.clips = s.editor.timeline_canvas.selection.clips;
        return on_document(edits::create_group, std::move(m.clips));
    }
    Task operator()(T::Ungroup& m) { return closing_menu(), on_document(edits::ungroup, m.group); }
    Task operator()(T::AddToGroup& m) { return closing_menu(), on_document(edits::add_to_group, m.clip, m.group); }
    Task operator()(T::RemoveFromGroup& m) { return closing_menu(), on_document(edits::remove_from_group, m.clip); }
    Task operator()(T::SetGroupOffset& m) { return on_document(edits::set_group_offset, m.group, m.offset); }
    Task operator()(T::SelectGroup& m) { return closing_menu(), selection::select_group_clips(s, m.group), Task::none(); }
    Task operator()(T::SelectClip& m) { return sidebar::select_video_clip(s, m.clip), Task::none(); }
    Task operator()(T::ToggleClipSelection& m) { return selection::toggle_clip_selection(s, m.clip), Task::none(); }
    Task operator()(T::SelectClipRange& m) { return selection::extend_clip_selection(s, m.clip), Task::none(); }
    Task operator()(T::ClearClipSelection&) { return sidebar::clear_selection(s), Task::none(); }

    // ---- the context menu and sync ----
    Task operator()(T::ShowContextMenu& m) { return context_menu::show(s.editor, std::move(m.entries), m.x, m.y), Task::none(); }
    Task operator()(T::CloseContextMenu&) { return context_menu::close(s.editor, s.camera), Task::none(); }
    Task operator()(T::AutoSyncClip& m) { return closing_menu(), sync::auto_sync_clip(s, m.clip), Task::none(); }
    Task operator()(T::SyncClipToMap& m) {
        closing_menu();
        return sync::enter_sync_mode(s, m.clip);
    }
    Task operator()(T::ShotMenu& m) {
        closing_menu();
        camera::handle_shot_menu_action(s, std::move(m.message));
        return Task::none();
    }
    Task operator()(T::Camera& m) {
        camera::handle_camera_lane_event(s, std::move(m.message));
        return Task::none();
    }

    // ---- scrub and view ----
    Task operator()(T::ScrubTo& m) { return timeline_scrub::scrub_to(s, m.time), Task::none(); }
    Task operator()(T::ScrubEnded& m) { return timeline_scrub::end_scrub(s, m.time), Task::none(); }
    Task operator()(T::SetZoom& m) { return view::set_zoom(s.editor, m.zoom), Task::none(); }
    Task operator()(T::SetZoomAndScroll& m) { return view::set_zoom_and_scroll(s.editor, m.zoom, m.scroll), Task::none(); }
    Task operator()(T::FitToWidth& m) { return s.editor.timeline_canvas.fit_to_width(m.width), Task::none(); }
    Task operator()(T::FitZoom&) { return view::zoom_to_fit(s.editor), Task::none(); }
    Task operator()(T::SetScroll& m) { return view::set_scroll(s.editor, m.scroll), Task::none(); }
    Task operator()(T::ScrollToFraction& m) { return view::scroll_to_fraction(s.editor, m.fraction), Task::none(); }
    // Sent by no view: it exists so a caller can ask for a fresh drawing.

    // ---- telemetry offsets, trims and tracks ----
    Task operator()(T::SetLegacyTelemetryOffset& m) { return offset_and_trim::change_offset(s, m.offset), Task::none(); }
    Task operator()(T::SetExportRange& m) { return offset_and_trim::trim_video(s, m.start, m.end), Task::none(); }
    Task operator()(T::SetTelemetryTrim& m) { return offset_and_trim::trim_telemetry(s, m.start, m.end), Task::none(); }
    Task operator()(T::SelectLegacyTelemetry&) { return selection::select_legacy_telemetry(s), Task::none(); }
    Task operator()(T::SelectTelemetryTrack& m) { return telemetry_tracks::select_track(s, m.track_id), Task::none(); }
    Task operator()(T::SetTrackOffset& m) { return telemetry_tracks::change_track_offset(s, m.track_id, m.offset), Task::none(); }
    Task operator()(T::TrimTrack& m) { return telemetry_tracks::trim_track(s, m.track_id, m.start, m.end), Task::none(); }
    Task operator()(T::ToggleTrack& m) { return closing_menu(), on_document(edits::set_track_enabled, m.track_id, m.enabled); }

    // ---- segment rows ----
    Task operator()(T::ToggleSegment& m) { return edits::toggle_segment_shown(s.document, m.marker), Task::none(); }
    Task operator()(T::ToggleSegmentsCollapsed&) { return edits::toggle_segments_collapsed(s.document), Task::none(); }

    // ---- overlay timing bars ----
    Task operator()(T::SelectOverlayBar& m) { return overlay_timing::select_overlay_bar(s, m.element), Task::none(); }
    Task operator()(T::BeginOverlayBarMove& m) { return overlay_timing::begin_move_overlay_timing(s, m.element), Task::none(); }
    Task operator()(T::OverlayBarDragged&) { return redraw(s.editor); }
    Task operator()(T::SetOverlayTiming& m) { return on_document(edits::set_overlay_timing, m.element, m.start, m.end); }
    Task operator()(T::BeginOverlayBarResize&) { return overlay_timing::begin_resize_overlay_timing(s), Task::none(); }
    Task operator()(T::OverlayBarResized&) { return redraw(s.editor); }
    Task operator()(T::OverlayBarResizeCancelled&) { return redraw(s.editor); }
    Task operator()(T::DeleteOverlayBar& m) { return overlay_timing::delete_overlay_timing(s, m.element), Task::none(); }

    // ---- animation clips ----
    Task operator()(T::SelectAnimationClip& m) { return sidebar::select_animation_clip(s, m.clip_id), Task::none(); }
    Task operator()(T::BeginAnimationClipMove& m) {
        animation_clips::begin_move_animation_clip(s, m.clip_id, m.track_id);
        return Task::none();
    }
    Task operator()(T::AnimationClipDragged&) { return redraw(s.editor); }
    Task operator()(T::MoveAnimationClip& m) { return on_document(edits::move_animation_clip, m.clip_id, m.start); }
    // The widget refused the drop (it would overlap): the clip stays; the preview is redrawn away.
    Task operator()(T::AnimationClipDropRejected&) { return redraw(s.editor); }
};

}  // namespace

// Whole state: its arms reach the players, file dialogs, notices and the selections beside the document.
Task handle_timeline_message(AppState& state, TimelineMessage message) { return visit(Router{state}, message); }

}  // namespace corvanta::app::handlers::timeline
