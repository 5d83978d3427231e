// Arms of the comparison panel, settings, services, tours, the preview canvas, the timeline and the import results.
#include "app/dispatch/arms.h"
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
#include "app/tour/onboarding_tours.h"
#include "app/update.h"

namespace corvanta::app::dispatch {

namespace {

ArmResult on(AppState& state, CompareMessage::AddRiderFiles&&) {
    return ArmResult::returns(handlers::compare::request_rider_files_dialog(state));
}

ArmResult on(AppState& state, CompareMessage::RiderFilesSelected&& m) {
    handlers::compare::add_rider_files(state, std::move(m.paths));
    return ArmResult::ending();
}

ArmResult on(AppState& state, CompareMessage::RemoveAthlete&& m) {
    handlers::compare::remove_athlete(state, m.track_id);
    return ArmResult::ending();
}

ArmResult on(AppState& state, CompareMessage::ToggleAthleteVisibility&& m) {
    for (auto& entry : state.document.track_manager.entries) {
        if (entry.id != m.track_id) continue;
        entry.enabled = !entry.enabled;
        break;
    }
    return ArmResult::ending();
}

ArmResult on(AppState& state, CompareMessage::StartRenameAthlete&& m) {
    handlers::compare::begin_rename_athlete(state, m.track_id);
    return ArmResult::ending();
}

ArmResult on(AppState& state, CompareMessage::AthleteNameChanged&& m) {
    handlers::compare::edit_athlete_name(state, std::move(m.name));
    return ArmResult::ending();
}

ArmResult on(AppState& state, CompareMessage::CommitAthleteRename&&) {
    handlers::compare::commit_athlete_rename(state);
    return ArmResult::ending();
}

ArmResult on(AppState& state, CompareMessage::ResetAthleteColor&& m) {
    handlers::compare::reset_athlete_color(state, m.track_id);
    return ArmResult::ending();
}

ArmResult on(AppState& state, CompareMessage::ToggleAthletesExpanded&&) {
    state.editor.athletes_expanded = !state.editor.athletes_expanded;
    return ArmResult::ending();
}

ArmResult on(AppState& state, CompareMessage::SelectAthlete&& m) {
    handlers::compare::select_primary_athlete(state, m.track_id);
    return ArmResult::ending();
}

ArmResult on(AppState& state, SettingsMessage::CloseSettings&&) {
    handlers::settings::close_settings_modal(state);
    return ArmResult::ending();
}

ArmResult on(AppState& state, SettingsMessage::SetUnitSystem&& m) {
    handlers::settings::set_unit_system(state, m.units);
    return ArmResult::ending();
}

ArmResult on(AppState& state, SettingsMessage::SetPlayheadCentiseconds&& m) {
    handlers::settings::set_playhead_centiseconds(state, m.on);
    return ArmResult::ending();
}

ArmResult on(AppState& state, SettingsMessage::SetCameraKeyframes&& m) {
    handlers::settings::set_camera_keyframes(state, m.on);
    return ArmResult::ending();
}

ArmResult on(AppState& state, SettingsMessage::SetAutoSyncOnImport&& m) {
    handlers::settings::set_auto_sync_on_import(state, m.on);
    return ArmResult::ending();
}

ArmResult on(AppState& state, SettingsMessage::SetStravaSegmentsOnImport&& m) {
    handlers::settings::set_strava_segments_on_import(state, m.on);
    return ArmResult::ending();
}

ArmResult on(AppState& state, SettingsMessage::SetMultiAthleteBeta&& m) {
    handlers::settings::set_multi_athlete_beta(state, m.on);
    return ArmResult::ending();
}

ArmResult on(AppState& state, SettingsMessage::SetExportGraphicsBackend&& m) {
    handlers::settings::set_export_graphics_backend(state, m.backend);
    return ArmResult::ending();
}

ArmResult on(AppState& state, AudioMessage::ToggleAudioMute&&) {
    handlers::audio::toggle_mute(state);
    return ArmResult::ending();
}

}  // namespace

ArmResult arm_Compare(AppState& state, Message::Compare&& m) {
    // The whole family waits for the multi-athlete beta: a late dialog answer is dropped unseen.
    if (!state.preferences.labs.multi_track_telemetry) return ArmResult::returns(Task::none());
    return visit([&](auto&& v) { return on(state, std::move(v)); }, std::move(m.message));
}

ArmResult arm_Settings(AppState& state, Message::Settings&& m) {
    return visit([&](auto&& v) { return on(state, std::move(v)); }, std::move(m.message));
}

ArmResult arm_Audio(AppState& state, Message::Audio&& m) {
    return visit([&](auto&& v) { return on(state, std::move(v)); }, std::move(m.message));
}

ArmResult arm_TileMapTick(AppState& state, Message::TileMapTick&&) {
    handlers::tilemap::handle_tile_result(state);
    return ArmResult::ending();
}

ArmResult arm_Preset(AppState& state, Message::Preset&& m) {
    return ArmResult::returns(handlers::preset::handle_preset_message(state, std::move(m.message)));
}

ArmResult arm_Updater(AppState& state, Message::Updater&& m) {
    Task task = handlers::updater::handle_updater_message(state, m.message);
    if (task.is_none()) return ArmResult::ending();
    return ArmResult::returns(std::move(task));
}

ArmResult arm_Legal(AppState& state, Message::Legal&& m) {
    // Only Decline has a task of its own: the clean close.
    Task task = handlers::legal::handle_legal_action(state, std::move(m.action));
    if (task.is_none()) return ArmResult::ending();
    return ArmResult::returns(std::move(task));
}

ArmResult arm_SetKeyboardShortcutsHidden(AppState& state, Message::SetKeyboardShortcutsHidden&& m) {
    state.editor.keyboard_shortcuts_visible = !m.hidden;
    return ArmResult::ending();
}

ArmResult arm_Camera(AppState& state, Message::Camera&& m) {
    return ArmResult::returns(handlers::camera::handle_camera_message(state, std::move(m.message)));
}

ArmResult arm_Sync(AppState& state, Message::Sync&& m) {
    return ArmResult::returns(handlers::sync::handle_sync_message(state, std::move(m.message)));
}

ArmResult arm_Kelvo(AppState& state, Message::Kelvo&& m) {
    handlers::kelvo_inspector::handle_kelvo_message(state, std::move(m.message));
    return ArmResult::ending();
}

ArmResult arm_TourAction(AppState& state, Message::TourAction&& m) {
    return ArmResult::returns(app::tour::handle_tour_action(state, m.action));
}

ArmResult arm_TourAnchorBounds(AppState& state, Message::TourAnchorBounds&& m) {
    if (!state.editor.tour_manager.active()) return ArmResult::ending();
    const Rect& b = m.bounds;
    if (b.width <= 0 && b.height <= 0)
        state.editor.tour_manager.set_anchor_bounds(std::nullopt);  // the target is not on screen: centred card
    else
        state.editor.tour_manager.set_anchor_bounds(ui::Rect{b.x, b.y, b.width, b.height});
    return ArmResult::ending();
}

ArmResult arm_RefreshTick(AppState&, Message::RefreshTick&&) { return ArmResult::ending(); }

ArmResult arm_AnimationTick(AppState& state, Message::AnimationTick&&) {
    state.editor.ui_animations.tick();
    handlers::preset::close_overflow_menu_when_faded(state);
    handlers::sidebar::drawer_animation_tick(state);
    return ArmResult::ending();
}

ArmResult arm_Canvas(AppState& state, Message::Canvas&& m) {
    return ArmResult::returns(handlers::overlay::handle_canvas_message(state, std::move(m.message)));
}

ArmResult arm_Timeline(AppState& state, Message::Timeline&& m) {
    return ArmResult::returns(handlers::timeline::handle_timeline_message(state, std::move(m.message)));
}

ArmResult arm_OpenVideoDialog(AppState& state, Message::OpenVideoDialog&&) {
    return ArmResult::returns(handlers::clips::request_open_video_dialog(state));
}

ArmResult arm_ImportTelemetryDialog(AppState& state, Message::ImportTelemetryDialog&&) {
    return ArmResult::returns(handlers::telemetry::load::request_import_dialog(state));
}

ArmResult arm_VideoFilesSelected(AppState& state, Message::VideoFilesSelected&& m) {
    return ArmResult::returns(app::video_loading::handle_video_files_selected(state, std::move(m.paths)));
}

ArmResult arm_Recording360Read(AppState& state, Message::Recording360Read&& m) {
    return ArmResult::returns(app::reframe::handle_recording_read(state, std::move(m.path), std::move(m.outcome)));
}

ArmResult arm_CameraMovePreviewsRendered(AppState& state, Message::CameraMovePreviewsRendered&& m) {
    app::reframe::store_move_pictures(state, std::move(m.previews), m.signature);
    return ArmResult::ending();
}

ArmResult arm_LensAlignmentFinished(AppState& state, Message::LensAlignmentFinished&& m) {
    app::reframe::handle_lens_alignment(state, std::move(m.outcome), std::move(m.path));
    return ArmResult::ending();
}

ArmResult arm_TelemetryFileSelected(AppState& state, Message::TelemetryFileSelected&& m) {
    // The parse is a task of its own; the import it answers with ends like any other arm.
    Task parse = handlers::telemetry::load::handle_telemetry_file_selected(state, std::move(m.path));
    return parse.actions().empty() ? ArmResult::ending() : ArmResult::returns(std::move(parse));
}

ArmResult arm_AutoSyncMatched(AppState& state, Message::AutoSyncMatched&& m) {
    handlers::sync::handle_auto_sync_matched(state, m.run, std::move(m.result));
    return ArmResult::ending();
}

ArmResult arm_EmbeddedGpsDecoded(AppState& state, Message::EmbeddedGpsDecoded&& m) {
    return ArmResult::returns(app::embedded_telemetry::handle_embedded_gps_result(state, m.clip, m.path, std::move(m.decoded)));
}

ArmResult arm_DjiMp4Probed(AppState& state, Message::DjiMp4Probed&& m) {
    app::embedded_telemetry::handle_dji_mp4_probe_result(state, m.clip, m.path, std::move(m.outcome));
    return ArmResult::ending();
}

ArmResult arm_AddClipDialog(AppState& state, Message::AddClipDialog&&) {
    return ArmResult::returns(handlers::clips::request_add_clip_dialog(state));
}

ArmResult arm_ImportFromStrava(AppState& state, Message::ImportFromStrava&&) {
    handlers::strava::import_from_strava(state);
    return ArmResult::ending();
}

ArmResult arm_ProfileBuilt(AppState& state, Message::ProfileBuilt&& m) {
    handlers::profile_builds::apply_answer(state, m.batch, m.slot, m.store);
    return ArmResult::ending();
}

}  // namespace corvanta::app::dispatch
