#pragma once
// Handlers of the sidebars, their drawers and the active-overlay list.
#include <cstdint>
#include <optional>
#include <string>

#include "app/message/message.h"
#include "app/state/app_state.h"
#include "app/task.h"

namespace corvanta::app::handlers::sidebar {

void select_overlay(AppState& state, std::optional<ElementId> id);
void open_drawer(AppState& state);
void close_preset_library(EditorViewState& editor);
void toggle_preset_library(AppState& state);
void add_overlay(AppState& state, OverlayType kind);
void duplicate_overlay(AppState& state, ElementId id);
void remove_overlay(AppState& state, ElementId id);
void close_drawers(EditorViewState& editor);
void close_all_drawers(AppState& state);
void escape_pressed(AppState& state);
void toggle_overlay_visibility(AppState& state, OverlayType kind);
void toggle_category_collapsed(EditorViewState& editor, std::uint8_t category);
void drag_sidebar_width(EditorViewState& editor, float x);
void finish_sidebar_resize(AppState& state);
// Every selection other than the clip goes; the timeline selects exactly the clip.
void select_video_clip(AppState& state, ClipId clip);
// Nothing selected anywhere: overlay, list entry, animation clip and track, timeline clips.
void clear_selection(AppState& state);
void toggle_inspector_section(EditorViewState& editor, std::uint8_t set_selector, std::string key);
void deselect_overlay(AppState& state);
// Selects an animation clip (none clears it); a clip takes the selection from every other object.
void select_animation_clip(AppState& state, std::optional<std::uint64_t> clip_id);
void drawer_animation_tick(EditorViewState& editor);
void open_preset_library(AppState& state);
void close_add_overlay_drawer(EditorViewState& editor);

}  // namespace corvanta::app::handlers::sidebar

namespace corvanta::app::handlers {

void toggle_overlay_list_entry(AppState& state, ElementId id);

}  // namespace corvanta::app::handlers

namespace corvanta::app::handlers::overlay_stacking {

void arrange_overlay(AppState& state, ElementId id, std::uint8_t command);
void begin_list_drag(AppState& state, ListDragStart start);
void update_list_drag(AppState& state, float x, float y);
void drop_list_drag(AppState& state);
void cancel_list_drag(EditorViewState& editor);
void list_viewport_changed(EditorViewState& editor, ListViewport viewport);
Task autoscroll_list(EditorViewState& editor);

}  // namespace corvanta::app::handlers::overlay_stacking
