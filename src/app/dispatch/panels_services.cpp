// Handlers of the comparison, settings and audio families, the updater and legal answers, the tour
// and the ticks, and the answers of background work.
#include "app/dispatch/handlers.h"
#include "app/edits/athlete_edits.h"
#include "app/handlers/audio.h"
#include "app/handlers/camera.h"
#include "app/handlers/canvas.h"
#include "app/handlers/clips.h"
#include "app/handlers/compare.h"
#include "app/handlers/embedded_telemetry.h"
#include "app/handlers/kelvo_inspector.h"
#include "app/handlers/legal.h"
#include "app/handlers/preset.h"
#include "app/handlers/profile_builds.h"
#include "app/handlers/reframe.h"
#include "app/handlers/reframe_jobs.h"
#include "app/handlers/settings.h"
#include "app/handlers/sidebar.h"
#include "app/handlers/strava.h"
#include "app/handlers/sync.h"
#include "app/handlers/telemetry.h"
#include "app/handlers/telemetry_import.h"
#include "app/handlers/tilemap.h"
#include "app/handlers/timeline.h"
#include "app/handlers/tour.h"
#include "app/handlers/updater.h"
#include "app/handlers/video_loading.h"
#include "app/state/defaults.h"
#include "app/state/editor_view_state.h"
#include "app/tour/onboarding_tours.h"
#include "app/update.h"
#include "core/panic.h"

namespace corvanta::app::dispatch {

// Whole state: the family waits for the multi-athlete beta; each row takes its own part.
ArmResult on_compare(AppState& state, Message::Compare&& m) {
    // The whole family waits for the multi-athlete beta: a late dialog answer is dropped unseen.
    if (!state.preferences.labs.multi_track_telemetry) return ArmResult::returns(Task::none());
    auto& family = m.message;
#define CV_DISPATCH_FAMILY CompareMessage
#define CV_DISPATCH_TABLE "app/message/compare_message.inc"
#include "app/dispatch/family_rows.inc"
}

void toggle_athlete_visibility(Document& document, TelemetryTrackId track_id) {
    for (auto& entry : document.track_manager.entries) {
        if (entry.id != track_id) continue;
        entry.enabled = !entry.enabled;
        break;
    }
}

void toggle_athletes_expanded(EditorViewState& editor) { editor.athletes_expanded = !editor.athletes_expanded; }

// Whole state: each row of the family is handed the part of the state it takes.
ArmResult on_settings(AppState& state, Message::Settings&& m) {
    auto& family = m.message;
#define CV_DISPATCH_FAMILY SettingsMessage
#define CV_DISPATCH_TABLE "app/message/settings_message.inc"
#include "app/dispatch/family_rows.inc"
}

// Whole state: each row of the family is handed the part of the state it takes.
ArmResult on_audio(AppState& state, Message::Audio&& m) {
    auto& family = m.message;
#define CV_DISPATCH_FAMILY AudioMessage
#define CV_DISPATCH_TABLE "app/message/audio_message.inc"
#include "app/dispatch/family_rows.inc"
}

// Whole state: the Kelvo inspector's edits; a step of the preset listing asks for the next.
ArmResult on_kelvo(AppState& state, Message::Kelvo&& m) {
    Task task = handlers::kelvo_inspector::handle_kelvo_message(state, std::move(m.message));
    if (task.is_none()) return ArmResult::ending();
    return ArmResult::returns(std::move(task));
}

// Whole state: the updater's shell slice and, for the version seen, the preferences.
ArmResult on_updater(AppState& state, Message::Updater&& m) {
    Task task = handlers::updater::handle_updater_message(state, m.message);
    if (task.is_none()) return ArmResult::ending();
    return ArmResult::returns(std::move(task));
}

// Whole state: an answer opens a page, closes the window or records the accepted terms in the preferences.
ArmResult on_legal(AppState& state, Message::Legal&& m) {
    // Only Decline has a task of its own: the clean close.
    Task task = handlers::legal::handle_legal_action(state, std::move(m.action));
    if (task.is_none()) return ArmResult::ending();
    return ArmResult::returns(std::move(task));
}

void on_set_keyboard_shortcuts_hidden(EditorViewState& editor, Message::SetKeyboardShortcutsHidden&& m) {
    editor.keyboard_shortcuts_visible = !m.hidden;
}

void on_tour_anchor_bounds(EditorViewState& editor, Message::TourAnchorBounds&& m) {
    if (!editor.tour_manager.active()) return;
    const Rect& b = m.bounds;
    if (b.width <= 0 && b.height <= 0)
        editor.tour_manager.set_anchor_bounds(std::nullopt);  // the target is not on screen: centred card
    else
        editor.tour_manager.set_anchor_bounds(ui::Rect{b.x, b.y, b.width, b.height});
}

void on_show_welcome_tour(EditorViewState& editor) {
    auto& tours = editor.tour_manager;
    const std::string id(tour::kWelcomeTourId);
    tours.forget_completion(id);
    tours.register_tour(id, tour::welcome_tour_steps());
    (void)tours.start(id);  // ends a tour that runs; the common ending measures the new anchor
}

void on_show_editor_tour(EditorViewState& editor) {
    editor.tour_manager.forget_completion(std::string(tour::kEditorTourId));
    start_editor_tour(editor);
}

// Reads nothing: the tick only wakes the loop, and the common ending shows the state as it is.
void on_refresh_tick(const AppState&) {}

void on_animation_tick(EditorViewState& editor) {
    editor.ui_animations.tick();
    handlers::preset::close_overflow_menu_when_faded(editor);
    handlers::sidebar::drawer_animation_tick(editor);
}

// Whole state: a parsed file is imported into the project at once, with its notices.
ArmResult on_telemetry_file_selected(AppState& state, Message::TelemetryFileSelected&& m) {
    // The parse is a task of its own; the import it answers with ends like any other arm.
    Task parse = handlers::telemetry::load::handle_telemetry_file_selected(state, std::move(m.path));
    return parse.actions().empty() ? ArmResult::ending() : ArmResult::returns(std::move(parse));
}

}  // namespace corvanta::app::dispatch
