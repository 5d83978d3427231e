// The settings modal's handlers (each saves the preferences at once), the sidebar edge drag and
// the overlay selection that every editor object's selection gives way to.
#include <cmath>

#include "app/handlers/menu_events.h"
#include "app/handlers/overlay_rows.h"
#include "app/handlers/overlay_stacking.h"
#include "app/handlers/settings.h"
#include "app/handlers/sidebar.h"
#include "app/handlers/timeline_edits.h"
#include "app/handlers/undo.h"
#include "app/state/editor_view_state.h"
#include "core/log.h"
#include "preferences/preferences_file.h"

namespace corvanta::app::handlers::settings {

namespace {

constexpr std::string_view kTarget = "corvanta::app::handlers::settings";
constexpr std::uint8_t kFilesPanel = 0, kComparePanel = 4;

void save(const preferences::AppPreferences& prefs) {
    if (auto saved = preferences::save_preferences(prefs); !saved)
        log::event(log::Level::Warn, kTarget, "Failed to save preferences", {{"error", saved.error().display()}});
}

std::string_view backend_text(ExportGraphicsBackend b) {
    switch (b) {
        case ExportGraphicsBackend::Dx12: return "dx12";
        case ExportGraphicsBackend::Vulkan: return "vulkan";
        default: return "auto";
    }
}

}  // namespace

void close_settings_modal(EditorViewState& editor) {
    log::info(kTarget, "Closing settings modal");
    editor.settings_modal_open = false;
}

// Whole state: the preference, the document's units and the editor's unit animation change together.
void set_unit_system(AppState& state, corvanta::project::DisplayUnitSystem units) {
    auto& ui = state.preferences.ui;
    const bool was_imperial = ui.unit_system == corvanta::project::DisplayUnitSystem::Imperial;
    const bool imperial = units == corvanta::project::DisplayUnitSystem::Imperial;
    ui.unit_system = units;
    // No step records the switch: an undo of another edit keeps the units chosen here.
    const std::uint8_t shown = imperial ? 1 : 0;
    state.document.overlay.unit_system = shown;
    undo::keep_through_history(state, [shown](DocumentUndone&, auto& overlay) { overlay.unit_system = shown; });
    state.editor.ui_animations.ease_to("global.units", imperial ? 1.0f : 0.0f, was_imperial ? 1.0f : 0.0f);
    log::event(log::Level::Info, kTarget, "Set default unit system", {{"units", imperial ? "imperial" : "metric"}});
    save(state.preferences);
}

// Whole state: the preferences are no slice; the timeline shows the camera keyframes or not.
void set_camera_keyframes(AppState& state, bool on) {
    state.preferences.ui.camera_keyframes = on;
    state.editor.timeline_canvas.camera_keyframes = on;
    state.editor.timeline_canvas.clear_cache();
    save(state.preferences);
}

// Whole state: the preferences are no slice; the timeline's playhead label follows.
void set_playhead_centiseconds(AppState& state, bool on) {
    state.preferences.ui.show_playhead_centiseconds = on;
    state.editor.timeline_canvas.set_playhead_centiseconds(on);
    log::event(log::Level::Info, kTarget, "Set playhead centisecond precision", {{"enabled", on}});
    save(state.preferences);
}

// Whole state: the preferences are no slice of their own.
void set_auto_sync_on_import(AppState& state, bool on) {
    state.preferences.ui.auto_sync_on_import = on;
    log::event(log::Level::Info, kTarget, "Set auto-sync on import", {{"enabled", on}});
    save(state.preferences);
}

// Whole state: the preferences are no slice of their own.
void set_strava_segments_on_import(AppState& state, bool on) {
    state.preferences.ui.auto_enable_strava_segments_on_import = on;
    log::event(log::Level::Info, kTarget, "Set Strava segment import visibility", {{"enabled", on}});
    save(state.preferences);
}

// Whole state: the preferences are no slice; switching off leaves the Compare panel.
void set_multi_athlete_beta(AppState& state, bool on) {
    state.preferences.labs.multi_track_telemetry = on;
    if (!on && state.editor.left_panel == kComparePanel) {
        overlay_stacking::cancel_list_drag(state.editor);
        state.editor.layout_editing = false;
        state.editor.animation_editing = false;
        state.editor.left_panel = kFilesPanel;
    }
    if (!on) {
        // The Compare panel's Advanced section folds and a rename in progress ends.
        state.editor.athletes_expanded = false;
        state.editor.athlete_rename.reset();
        state.editor.athlete_name_edit.clear();
    }
    log::event(log::Level::Info, kTarget, "Set multi-athlete comparison beta", {{"enabled", on}});
    save(state.preferences);
}

// Whole state: the preferences are no slice of their own.
void set_export_graphics_backend(AppState& state, ExportGraphicsBackend backend) {
    state.preferences.export_.graphics_backend = backend;
    log::event(log::Level::Info, kTarget, "Set export graphics backend preference", {{"backend", backend_text(backend)}});
    save(state.preferences);
}

}  // namespace corvanta::app::handlers::settings

