// Handlers of the animation library, the editing modes, the menu, the window and its notices and
// hints.
#include "app/dispatch/handlers.h"
#include "app/handlers/menu_events.h"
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
void save_preferences_quietly(const AppState& state) {
    if (auto saved = preferences::save_preferences(state.preferences); !saved)
        log::debug("corvanta::app::dispatch", "could not save the preferences: {}", saved.error().display());
}

// The items the window carries out itself. Quit and Close Window go through the close flow, so
// unsaved work still gets its dialog.
Task run_standard_item(AppState& state, menu::StandardItem item) {
    using menu::StandardItem;
    switch (item) {
        case StandardItem::Quit:
        case StandardItem::CloseWindow: return Task::done(Message::CloseRequested{menu::main_window_id().value_or(0)});
        case StandardItem::Minimize: menu::minimize_main_window(); break;
        case StandardItem::Maximize: menu::maximize_main_window(); break;
        case StandardItem::About: state.editor.show_about_dialog = true; break;
        case StandardItem::CloseAbout: state.editor.show_about_dialog = false; break;
    }
    return Task::none();
}
}  // namespace

void on_open_animation_library_for_track(AppState& state, Message::OpenAnimationLibraryForTrack&& m) {
    state.editor.animation_library.open_for_track(m.track_id);
    handlers::ui::styles::ensure_animation_thumbnails(state);
}

void on_close_animation_library(AppState& state) { state.editor.animation_library.close(); }

void on_set_animation_library_category(AppState& state, Message::SetAnimationLibraryCategory&& m) {
    state.editor.animation_library.category = m.category;
}

void on_animation_library_search_changed(AppState& state, Message::AnimationLibrarySearchChanged&& m) {
    state.editor.animation_library.set_search(std::move(m.text));
}

void on_animation_library_hover(AppState& state, Message::AnimationLibraryHover&& m) {
    state.editor.animation_library.set_hovered(std::move(m.animation_id));
}

void on_toggle_layout_editing(AppState& state) {
    state.editor.layout_editing = !state.editor.layout_editing;
    state.overlay_canvas.set_overlay_edit_mode(state.editor.layout_editing);
}

void on_toggle_animation_editing(AppState& state) {
    state.editor.animation_editing = !state.editor.animation_editing;
    state.overlay_canvas.set_animation_edit_mode(state.editor.animation_editing);
}

ArmResult on_menu_event(AppState& state, Message::MenuEvent&& m) {
    if (auto standard = menu::standard_item(m.item_id)) return ArmResult::returns(run_standard_item(state, *standard));
    return ArmResult::returns(handlers::handle_menu_event(state, std::move(m.item_id)));
}

void on_dismiss_notice(AppState& state) { state.editor.status_notice.reset(); }

void on_notice_expired(AppState& state) { state.editor.status_notice.reset(); }

void on_dismiss_auto_sync_hint(AppState& state) { state.editor.show_auto_sync_hint = false; }

void on_never_show_auto_sync_hint(AppState& state) {
    state.editor.show_auto_sync_hint = false;
    state.preferences.ui.auto_sync_hint_seen = true;
    save_preferences_quietly(state);
}

void on_dismiss_auto_sync_failure_hint(AppState& state) { state.editor.show_auto_sync_failure_hint = false; }

void on_never_show_auto_sync_failure_hint(AppState& state) {
    state.editor.show_auto_sync_failure_hint = false;
    state.preferences.ui.auto_sync_failure_hint_seen = true;
    save_preferences_quietly(state);
}

void on_window_resized(AppState& state, Message::WindowResized&& m) {
    state.shell.window_width = m.width;
    state.shell.window_height = m.height;
    state.editor.tour_manager.clear_anchor();  // the highlight follows the new layout
}

}  // namespace corvanta::app::dispatch
