// The left sidebar: its two drawers, adding, duplicating and removing overlays, the eye buttons,
// the Escape cascade, collapsed categories and sections, and the selection operations.

#include "app/edits/overlay_edits.h"
#include "app/handlers/document_edit_calls.h"
#include "app/handlers/menu_events.h"
#include "app/handlers/preset.h"
#include "app/handlers/project.h"
#include "app/handlers/project_lifecycle.h"
#include "app/handlers/sidebar.h"
#include "app/handlers/steer.h"
#include "app/handlers/strava.h"
#include "app/handlers/sync.h"
#include "app/handlers/timeline_edits.h"
#include "app/state/camera_edit_state.h"
#include "app/state/editor_view_state.h"
#include "app/state/export_session_state.h"
#include "app/state/project_lifecycle_state.h"
#include "app/state/strava_session_state.h"
#include "app/state/sync_view_state.h"

namespace corvanta::app::handlers::sidebar {

namespace {

using compositor::layout::OverlayType;

constexpr std::string_view kAddOverlayKey = "drawer.add_overlay";
constexpr std::string_view kPresetLibraryKey = "drawer.preset_library";

// The comparison kinds need the multi-athlete labs setting.
bool needs_labs(OverlayType kind) {
    return static_cast<std::uint8_t>(kind) <= static_cast<std::uint8_t>(OverlayType::RiderBoard);
}

void clear_preset_edit(EditorViewState& editor) { preset::clear_edit_state(editor); }

void close_add_overlay_now(EditorViewState& editor) {
    editor.add_overlay_drawer_open = false;
    editor.add_overlay_drawer_closing = false;
    editor.ui_animations.ease_to(kAddOverlayKey, 0.0f, editor.ui_animations.value_or(kAddOverlayKey, 1.0f));
}

void close_preset_library_now(EditorViewState& editor) {
    editor.preset_library_open = false;
    editor.preset_library_closing = false;
    editor.ui_animations.ease_to(kPresetLibraryKey, 0.0f, editor.ui_animations.value_or(kPresetLibraryKey, 1.0f));
}

// Open or still drawn: the drawer fades out and unmounts on a later tick.
void start_closing(EditorViewState& editor, bool& open, bool& closing, std::string_view key) {
    if (!open && !closing) return;
    editor.ui_animations.ease_to(key, 0.0f, 1.0f);
    open = false;
    closing = true;
}

}  // namespace

void deselect_overlay(AppState& state) { select_overlay(state, std::nullopt); }

// Whole state: the overlay's selection goes, on the canvas and the Arrange menu too.
void open_preset_library(AppState& state) {
    deselect_overlay(state);
    preset::reload_user_presets(state.editor);
    state.editor.preset_follow_up = false;
    clear_preset_edit(state.editor);
    close_add_overlay_now(state.editor);
    state.editor.preset_library_open = true;
    state.editor.preset_library_closing = false;
    state.editor.ui_animations.ease_to(kPresetLibraryKey, 1.0f, 0.0f);
}

void close_preset_library(EditorViewState& editor) {
    start_closing(editor, editor.preset_library_open, editor.preset_library_closing, kPresetLibraryKey);
    clear_preset_edit(editor);
}

// Whole state: opening deselects the overlay (open_preset_library).
void toggle_preset_library(AppState& state) {
    if (state.editor.preset_library_open)
        close_preset_library(state.editor);
    else
        open_preset_library(state);
}

// Whole state: the overlay's selection goes, on the canvas and the Arrange menu too.
void open_drawer(AppState& state) {
    deselect_overlay(state);
    state.editor.preset_follow_up = false;
    close_preset_library_now(state.editor);
    clear_preset_edit(state.editor);
    state.editor.add_overlay_drawer_open = true;
    state.editor.add_overlay_drawer_closing = false;
    state.editor.ui_animations.ease_to(kAddOverlayKey, 1.0f, 0.0f);
}

void close_add_overlay_drawer(EditorViewState& editor) {
    start_closing(editor, editor.add_overlay_drawer_open, editor.add_overlay_drawer_closing, kAddOverlayKey);
}

void close_drawers(EditorViewState& editor) {
    editor.preset_follow_up = false;
    start_closing(editor, editor.preset_library_open, editor.preset_library_closing, kPresetLibraryKey);
    start_closing(editor, editor.add_overlay_drawer_open, editor.add_overlay_drawer_closing, kAddOverlayKey);
    clear_preset_edit(editor);
}

// Whole state: the overlay's selection goes, on the canvas and the Arrange menu too.
void close_all_drawers(AppState& state) {
    close_drawers(state.editor);
    deselect_overlay(state);
}

void drawer_animation_tick(EditorViewState& editor) {
    // A settled animation has no entry left: it rests at its target, 0 for a closing drawer.
    if (editor.add_overlay_drawer_closing && editor.ui_animations.value_or(kAddOverlayKey, 0.0f) <= 0.01f)
        editor.add_overlay_drawer_closing = false;
    if (editor.preset_library_closing && editor.ui_animations.value_or(kPresetLibraryKey, 0.0f) <= 0.01f)
        editor.preset_library_closing = false;
}

// The labs setting is the editor's preference; the new element is selected.
void add_overlay(AppState& state, OverlayType kind) {
    if (needs_labs(kind) && !state.preferences.labs.multi_track_telemetry) return;
    // Legible in the frame of the project's shape, clear of what the preview draws now where there
    // is room, and inside the frame.
    const auto place = [&canvas = state.overlay_canvas](compositor::layout::OverlayElement& e) {
        e.size = canvas.legible_size(e);
        e.position = canvas.clear_place(e);
        const auto frame = canvas.layout_rect(1920.0f, 1080.0f);
        if (frame.h > 0.0f)
            e.position = e.clamp_position(e.position, frame.w / frame.h, canvas.element_speedometer_style(e),
                                          canvas.resolve_element_style(e));
    };
    select_overlay(state, edit_document(state, [&](edits::DocumentEdit& edit) { return edits::add_overlay(edit, kind, place); }));
}

// The copy is selected.
void duplicate_overlay(AppState& state, ElementId id) {
    if (const auto copy = edit_document(state, [&](edits::DocumentEdit& edit) { return edits::duplicate_overlay(edit, id); }))
        select_overlay(state, *copy);
}

// The editor lets go of the element's selection and list entry and offers the Arrange menu again.
void remove_overlay(AppState& state, ElementId id) {
    if (!edit_document(state, [&](edits::DocumentEdit& edit) { return edits::remove_overlay(edit, id); })) return;
    if (state.editor.selected_overlay == id) select_overlay(state, std::nullopt);
    if (state.editor.expanded_overlay_entry == id) state.editor.expanded_overlay_entry.reset();
    refresh_arrange_menu(state);
}

// A selected element just hidden is deselected; the Arrange menu is offered again.
void toggle_overlay_visibility(AppState& state, OverlayType kind) {
    const auto hidden = edit_document(state, [&](edits::DocumentEdit& edit) { return edits::toggle_overlay_shown(edit, kind); });
    if (hidden && state.editor.selected_overlay == *hidden) select_overlay(state, std::nullopt);
    refresh_arrange_menu(state);
}

namespace {

// The question on screen answered as its Cancel answers it; false when none is asked. In the order
// the window stacks them, the uppermost first.
bool answer_question_with_cancel(AppState& state) {
    if (state.lifecycle.export_stop_question) {
        project::keep_exporting(state.lifecycle);
    } else if (state.lifecycle.show_unsaved_dialog) {
        project::unsaved_dialog_cancel(state.lifecycle);
    } else if (state.editor.pending_clip_removal) {
        timeline::clips::cancel_remove_clip(state.editor);
    } else if (state.strava.replace_question) {
        (void)strava::activities::answer_replace(state, false);
    } else {
        return false;
    }
    return true;
}

}  // namespace

// Whole state: Escape closes whatever is uppermost, from a steering take to the export dialog.
void escape_pressed(AppState& state) {
    // A steering take is discarded and a Shot taken out by Steer Again goes back, before anything else.
    if (state.camera.steer_take || state.camera.pending_steer_again) {
        steer::commit_steer_take(state, false);
        steer::stop_steering(state, true);
    } else if (state.editor.list_drag) {
        overlay_stacking::cancel_list_drag(state.editor);
    } else if (state.sync_view.modal_open) {
        sync::pause_and_complete_sync_tour(state);
    } else if (state.editor.timecode_editing) {
        state.editor.timecode_editing = false;
        state.editor.timecode_input.clear();
    } else if (state.editor.keyboard_shortcuts_visible) {
        state.editor.keyboard_shortcuts_visible = false;
    } else if (state.editor.settings_modal_open) {
        state.editor.settings_modal_open = false;
    } else if (state.editor.preset_library_open) {
        close_preset_library(state.editor);
    } else if (state.editor.add_overlay_drawer_open) {
        close_add_overlay_drawer(state.editor);
    } else if (state.export_session.dialog) {
        state.export_session.dialog.reset();
    } else if (answer_question_with_cancel(state)) {
        // A question is answered with its Cancel.
    } else if (state.editor.expanded_overlay_entry) {
        state.editor.expanded_overlay_entry.reset();
    } else {
        deselect_overlay(state);
    }
}

void toggle_category_collapsed(EditorViewState& editor, std::uint8_t category) {
    auto& set = editor.collapsed_categories;
    if (!set.erase(category)) set.insert(category);
}

void toggle_inspector_section(EditorViewState& editor, std::uint8_t set_selector, std::string key) {
    // Selector 0 is the video clip inspector's set, any other the telemetry clip inspector's.
    using Kind = InspectorSectionSets::Kind;
    editor.inspector_open_sections.toggle(set_selector == 0 ? Kind::VideoClip : Kind::TelemetryClip, std::move(key));
}

void select_video_clip(AppState& state, ClipId clip) {
    timeline::selection::clear_other_selections(state);
    state.editor.expanded_overlay_entry.reset();
    auto& tc = state.editor.timeline_canvas;
    tc.selection.clips = {clip};
    tc.selection.anchor = clip;
    tc.clear_cache();
    state.editor.selected_clips = {clip};
    state.editor.selected_clip = SelectedClip{SelectedClip::Kind::Video, clip};
}

void clear_selection(AppState& state) {
    timeline::selection::clear_other_selections(state);
    state.editor.expanded_overlay_entry.reset();
    state.editor.timeline_canvas.clear_selection();
    state.editor.selected_clips.clear();
}

}  // namespace corvanta::app::handlers::sidebar