namespace corvanta::app::handlers::sidebar {

namespace {
constexpr float kMinWidth = 200.0f, kMaxWidth = 450.0f;
}

void drag_sidebar_width(EditorViewState& editor, float x) {
    auto& drag = editor.sidebar_resize;
    if (!drag) return;
    // The first move only records where tracking begins.
    if (!drag->start_x) {
        drag->start_x = x;
        return;
    }
    const float delta = x - *drag->start_x;
    const float wanted = drag->side == SidebarSide::Left ? drag->start_width + delta : drag->start_width - delta;
    const float width = std::isfinite(wanted) ? std::fmin(std::fmax(wanted, kMinWidth), kMaxWidth) : drag->start_width;
    (drag->side == SidebarSide::Left ? editor.left_sidebar_width : editor.right_sidebar_width) = width;
}

// Whole state: the preferences are no slice; the dragged widths are kept there.
void finish_sidebar_resize(AppState& state) {
    if (state.editor.sidebar_resize) {
        state.preferences.ui.left_sidebar_width = state.editor.left_sidebar_width;
        state.preferences.ui.right_sidebar_width = state.editor.right_sidebar_width;
        (void)preferences::save_preferences(state.preferences);
        // The project file stores the widths too.
    }
    state.editor.sidebar_resize.reset();
}

// Whole state: every other selection goes, and the canvas and the Arrange menu follow.
void select_overlay(AppState& state, std::optional<ElementId> id) {
    if (state.editor.expanded_overlay_entry != id) state.editor.expanded_overlay_entry.reset();
    const auto expanded = state.editor.expanded_overlay_entry;
    timeline::selection::clear_other_selections(state);
    state.editor.timeline_canvas.selection.clear();
    state.editor.selected_clips.clear();
    state.editor.expanded_overlay_entry = expanded;
    state.editor.selected_overlay = id;
    state.overlay_canvas.set_selected_overlay(id);
    rebuild_overlay_bars(state.editor, state.document);
    refresh_arrange_menu(state);
}

// Whole state: selecting a clip lets go of the overlay's and the timeline's selections.
void select_animation_clip(AppState& state, std::optional<std::uint64_t> clip_id) {
    if (clip_id) {
        deselect_overlay(state);
        timeline::selection::clear_other_selections(state);
        state.editor.timeline_canvas.selection.clear();
        state.editor.selected_clips.clear();
        state.editor.timeline_canvas.clear_cache();
    }
    std::optional<WordPair> pair;
    if (clip_id)
        for (const auto& t : state.document.animation_tracks.tracks)
            for (const auto& c : t.clips)
                if (c.id == *clip_id && !pair) pair = WordPair{t.id, c.id};
    if (clip_id && !pair) pair = WordPair{state.editor.selected_animation_track.value_or(0), *clip_id};
    state.editor.selected_animation_clip = pair;
    state.overlay_canvas.set_selected_animation_clip(clip_id);
    if (pair) {
        state.editor.selected_animation_track = pair->first;
        state.overlay_canvas.set_selected_animation_track(pair->first);
    }
}

}  // namespace corvanta::app::handlers::sidebar

namespace corvanta::app::handlers {

// Whole state: opening a row selects its overlay (select_overlay).
void toggle_overlay_list_entry(AppState& state, ElementId id) {
    if (state.editor.expanded_overlay_entry == id) {
        state.editor.expanded_overlay_entry.reset();
        return;
    }
    const auto rows = overlay_stacking::stacking_list(state.document);
    if (std::find(rows.begin(), rows.end(), id) == rows.end()) return;
    sidebar::select_overlay(state, id);
    state.editor.expanded_overlay_entry = id;
}

}  // namespace corvanta::app::handlers
