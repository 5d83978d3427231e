#include "app/update.h"

#include "app/dispatch/arms.h"
#include "app/fonts/system_fonts.h"
#include "app/handlers/document_views.h"
#include "app/handlers/lens_checks.h"
#include "app/handlers/menu_events.h"
#include "app/handlers/playback.h"
#include "app/handlers/profile_builds.h"
#include "app/handlers/refresh.h"
#include "app/handlers/strava.h"
#include "app/handlers/sync.h"
#include "app/handlers/undo.h"
#include "app/project_io/document.h"
#include "app/state/app_shell_state.h"
#include "app/state/derived_profiles.h"
#include "app/state/editor_view_state.h"
#include "app/state/project_lifecycle_state.h"
#include "app/state/strava_session_state.h"
#include "core/log.h"
#include "menu/native_menu.h"
#include "menu/window_actions.h"
#include "preferences/preferences_file.h"

namespace corvanta::app {

namespace {
constexpr std::string_view kTarget = "corvanta::app::update";

// The gesture column of the row the message holds.
Gesture gesture_of_message(const Message& message) {
    switch (message.index()) {
#define CV_VARIANT(N, ...)                 \
    case position_of<Message, Message::N>: \
        return gesture_of(*get_if<Message::N>(&message));
#include "app/message/message_list.inc"
#undef CV_VARIANT
    }
    return Gesture::ends;
}
}  // namespace

bool closes_continuous_edit(const Message& message) { return gesture_of_message(message) == Gesture::step; }

bool keeps_continuous_edit(const Message& message) { return keeps_edit(gesture_of_message(message)); }

bool leaves_undo_gesture_open(const Message& message) { return keeps_step_open(gesture_of_message(message)); }

void run_one_time_setup(AppState& state) {
    state.shell.native_menu_installed = true;

    menu::NativeMenu bar = menu::install_native_menu();
    menu::store_menu_record(bar);
    menu::store_installed_menu(std::move(bar));
    if (auto window = menu::main_window_id())
        log::info(kTarget, "Native menu bar initialized for window {}", *window);
    else
        log::warn(kTarget, "Could not find the main window - menu bar will not be visible");

    const auto& legal = state.preferences.legal;
    if (!legal.accepted || legal.accepted_version != kLegalVersion) state.shell.show_legal_dialog = true;

    if (state.strava.connection.connected()) handlers::strava::activities::load_activities_for_month(state.strava);

    if (state.shell.updater && state.shell.updater->has_update_manager()) {
        state.shell.update_check_user_initiated = false;
        state.shell.update_status = update_status::Checking{};
        state.shell.updater->start_check();
    }

    auto& seen = state.preferences.last_seen_version;
    if (!seen) {
        seen = std::string(kAppVersion);
        if (auto saved = preferences::save_preferences(state.preferences); !saved)
            log::debug(kTarget, "could not record the version seen: {}", saved.error().display());
    } else if (*seen != kAppVersion) {
        state.shell.show_whats_new = true;
        state.shell.whats_new_version = std::string(kAppVersion);
    }

    if (!state.editor.tour_manager.is_completed(std::string(kWelcomeTour)) && !state.shell.show_legal_dialog)
        (void)state.editor.tour_manager.start(std::string(kWelcomeTour));

    state.shell.system_font_families =
        std::make_shared<const std::vector<compositor::font_discovery::FontFamilyEntry>>(list_font_families());
}

Task common_ending(AppState& state) {
    // A target that is not on screen comes back as an empty rectangle: the card then sits centred
    // instead of the measurement being asked for again after every message.
    return state.editor.tour_manager.anchor_task<Message>([](std::optional<ui::Rect> r) -> Message {
        if (!r) return Message::TourAnchorBounds{Rect{}};
        return Message::TourAnchorBounds{Rect{r->x, r->y, r->width, r->height}};
    });
}

Task update_dispatch(AppState& state, Message message) {
    if (!state.shell.native_menu_installed) run_one_time_setup(state);
    if (!state.lifecycle.saved_document_taken) project_io::take_first_baseline(state);

    if (!keeps_continuous_edit(message)) {
        state.lifecycle.continuous_edit_snapshot_taken = false;
        // A drag let go sends nothing: its step is kept or dropped here, before the next command
        // adds a step of its own that must stand or go by itself.
        handlers::undo::close_undo_gesture(state);
    }

    const std::uint64_t restores_before = state.lifecycle.restores;
    dispatch::ArmResult result = dispatch::answer(state, std::move(message));
    // A discrete step is never continued by the message after it.
    if (closes_continuous_edit(message)) state.lifecycle.continuous_edit_snapshot_taken = false;
    const bool step_ends = !leaves_undo_gesture_open(message);
    const bool clips_changed =
        state.lifecycle.restores != restores_before || (step_ends && handlers::undo::open_step_changed_clips(state));
    // One rule for every edit: a step stands only when its gesture changed the document, and the
    // unsaved mark is exactly "the document differs from the one saved or opened".
    if (step_ends) handlers::undo::close_undo_gesture(state);
    // Whichever edit moved what lies under the playhead, the picture is the one a seek there shows.
    if (clips_changed) handlers::playback::platforms::show_clip_under_playhead(state);
    // The preview, the segment overlay, the timeline's rows and the inspector show the document,
    // whichever handler changed it (an edit, an undo, a load).
    handlers::show_document(state);
    // What is known and told of a file goes with the last clip that held it.
    reframe::forget_files_gone(state);
    handlers::show_playhead_moment(state);
    project_io::refresh_unsaved_mark(state);
    // The menu's grey states are read from the state the message left, whoever changed it.
    handlers::refresh_menu_states(state);
    Task out = result.task ? std::move(*result.task) : common_ending(state);
    // Profiles asked for by this message's refreshes are built on the workers.
    handlers::profile_builds::start_waiting(state.derived_profiles.builds);
    // Auto-sync asked for by this message matches on the worker pool.
    if (Task sync = handlers::sync::start_waiting_auto_sync(state); !sync.is_none())
        out = Task::batch({std::move(out), std::move(sync)});
    return out;
}

}  // namespace corvanta::app
