// Arms of the animation library, the editing modes, the sync-offset nudge, the menu, the window and its dialogs,
// notices and hints.
#include "app/dispatch/arms.h"
#include "app/handlers/export.h"
#include "app/handlers/menu_events.h"
#include "app/handlers/project.h"
#include "app/handlers/styles.h"
#include "app/handlers/telemetry.h"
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

ArmResult arm_OpenAnimationLibrary(AppState& state, Message::OpenAnimationLibrary&&) {
    handlers::ui::styles::open_animation_library(state);
    return ArmResult::ending();
}

ArmResult arm_OpenAnimationLibraryForTrack(AppState& state, Message::OpenAnimationLibraryForTrack&& m) {
    state.editor.animation_library.open_for_track(m.track_id);
    handlers::ui::styles::ensure_animation_thumbnails(state);
    return ArmResult::ending();
}

ArmResult arm_CloseAnimationLibrary(AppState& state, Message::CloseAnimationLibrary&&) {
    state.editor.animation_library.close();
    return ArmResult::ending();
}

ArmResult arm_SetAnimationLibraryCategory(AppState& state, Message::SetAnimationLibraryCategory&& m) {
    state.editor.animation_library.category = m.category;
    return ArmResult::ending();
}

ArmResult arm_AnimationLibrarySearchChanged(AppState& state, Message::AnimationLibrarySearchChanged&& m) {
    state.editor.animation_library.set_search(std::move(m.text));
    return ArmResult::ending();
}

ArmResult arm_AnimationLibraryHover(AppState& state, Message::AnimationLibraryHover&& m) {
    state.editor.animation_library.set_hovered(std::move(m.animation_id));
    return ArmResult::ending();
}

ArmResult arm_SelectAnimationInLibrary(AppState& state, Message::SelectAnimationInLibrary&& m) {
    handlers::ui::styles::select_animation_in_library(state, std::move(m.animation_id));
    return ArmResult::ending();
}

ArmResult arm_ChangeCelebration(AppState& state, Message::ChangeCelebration&& m) {
    handlers::ui::styles::apply_library_animation(state, std::move(m.animation_id));
    return ArmResult::ending();
}

ArmResult arm_SetLottiePlaybackMode(AppState& state, Message::SetLottiePlaybackMode&& m) {
    handlers::ui::styles::set_lottie_playback_mode(state, m.mode);
    return ArmResult::ending();
}

ArmResult arm_MoveAnimationToPlayhead(AppState& state, Message::MoveAnimationToPlayhead&&) {
    handlers::ui::styles::move_animation_to_playhead(state);
    return ArmResult::ending();
}

ArmResult arm_ChangeAspectRatio(AppState& state, Message::ChangeAspectRatio&& m) {
    handlers::export_::dialog::change_aspect_ratio(state, m.aspect);
    return ArmResult::ending();
}

ArmResult arm_ToggleLayoutEditing(AppState& state, Message::ToggleLayoutEditing&&) {
    state.editor.layout_editing = !state.editor.layout_editing;
    state.overlay_canvas.set_overlay_edit_mode(state.editor.layout_editing);
    return ArmResult::ending();
}

ArmResult arm_ToggleAnimationEditing(AppState& state, Message::ToggleAnimationEditing&&) {
    state.editor.animation_editing = !state.editor.animation_editing;
    state.overlay_canvas.set_animation_edit_mode(state.editor.animation_editing);
    return ArmResult::ending();
}

ArmResult arm_NudgeOffset(AppState& state, Message::NudgeOffset&& m) {
    handlers::telemetry::nudge_offset(state, m.seconds);
    return ArmResult::ending();
}

ArmResult arm_MenuEvent(AppState& state, Message::MenuEvent&& m) {
    if (auto standard = menu::standard_item(m.item_id)) return ArmResult::returns(run_standard_item(state, *standard));
    return ArmResult::returns(handlers::handle_menu_event(state, std::move(m.item_id)));
}

ArmResult arm_CloseRequested(AppState& state, Message::CloseRequested&& m) {
    return ArmResult::returns(handlers::project::handle_close_requested(state, m.window_id));
}

ArmResult arm_UnsavedDontSave(AppState& state, Message::UnsavedDontSave&&) {
    return ArmResult::returns(handlers::project::unsaved_dialog_dont_save(state));
}

ArmResult arm_UnsavedSave(AppState& state, Message::UnsavedSave&&) {
    return ArmResult::returns(handlers::project::unsaved_dialog_save(state));
}

ArmResult arm_UnsavedCancel(AppState& state, Message::UnsavedCancel&&) {
    handlers::project::unsaved_dialog_cancel(state);
    return ArmResult::ending();
}

ArmResult arm_DismissNotice(AppState& state, Message::DismissNotice&&) {
    state.editor.status_notice.reset();
    return ArmResult::ending();
}

ArmResult arm_NoticeExpired(AppState& state, Message::NoticeExpired&&) {
    state.editor.status_notice.reset();
    return ArmResult::ending();
}

ArmResult arm_DismissAutoSyncHint(AppState& state, Message::DismissAutoSyncHint&&) {
    state.editor.show_auto_sync_hint = false;
    return ArmResult::ending();
}

ArmResult arm_NeverShowAutoSyncHint(AppState& state, Message::NeverShowAutoSyncHint&&) {
    state.editor.show_auto_sync_hint = false;
    state.preferences.ui.auto_sync_hint_seen = true;
    save_preferences_quietly(state);
    return ArmResult::ending();
}

ArmResult arm_DismissAutoSyncFailureHint(AppState& state, Message::DismissAutoSyncFailureHint&&) {
    state.editor.show_auto_sync_failure_hint = false;
    return ArmResult::ending();
}

ArmResult arm_NeverShowAutoSyncFailureHint(AppState& state, Message::NeverShowAutoSyncFailureHint&&) {
    state.editor.show_auto_sync_failure_hint = false;
    state.preferences.ui.auto_sync_failure_hint_seen = true;
    save_preferences_quietly(state);
    return ArmResult::ending();
}

ArmResult arm_WindowResized(AppState& state, Message::WindowResized&& m) {
    state.shell.window_width = m.width;
    state.shell.window_height = m.height;
    state.editor.tour_manager.clear_anchor();  // the highlight follows the new layout
    return ArmResult::ending();
}

}  // namespace corvanta::app::dispatch
