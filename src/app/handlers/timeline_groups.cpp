// Clip groups and the timeline's clip selection.
#include <algorithm>

#include "app/handlers/menu_events.h"
#include "app/handlers/timeline_edits.h"
#include "app/handlers/undo.h"
#include "app/state/editor_view_state.h"
#include "timeline/groups.h"

namespace corvanta::app::handlers::timeline::groups {

namespace {

// The widget draws its own copy of the groups.
void groups_changed(AppState& state) {
    state.editor.timeline_canvas.set_groups(state.document.timeline.groups);
    state.editor.timeline_canvas.clear_cache();
}

// The pointer leads into the document's own list, so a write through it edits the document; use it
// before a group is added or removed, which can leave it dangling. An unknown id gives null.
corvanta::timeline::ClipGroup* find_group(AppState& state, std::uint64_t id) {
    for (auto& g : state.document.timeline.groups)
        if (g.id == id) return &g;
    return nullptr;
}

}  // namespace

void create_group(AppState& state, std::vector<ClipId> clips) {
    // The snapshot has to come before the edit, since it holds the state an undo returns to. A
    // step that turns out to change nothing is dropped later by close_undo_gesture.
    undo::push_undo_snapshot(state, "Create Group");
    // An empty list stands for the clips now selected in the widget.
    if (clips.empty()) clips = state.editor.timeline_canvas.selection.clips;
    if (corvanta::timeline::groups::create_group(state.document.timeline, std::move(clips))) groups_changed(state);
}

void ungroup(AppState& state, std::uint64_t group) {
    undo::push_undo_snapshot(state, "Ungroup");
    if (corvanta::timeline::groups::ungroup(state.document.timeline, group)) groups_changed(state);
}

void add_to_group(AppState& state, ClipId clip, std::uint64_t group) {
    undo::push_undo_snapshot(state, "Add to Group");
    // A clip that already belongs to a group stays there: it is not moved, and the early return
    // leaves the widget's copy alone.
    if (!state.find_clip(clip) || corvanta::timeline::group_index_of_clip(state.document.timeline, clip)) return;
    auto* g = find_group(state, group);
    if (!g) return;
    g->clip_ids.push_back(clip);
    groups_changed(state);
}

void remove_from_group(AppState& state, ClipId clip) {
    undo::push_undo_snapshot(state, "Remove from Group");
    if (corvanta::timeline::groups::remove_clip_from_group(state.document.timeline, clip)) groups_changed(state);
}

// The offset is stored on the group itself and its clips are not touched; an unknown id changes
// nothing.
void set_group_offset(AppState& state, std::uint64_t group, double seconds) {
    undo::push_undo_snapshot(state, "Set Group Offset");
    if (auto* g = find_group(state, group)) g->telemetry_offset_seconds = seconds;
}

}  // namespace corvanta::app::handlers::timeline::groups

namespace corvanta::app::handlers::timeline::selection {

namespace {

// Ids in the order the document stores its clips, which extend_to needs to tell what lies between
// two clips.
std::vector<ClipId> timeline_order(const AppState& state) {
    std::vector<ClipId> ids;
    ids.reserve(state.document.timeline.clips.size());
    for (const auto& c : state.document.timeline.clips) ids.push_back(c.id);
    return ids;
}

// The inspector lists the clips picked together.
void selection_changed(AppState& state) {
    state.editor.timeline_canvas.clear_cache();
    // This is a copy, so it goes stale unless selection_changed runs after the widget's selection
    // is edited.
    state.editor.selected_clips = state.editor.timeline_canvas.selection.clips;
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

// Leaves the widget's clip selection as it is, so that toggling and extending can build on it.
void clear_other_selections(AppState& state) {
    auto& tc = state.editor.timeline_canvas;
    tc.set_camera_selection(std::nullopt, std::nullopt);
    tc.set_shot_clipboard(false);
    tc.clear_cache();
    clear_overlay_and_animation_selection(state);
    state.editor.selected_telemetry_track.reset();
    state.editor.selected_clip.reset();
}

void toggle_clip_selection(AppState& state, ClipId clip) {
    clear_other_selections(state);
    state.editor.timeline_canvas.selection.toggle(clip);
    selection_changed(state);
}

void extend_clip_selection(AppState& state, ClipId clip) {
    clear_other_selections(state);
    state.editor.timeline_canvas.selection.extend_to(clip, timeline_order(state));
    selection_changed(state);
}

void select_group_clips(AppState& state, std::uint64_t group) {
    const auto& groups = state.document.timeline.groups;
    const auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.id == group; });
    // Returns before anything is cleared, so an unknown group keeps the current selections.
    if (it == groups.end()) return;
    clear_other_selections(state);
    auto& sel = state.editor.timeline_canvas.selection;
    // The group is added to what is selected, without duplicates: with 3 and 5 selected, a group
    // of 5 and 7 gives 3, 5, 7.
    for (ClipId id : it->clip_ids)
        if (!sel.contains(id)) sel.clips.push_back(id);
    // An anchor already set is kept.
    if (!sel.anchor && !it->clip_ids.empty()) sel.anchor = it->clip_ids.front();
    selection_changed(state);
}

void select_legacy_telemetry(AppState& state) {
    clear_other_selections(state);
    state.editor.timeline_canvas.selection.clear();
    state.editor.selected_clips.clear();
    // Must follow clear_other_selections, which resets selected_clip.
    state.editor.selected_clip = SelectedClip{SelectedClip::Kind::Telemetry, 0};
}

}  // namespace corvanta::app::handlers::timeline::selection
