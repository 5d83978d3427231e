#pragma once
// The handlers of the top-level messages that have no handler folder of their own: the family
// visits, the small window and library commands, the answers of background work.
#include "app/dispatch/arms.h"

namespace corvanta::app::dispatch {

// The families whose alternatives are handled in this folder (one visit each), and the style edits.
ArmResult on_segments(AppState& state, Message::Segments&& payload);
ArmResult on_project(AppState& state, Message::Project&& payload);
ArmResult on_sidebar(AppState& state, Message::Sidebar&& payload);
ArmResult on_animation_tracks(AppState& state, Message::AnimationTracks&& payload);
ArmResult on_track(AppState& state, Message::Track&& payload);
ArmResult on_compare(AppState& state, Message::Compare&& payload);
ArmResult on_settings(AppState& state, Message::Settings&& payload);
ArmResult on_audio(AppState& state, Message::Audio&& payload);
ArmResult on_strava(AppState& state, Message::Strava&& payload);
ArmResult on_style(AppState& state, StyleBox&& edit);

// Undo and redo (the empty task), and the answers that have a task of their own only when their
// handler gave one.
Task on_undo(AppState& state);
Task on_redo(AppState& state);
ArmResult on_updater(AppState& state, Message::Updater&& payload);
ArmResult on_kelvo(AppState& state, Message::Kelvo&& payload);
ArmResult on_legal(AppState& state, Message::Legal&& payload);
ArmResult on_menu_event(AppState& state, Message::MenuEvent&& payload);
ArmResult on_telemetry_file_selected(AppState& state, Message::TelemetryFileSelected&& payload);

// The animation library and the editing modes.
void on_open_animation_library_for_track(EditorViewState& editor, Message::OpenAnimationLibraryForTrack&& payload);
void on_close_animation_library(EditorViewState& editor);
void on_set_animation_library_category(EditorViewState& editor, Message::SetAnimationLibraryCategory&& payload);
void on_animation_library_search_changed(EditorViewState& editor, Message::AnimationLibrarySearchChanged&& payload);
void on_animation_library_hover(EditorViewState& editor, Message::AnimationLibraryHover&& payload);
void on_toggle_layout_editing(AppState& state);
void on_toggle_animation_editing(AppState& state);

// The window, its notices and hints, the tour and the ticks.
void on_noop(AppState& state);
void on_refresh_tick(const AppState& state);
void on_animation_tick(EditorViewState& editor);
void on_window_resized(AppState& state, Message::WindowResized&& payload);
void on_dismiss_notice(EditorViewState& editor);
void on_notice_expired(EditorViewState& editor);
void on_dismiss_auto_sync_hint(EditorViewState& editor);
void on_never_show_auto_sync_hint(AppState& state);
void on_dismiss_auto_sync_failure_hint(EditorViewState& editor);
void on_never_show_auto_sync_failure_hint(AppState& state);
void on_set_keyboard_shortcuts_hidden(EditorViewState& editor, Message::SetKeyboardShortcutsHidden&& payload);
void on_tour_anchor_bounds(EditorViewState& editor, Message::TourAnchorBounds&& payload);
// A tour asked for again starts from its first step, even when it was finished before; the
// preferences keep their record of the finished tours.
void on_show_welcome_tour(EditorViewState& editor);
void on_show_editor_tour(EditorViewState& editor);
// The comparison rows of their own: a rider shown or hidden, the riders list unfolded or folded.
void toggle_athlete_visibility(Document& document, TelemetryTrackId track_id);
void toggle_athletes_expanded(EditorViewState& editor);
}  // namespace corvanta::app::dispatch
