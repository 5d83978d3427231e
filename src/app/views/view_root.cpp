// The window: the welcome screen or the editor, the guided tour, at most one modal question above
// them, then the window-wide layers (the toast on top).
#include <functional>

#include "app/app.h"
#include "app/state/app_shell_state.h"
#include "app/state/editor_view_state.h"
#include "app/state/export_session_state.h"
#include "app/state/kelvo_state.h"
#include "app/state/project_lifecycle_state.h"
#include "app/state/strava_session_state.h"
#include "app/state/sync_view_state.h"
#include "app/views/dialogs/dialogs.h"
#include "app/views/drawers/drawers.h"
#include "app/views/editor_views.h"
#include "app/views/export/export_views.h"
#include "app/views/look/look.h"
#include "app/views/modal_keys.h"
#include "app/views/reframe_controls.h"
#include "app/views/shell_layers.h"
#include "app/views/sidebars/strava_panel.h"
#include "app/views/startup_notices.h"
#include "app/views/sync_modal/sync_modal.h"
#include "app/views/timeline_context_menu.h"

namespace corvanta::app::views {

namespace {

struct ModalRow {
    bool (*shown)(const AppState&);
    // Null while the modal's view is not built: such a row does not hide the rows below it.
    ui::Element (*view)(const AppState&);
    bool escape_closes = false;  // the Escape cascade has a step for it
};

// Precedence, highest first.
const ModalRow kModalRows[] = {
    {[](const AppState& s) { return s.shell.show_legal_dialog; }, [](const AppState& s) { return terms_dialog(s.shell); }},
    {[](const AppState& s) { return s.lifecycle.show_crash_notice; }, [](const AppState& s) { return crash_notice(s.shell); }},
    {[](const AppState& s) { return s.editor.settings_modal_open; }, settings_modal, true},
    {[](const AppState& s) { return s.editor.keyboard_shortcuts_visible; },
     [](const AppState& s) { return shortcuts_dialog(s.editor); }, true},
    {[](const AppState& s) { return s.kelvo.preset_save.has_value(); },
     [](const AppState& s) { return save_kelvo_preset_dialog(s.kelvo); }},
    {[](const AppState& s) { return s.editor.presets.save_dialog_open; },
     [](const AppState& s) { return save_preset_dialog(s.editor); }},
    {[](const AppState& s) { return s.sync_view.modal_open; }, sync_modal::view, true},
    {[](const AppState& s) { return s.export_session.dialog.has_value(); }, export_::export_modal, true},
    // The questions: Escape answers each with its Cancel.
    {[](const AppState& s) { return s.lifecycle.export_stop_question.has_value(); },
     [](const AppState& s) { return export_running_question(s.lifecycle); }, true},
    {[](const AppState& s) { return s.lifecycle.show_unsaved_dialog; },
     [](const AppState& s) { return pending_confirmation_dialog(s.lifecycle); }, true},
    {[](const AppState& s) { return s.editor.pending_clip_removal.has_value(); },
     [](const AppState& s) { return remove_clip_dialog(s.editor); }, true},
    {[](const AppState& s) { return s.strava.replace_question.has_value(); }, strava_panel::replace_ride_dialog, true},
    {[](const AppState& s) { return s.editor.animation_library.open; },
     [](const AppState& s) { return animation_library(s.editor); }},
};

const ModalRow* shown_modal_row(const AppState& state) {
    for (const auto& row : kModalRows)
        if (row.view && row.shown(state)) return &row;
    return nullptr;
}

std::optional<ui::Element> modal_layer(const AppState& state) {
    if (const ModalRow* row = shown_modal_row(state)) return row->view(state);
    return std::nullopt;
}

}  // namespace

std::optional<ModalKeys> modal_keys(const AppState& state) {
    // The dialogs stacked above the modal rows come first: About, What's New, the update dialog.
    // None of them has a step in the Escape cascade.
    if (state.editor.show_about_dialog || state.shell.show_whats_new ||
        (state.shell.show_update_dialog && update_dialog(state.shell)))
        return ModalKeys{};
    if (const ModalRow* row = shown_modal_row(state)) return ModalKeys{row->escape_closes};
    return std::nullopt;
}

ui::Element view_root(const AppState& state) {
    auto base = ui::container(state.screen == Screen::Editor ? editor_frame(state) : welcome::welcome_screen(state));
    base.width(ui::Length::fill()).height(ui::Length::fill()).background(look::kBase);
    // The menu bar is the window's first row; modal backdrops cover it too.
    auto body = ui::column({menu_bar_row(state), base});
    body.width(ui::Length::fill()).height(ui::Length::fill());

    std::vector<ui::Element> layers{body};
    if (auto menu = timeline_context_menu(state)) layers.push_back(std::move(*menu));
    // The tour points at the window, never over a question: every dialog lies above its card.
    layers.push_back(tour_layer(state));
    if (auto modal = modal_layer(state)) layers.push_back(std::move(*modal));
    if (auto update = update_dialog(state.shell)) layers.push_back(std::move(*update));
    if (auto notes = whats_new(state.shell)) layers.push_back(std::move(*notes));
    layers.push_back(about_dialog(state.editor));
    if (auto chip = video::move_drag_chip(state)) layers.push_back(std::move(*chip));
    if (auto t = toast(state.editor)) layers.push_back(std::move(*t));
    auto window = ui::stack(std::move(layers));
    window.width(ui::Length::fill()).height(ui::Length::fill());
    return window;
}

}  // namespace corvanta::app::views
