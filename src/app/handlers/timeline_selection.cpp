// The timeline's clip selection, which the other selections give way to.
#include <algorithm>

#include "app/handlers/menu_events.h"
#include "app/handlers/timeline_edits.h"
#include "app/state/editor_view_state.h"

namespace corvanta::app::handlers::timeline::selection {

namespace {

std::vector<ClipId> timeline_order(const Document& document) {
    std::vector<ClipId> ids;
    ids.reserve(document.timeline.clips.size());
    for (const auto& c : document.timeline.clips) ids.push_back(c.id);
    return ids;
}

// The inspector lists the clips picked together.
void selection_changed(EditorViewState& editor) {
    editor.timeline_canvas.clear_cache();
    editor.selected_clips = editor.timeline_canvas.selection.clips;
}

}  // namespace

void clear_overlay_and_animation_selection(AppState& state) {
    state.editor.selected_overlay.reset();
    state.overlay_canvas.set_selected_overlay(std::nullopt);
    refresh_arrange_menu(state);
    state.editor.selected_animation_clip.reset();
    state.overlay_canvas.set_selected_animation_track(std::nullopt);
    state.overlay_canvas.set_selected_animation_clip(std::nullopt);
}

void clear_other_selections(AppState& state) {
    auto& tc = state.editor.timeline_canvas;
    tc.set_camera_selection(std::nullopt, std::nullopt);
    tc.set_shot_clipboard(false);
    tc.clear_cache();
    clear_overlay_and_animation_selection(state);
    state.editor.selected_telemetry_track.reset();
    state.editor.selected_clip.reset();
}

// Whole state: the canvas and the Arrange menu drop the overlay and animation selections too.
void toggle_clip_selection(AppState& state, ClipId clip) {
    clear_other_selections(state);
    state.editor.timeline_canvas.selection.toggle(clip);
    selection_changed(state.editor);
}

// Whole state: as toggle_clip_selection, and the range runs in the document's clip order.
void extend_clip_selection(AppState& state, ClipId clip) {
    clear_other_selections(state);
    state.editor.timeline_canvas.selection.extend_to(clip, timeline_order(state.document));
    selection_changed(state.editor);
}

// Whole state: as toggle_clip_selection, and the group is the document's.
void select_group_clips(AppState& state, std::uint64_t group) {
    const auto& groups = state.document.timeline.groups;
    const auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.id == group; });
    if (it == groups.end()) return;
    clear_other_selections(state);
    auto& sel = state.editor.timeline_canvas.selection;
    for (ClipId id : it->clip_ids)
        if (!sel.contains(id)) sel.clips.push_back(id);
    if (!sel.anchor && !it->clip_ids.empty()) sel.anchor = it->clip_ids.front();
    selection_changed(state.editor);
}

// Whole state: the canvas and the Arrange menu drop the overlay and animation selections too.
void select_legacy_telemetry(AppState& state) {
    clear_other_selections(state);
    state.editor.timeline_canvas.selection.clear();
    state.editor.selected_clips.clear();
    state.editor.selected_clip = SelectedClip{SelectedClip::Kind::Telemetry, 0};
}

}  // namespace corvanta::app::handlers::timeline::selection
