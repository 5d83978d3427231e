// Handlers of the animation library, the editing modes, the menu, the window and its notices and
// hints.
#include "app/dispatch/handlers.h"
#include "app/handlers/menu_events.h"
#include "app/handlers/notices.h"
#include "app/handlers/styles.h"
#include "app/state/app_shell_state.h"
#include "app/state/editor_view_state.h"
#include "core/log.h"
#include "menu/native_menu.h"
#include "menu/window_actions.h"
#include "preferences/preferences_file.h"

namespace corvanta::app::dispatch {

namespace {
// A failed write keeps the in-memory value; the file keeps the old one.
void save_preferences_quietly(const preferences::AppPreferences& prefs) {
    if (auto saved = preferences::save_preferences(prefs); !saved)
        log::debug("corvanta::app::dispatch", "could not save the preferences: {}", saved.error().display());
}

// The items the window carries out itself. Quit and Close Window go through the close flow, so
// unsaved work still gets its dialog.
Task run_standard_item(EditorViewState& editor, menu::StandardItem item) {
    using menu::StandardItem;
    switch (item) {
        case StandardItem::Quit:
        case StandardItem::CloseWindow: return Task::done(Message::CloseRequested{menu::main_window_id().value_or(0)});
        case StandardItem::Minimize: menu::minimize_main_window(); break;
        case StandardItem::Maximize: menu::maximize_main_window(); break;
        case StandardItem::About: editor.show_about_dialog = true; break;
        case StandardItem::CloseAbout: editor.show_about_dialog = false; break;
    }
    return Task::none();
}
}  // namespace

void on_open_animation_library_for_track(EditorViewState& editor, Message::OpenAnimationLibraryForTrack&& m) {
    editor.animation_library.open_for_track(m.track_id);
    handlers::ui::styles::ensure_animation_thumbnails(editor);
}

void on_close_animation_library(EditorViewState& editor) { editor.animation_library.close(); }

void on_set_animation_library_category(EditorViewState& editor, Message::SetAnimationLibraryCategory&& m) {
    editor.animation_library.category = m.category;
}

void on_animation_library_search_changed(EditorViewState& editor, Message::AnimationLibrarySearchChanged&& m) {
    editor.animation_library.set_search(std::move(m.text));
}

void on_animation_library_hover(EditorViewState& editor, Message::AnimationLibraryHover&& m) {
    editor.animation_library.set_hovered(std::move(m.animation_id));
}

// Whole state: the preview canvas shows the layout editing mode too.
void on_toggle_layout_editing(AppState& state) {
    state.editor.layout_editing = !state.editor.layout_editing;
    state.overlay_canvas.set_overlay_edit_mode(state.editor.layout_editing);
}

// Whole state: the preview canvas shows the animation editing mode too.
void on_toggle_animation_editing(AppState& state) {
    state.editor.animation_editing = !state.editor.animation_editing;
    state.overlay_canvas.set_animation_edit_mode(state.editor.animation_editing);
}

// Whole state: a menu item can run any command of the editor.
ArmResult on_menu_event(AppState& state, Message::MenuEvent&& m) {
    if (auto standard = menu::standard_item(m.item_id)) return ArmResult::returns(run_standard_item(state.editor, *standard));
    return ArmResult::returns(handlers::handle_menu_event(state, std::move(m.item_id)));
}

void on_dismiss_notice(EditorViewState& editor) { handlers::notices::close_notice(editor); }

void on_notice_expired(EditorViewState& editor) { handlers::notices::close_notice(editor); }

void on_dismiss_auto_sync_hint(EditorViewState& editor) { editor.show_auto_sync_hint = false; }

// Whole state: the hint's "seen" mark is kept in the preferences.
void on_never_show_auto_sync_hint(AppState& state) {
    state.editor.show_auto_sync_hint = false;
    state.preferences.ui.auto_sync_hint_seen = true;
    save_preferences_quietly(state.preferences);
}

void on_dismiss_auto_sync_failure_hint(EditorViewState& editor) { editor.show_auto_sync_failure_hint = false; }

// Whole state: the hint's "seen" mark is kept in the preferences.
void on_never_show_auto_sync_failure_hint(AppState& state) {
    state.editor.show_auto_sync_failure_hint = false;
    state.preferences.ui.auto_sync_failure_hint_seen = true;
    save_preferences_quietly(state.preferences);
}

// Whole state: the shell keeps the window's size, the editor's tour drops its highlight.
void on_window_resized(AppState& state, Message::WindowResized&& m) {
    state.shell.window_width = m.width;
    state.shell.window_height = m.height;
    state.editor.tour_manager.clear_anchor();  // the highlight follows the new layout
}

}  // namespace corvanta::app::dispatch
