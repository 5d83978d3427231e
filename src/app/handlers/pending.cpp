// Pending handlers: the handlers that later work replaces. Each stub only logs at debug level and
// returns the empty task or nothing. Delete a stub when its real definition lands; this file is
// empty once every handler exists.
#include "app/handlers/animation_tracks.h"
#include "app/handlers/audio.h"
#include "app/handlers/camera.h"
#include "app/handlers/canvas.h"
#include "app/handlers/clips.h"
#include "app/handlers/colors.h"
#include "app/handlers/compare.h"
#include "app/handlers/embedded_telemetry.h"
#include "app/handlers/kelvo_inspector.h"
#include "app/handlers/legal.h"
#include "app/handlers/menu_events.h"
#include "app/handlers/playback.h"
#include "app/handlers/preset.h"
#include "app/handlers/project.h"
#include "app/handlers/reframe.h"
#include "app/handlers/reframe_jobs.h"
#include "app/handlers/segments.h"
#include "app/handlers/settings.h"
#include "app/handlers/sidebar.h"
#include "app/handlers/strava.h"
#include "app/handlers/styles.h"
#include "app/handlers/sync.h"
#include "app/handlers/telemetry.h"
#include "app/handlers/tilemap.h"
#include "app/handlers/timeline.h"
#include "app/handlers/tour.h"
#include "app/handlers/undo.h"
#include "app/handlers/updater.h"
#include "app/handlers/video_loading.h"
#include "app/project_io/handler_calls.h"
#include "core/log.h"

namespace corvanta::app {

namespace {
constexpr std::string_view kTarget = "corvanta::app::pending";
void pending(std::string_view what) { log::debug(kTarget, "pending handler {}", what); }
void pending(std::string_view what, bool flag) { log::debug(kTarget, "pending handler {}({})", what, flag); }
Task pending_task(std::string_view what) {
    pending(what);
    return Task::none();
}
}  // namespace

// ---- handlers called by built arms ----


namespace handlers::strava {
namespace oauth {
void connect(AppState&) { pending("app::handlers::strava::oauth::connect"); }
void disconnect(AppState&) { pending("app::handlers::strava::oauth::disconnect"); }
}  // namespace oauth
namespace activities {
void load_activity(AppState&, std::uint64_t) { pending("app::handlers::strava::activities::load_activity"); }
void previous_month(AppState&) { pending("app::handlers::strava::activities::previous_month"); }
void next_month(AppState&) { pending("app::handlers::strava::activities::next_month"); }
void load_more_activities(AppState&) { pending("app::handlers::strava::activities::load_more_activities"); }
void load_activities_for_month(AppState&) { pending("app::handlers::strava::activities::load_activities_for_month"); }
}  // namespace activities
namespace sync {
void sync_ftp_from_strava(AppState&) { pending("app::handlers::strava::sync::sync_ftp_from_strava"); }
}  // namespace sync
namespace progress {
void poll_strava_events(AppState&) { pending("app::handlers::strava::progress::poll_strava_events"); }
}  // namespace progress
void cancel_strava_operation(AppState&) { pending("app::handlers::strava::cancel_strava_operation"); }
}  // namespace handlers::strava


namespace reframe {
void read_recording_job(const Path&, const Send&, std::stop_token) { pending("app::reframe::read_recording_job"); }
void align_lenses_job(const Path&, SharedRecording360, const Send&, std::stop_token) {
    pending("app::reframe::align_lenses_job");
}
void draw_move_pictures_job(const Path&, SharedRecording360, const std::vector<CameraMoveCard>&, std::uint64_t, double,
                            std::uint8_t, const Send&, std::stop_token) {
    pending("app::reframe::draw_move_pictures_job");
}
std::vector<CameraMoveCard> camera_moves_for(const AppState&) { return {}; }
}  // namespace reframe

// ---- handlers applying a project calls ----

namespace handlers {
void rebuild_kelvo_overlays(AppState&) { pending("app::handlers::rebuild_kelvo_overlays"); }
void strava::sync::request_athlete_sync(AppState&) { pending("app::handlers::strava::sync::request_athlete_sync"); }
}  // namespace handlers

namespace embedded_telemetry {
void add_embedded_gps_track(AppState&, ClipId, const Path&, corvanta::telemetry::TelemetryTrack,
                            project::conversions::EmbeddedGps::Source) {
    pending("app::embedded_telemetry::add_embedded_gps_track");
}
void install_embedded_track(AppState&, corvanta::telemetry::TelemetryTrackEntry) {
    pending("app::embedded_telemetry::install_embedded_track");
}
}  // namespace embedded_telemetry






// ---- telemetry.h ----
namespace handlers::telemetry::tracks {
Task request_add_track_dialog(AppState&) {
    return pending_task("app::handlers::telemetry::tracks::request_add_track_dialog");
}

void add_track_from_file(AppState&, std::optional<Path>) {
    pending("app::handlers::telemetry::tracks::add_track_from_file");
}

void refresh_after_track_change(AppState&, TelemetryTrackId) {
    pending("app::handlers::telemetry::tracks::refresh_after_track_change");
}

void merge_tracks(AppState&, bool) { pending("app::handlers::telemetry::tracks::merge_tracks"); }

void auto_sort_by_time(AppState&) { pending("app::handlers::telemetry::tracks::auto_sort_by_time"); }

void write_telemetry_diagnostics(AppState&, std::optional<Path>) {
    pending("app::handlers::telemetry::tracks::write_telemetry_diagnostics");
}

Task request_export_track_dialog(AppState&) {
    return pending_task("app::handlers::telemetry::tracks::request_export_track_dialog");
}

void finish_telemetry_export(AppState&, std::optional<Path>) {
    pending("app::handlers::telemetry::tracks::finish_telemetry_export");
}

void set_primary_track(AppState&, TelemetryTrackId) { pending("app::handlers::telemetry::tracks::set_primary_track"); }

void undo_set_primary_track(AppState&, std::optional<TelemetryTrackId>) {
    pending("app::handlers::telemetry::tracks::undo_set_primary_track");
}

void change_speed_source(AppState&, TelemetryTrackId) {
    pending("app::handlers::telemetry::tracks::change_speed_source");
}

void toggle_track(AppState&, TelemetryTrackId) { pending("app::handlers::telemetry::tracks::toggle_track"); }

void set_active_rider(AppState&, std::optional<TelemetryTrackId>) {
    pending("app::handlers::telemetry::tracks::set_active_rider");
}

void toggle_track_id_in_set(AppState&, TelemetryTrackId) {
    pending("app::handlers::telemetry::tracks::toggle_track_id_in_set");
}

void remove_track(AppState&, TelemetryTrackId) { pending("app::handlers::telemetry::tracks::remove_track"); }

}  // namespace handlers::telemetry::tracks



// ---- sync.h ----
namespace handlers::sync::drift {
void set_start_drift(AppState&, TelemetryTrackId) { pending("app::handlers::sync::drift::set_start_drift"); }

void set_end_drift(AppState&, TelemetryTrackId) { pending("app::handlers::sync::drift::set_end_drift"); }

void adjust_end_drift(AppState&, TelemetryTrackId, double) { pending("app::handlers::sync::drift::adjust_end_drift"); }

void reset_drift(AppState&, TelemetryTrackId) { pending("app::handlers::sync::drift::reset_drift"); }

void remove_drift_correction(AppState&, TelemetryTrackId) {
    pending("app::handlers::sync::drift::remove_drift_correction");
}

}  // namespace handlers::sync::drift

namespace handlers::sync {
Task handle_sync_message(AppState&, SyncMessage) { return pending_task("app::handlers::sync::handle_sync_message"); }

}  // namespace handlers::sync

// ---- compare.h ----
namespace handlers::compare {
Task request_rider_files_dialog(AppState&) {
    return pending_task("app::handlers::compare::request_rider_files_dialog");
}

void add_rider_files(AppState&, std::optional<PathList>) { pending("app::handlers::compare::add_rider_files"); }

void remove_athlete(AppState&, TelemetryTrackId) { pending("app::handlers::compare::remove_athlete"); }

void begin_rename_athlete(AppState&, TelemetryTrackId) { pending("app::handlers::compare::begin_rename_athlete"); }

void edit_athlete_name(AppState&, std::string) { pending("app::handlers::compare::edit_athlete_name"); }

void commit_athlete_rename(AppState&) { pending("app::handlers::compare::commit_athlete_rename"); }

void reset_athlete_color(AppState&, TelemetryTrackId) { pending("app::handlers::compare::reset_athlete_color"); }

void select_primary_athlete(AppState&, TelemetryTrackId) { pending("app::handlers::compare::select_primary_athlete"); }

}  // namespace handlers::compare

// ---- tilemap.h ----
namespace handlers::tilemap {
void handle_tile_result(AppState&) { pending("app::handlers::tilemap::handle_tile_result"); }

}  // namespace handlers::tilemap

// ---- updater.h ----
namespace handlers::updater {
void handle_updater_message(AppState&, UpdaterMessage) { pending("app::handlers::updater::handle_updater_message"); }

}  // namespace handlers::updater



// ---- camera.h ----
namespace handlers::camera {
Task handle_camera_message(AppState&, CameraMessage) {
    return pending_task("app::handlers::camera::handle_camera_message");
}

}  // namespace handlers::camera

// ---- kelvo_inspector.h ----
namespace handlers::kelvo_inspector {
void handle_kelvo_message(AppState&, KelvoMessage) { pending("app::handlers::kelvo_inspector::handle_kelvo_message"); }

}  // namespace handlers::kelvo_inspector

// ---- tour.h ----
namespace tour {
Task handle_tour_action(AppState&, std::uint8_t) { return pending_task("app::tour::handle_tour_action"); }

}  // namespace tour



// ---- clips.h ----
namespace handlers::clips {}  // namespace handlers::clips


// ---- reframe.h ----
namespace reframe {
Task handle_recording_read(AppState&, Path, Recording360Outcome) {
    return pending_task("app::reframe::handle_recording_read");
}

void handle_lens_alignment(AppState&, LensAlignmentOutcome, Path) { pending("app::reframe::handle_lens_alignment"); }

}  // namespace reframe

// ---- embedded_telemetry.h ----
namespace embedded_telemetry {
Task handle_embedded_gps_result(AppState&, ClipId, const Path&, std::optional<DecodedEmbeddedTelemetry>) {
    return pending_task("app::embedded_telemetry::handle_embedded_gps_result");
}

void handle_dji_mp4_probe_result(AppState&, ClipId, const Path&, DjiProbeOutcome) {
    pending("app::embedded_telemetry::handle_dji_mp4_probe_result");
}

}  // namespace embedded_telemetry

// ---- strava.h ----
namespace handlers::strava {
void import_from_strava(AppState&) { pending("app::handlers::strava::import_from_strava"); }

}  // namespace handlers::strava

// ---- styles.h ----
namespace handlers::ui::styles {
void change_speed_graph_color(AppState&, std::optional<std::string>, ElementId, std::uint8_t) {
    pending("app::handlers::ui::styles::change_speed_graph_color");
}

void change_gauge_fill_color(AppState&, ElementId, Color, std::uint8_t) {
    pending("app::handlers::ui::styles::change_gauge_fill_color");
}

void change_three_d_digital_color(AppState&, ElementId, std::uint8_t, std::optional<Color>) {
    pending("app::handlers::ui::styles::change_three_d_digital_color");
}

void change_three_d_digital_splits_color(AppState&, ElementId, std::uint8_t, std::optional<Color>) {
    pending("app::handlers::ui::styles::change_three_d_digital_splits_color");
}

void toggle_units(AppState&) { pending("app::handlers::ui::styles::toggle_units"); }

void change_speed_unit(AppState&, ElementId, SpeedUnit) { pending("app::handlers::ui::styles::change_speed_unit"); }

Task choose_speed_graph_color(AppState&, std::uint8_t, ElementId) {
    return pending_task("app::handlers::ui::styles::choose_speed_graph_color");
}

void change_speed_graph_line_thickness(AppState&, ElementId, std::uint8_t) {
    pending("app::handlers::ui::styles::change_speed_graph_line_thickness");
}

void change_rider_board_metrics(AppState&, ElementId, std::uint8_t, bool) {
    pending("app::handlers::ui::styles::change_rider_board_metrics");
}

void change_rider_board_units(AppState&, ElementId, std::uint8_t) {
    pending("app::handlers::ui::styles::change_rider_board_units");
}

void change_rider_board_decimals(AppState&, ElementId, std::uint8_t) {
    pending("app::handlers::ui::styles::change_rider_board_decimals");
}

void change_stat_card_metrics(AppState&, ElementId, std::uint8_t, bool) {
    pending("app::handlers::ui::styles::change_stat_card_metrics");
}

void change_stat_card_units(AppState&, ElementId, std::uint8_t) {
    pending("app::handlers::ui::styles::change_stat_card_units");
}

void change_distance_units(AppState&, ElementId, std::uint8_t) {
    pending("app::handlers::ui::styles::change_distance_units");
}

void change_stat_card_decimals(AppState&, ElementId, std::uint8_t) {
    pending("app::handlers::ui::styles::change_stat_card_decimals");
}

void change_overlay_rider(AppState&, ElementId, std::optional<TelemetryTrackId>) {
    pending("app::handlers::ui::styles::change_overlay_rider");
}

void change_overlay_speed_gauge_style(AppState&, ElementId, std::uint8_t) {
    pending("app::handlers::ui::styles::change_overlay_speed_gauge_style");
}

void select_angular_side_gauge(AppState&, ElementId) {
    pending("app::handlers::ui::styles::select_angular_side_gauge");
}

void change_gauge_side(AppState&, ElementId, std::uint8_t) { pending("app::handlers::ui::styles::change_gauge_side"); }

void change_gauge_variant(AppState&, ElementId, std::uint8_t) {
    pending("app::handlers::ui::styles::change_gauge_variant");
}

void change_gauge_fill(AppState&, ElementId, std::uint8_t) { pending("app::handlers::ui::styles::change_gauge_fill"); }

Task choose_gauge_fill_color(AppState&, std::uint8_t, ElementId) {
    return pending_task("app::handlers::ui::styles::choose_gauge_fill_color");
}

void change_gauge_gradient_direction(AppState&, ElementId, std::uint8_t) {
    pending("app::handlers::ui::styles::change_gauge_gradient_direction");
}

Task change_gauge_fill_opacity(AppState&, ElementId, float) {
    return pending_task("app::handlers::ui::styles::change_gauge_fill_opacity");
}

void end_gauge_fill_opacity_edit(AppState&) { pending("app::handlers::ui::styles::end_gauge_fill_opacity_edit"); }

void reset_gauge_fill(AppState&, ElementId) { pending("app::handlers::ui::styles::reset_gauge_fill"); }

void toggle_gauge_reactive_effects(AppState&, bool, ElementId) {
    pending("app::handlers::ui::styles::toggle_gauge_reactive_effects");
}

void toggle_gauge_sparks(AppState&, bool, ElementId) { pending("app::handlers::ui::styles::toggle_gauge_sparks"); }

void toggle_gauge_border_flash(AppState&, bool, ElementId) {
    pending("app::handlers::ui::styles::toggle_gauge_border_flash");
}

Task change_gauge_effect_intensity(AppState&, ElementId, float) {
    return pending_task("app::handlers::ui::styles::change_gauge_effect_intensity");
}

void end_gauge_effect_intensity_edit(AppState&) {
    pending("app::handlers::ui::styles::end_gauge_effect_intensity_edit");
}

void toggle_gauge_continuous_neon(AppState&, bool, ElementId) {
    pending("app::handlers::ui::styles::toggle_gauge_continuous_neon");
}

void edit_gauge_neon_activation_speed(AppState&, ElementId) {
    pending("app::handlers::ui::styles::edit_gauge_neon_activation_speed");
}

void gauge_neon_activation_speed_input(AppState&, std::string) {
    pending("app::handlers::ui::styles::gauge_neon_activation_speed_input");
}

void set_gauge_neon_activation_speed(AppState&) {
    pending("app::handlers::ui::styles::set_gauge_neon_activation_speed");
}

void toggle_gauge_power_surge(AppState&, bool, ElementId) {
    pending("app::handlers::ui::styles::toggle_gauge_power_surge");
}

void edit_gauge_power_surge_threshold(AppState&, ElementId) {
    pending("app::handlers::ui::styles::edit_gauge_power_surge_threshold");
}

void gauge_power_surge_threshold_input(AppState&, std::string) {
    pending("app::handlers::ui::styles::gauge_power_surge_threshold_input");
}

void set_gauge_power_surge_threshold(AppState&) {
    pending("app::handlers::ui::styles::set_gauge_power_surge_threshold");
}

void change_three_d_digital_shadow(AppState&, ElementId, std::uint8_t) {
    pending("app::handlers::ui::styles::change_three_d_digital_shadow");
}

void change_three_d_digital_reflection(AppState&, ElementId, std::uint8_t) {
    pending("app::handlers::ui::styles::change_three_d_digital_reflection");
}

Task choose_three_d_digital_color(AppState&, std::uint8_t, ElementId) {
    return pending_task("app::handlers::ui::styles::choose_three_d_digital_color");
}

void toggle_three_d_digital_energy_flame(AppState&, bool, ElementId) {
    pending("app::handlers::ui::styles::toggle_three_d_digital_energy_flame");
}

void change_three_d_digital_flame_peak(AppState&, std::optional<std::uint32_t>, ElementId) {
    pending("app::handlers::ui::styles::change_three_d_digital_flame_peak");
}

void change_three_d_digital_flame_color(AppState&, std::optional<std::string>, ElementId) {
    pending("app::handlers::ui::styles::change_three_d_digital_flame_color");
}

Task choose_three_d_digital_flame_color(AppState&, ElementId) {
    return pending_task("app::handlers::ui::styles::choose_three_d_digital_flame_color");
}

void toggle_three_d_digital_wind_streaks(AppState&, bool, ElementId) {
    pending("app::handlers::ui::styles::toggle_three_d_digital_wind_streaks");
}

void change_three_d_digital_wind_peak(AppState&, std::optional<std::uint32_t>, ElementId) {
    pending("app::handlers::ui::styles::change_three_d_digital_wind_peak");
}

void change_three_d_digital_wind_color(AppState&, std::optional<std::string>, ElementId) {
    pending("app::handlers::ui::styles::change_three_d_digital_wind_color");
}

Task choose_three_d_digital_wind_color(AppState&, ElementId) {
    return pending_task("app::handlers::ui::styles::choose_three_d_digital_wind_color");
}

void toggle_retro_pixel_shooting_stars(AppState&, bool, ElementId) {
    pending("app::handlers::ui::styles::toggle_retro_pixel_shooting_stars");
}

void change_retro_pixel_stars_minimum(AppState&, std::optional<std::uint32_t>, ElementId) {
    pending("app::handlers::ui::styles::change_retro_pixel_stars_minimum");
}

void change_retro_pixel_stars_peak(AppState&, std::optional<std::uint32_t>, ElementId) {
    pending("app::handlers::ui::styles::change_retro_pixel_stars_peak");
}

void change_retro_pixel_stars_color(AppState&, std::optional<std::string>, ElementId) {
    pending("app::handlers::ui::styles::change_retro_pixel_stars_color");
}

Task choose_retro_pixel_stars_color(AppState&, ElementId) {
    return pending_task("app::handlers::ui::styles::choose_retro_pixel_stars_color");
}

void change_retro_pixel_animations(AppState&, ElementId, std::uint8_t) {
    pending("app::handlers::ui::styles::change_retro_pixel_animations");
}

void toggle_retro_pixel_fire(AppState&, bool, ElementId) {
    pending("app::handlers::ui::styles::toggle_retro_pixel_fire");
}

void change_retro_pixel_fire_minimum(AppState&, std::optional<std::uint32_t>, ElementId) {
    pending("app::handlers::ui::styles::change_retro_pixel_fire_minimum");
}

void change_retro_pixel_fire_peak(AppState&, std::optional<std::uint32_t>, ElementId) {
    pending("app::handlers::ui::styles::change_retro_pixel_fire_peak");
}

void change_retro_pixel_fire_color(AppState&, std::optional<std::string>, ElementId) {
    pending("app::handlers::ui::styles::change_retro_pixel_fire_color");
}

Task choose_retro_pixel_fire_color(AppState&, ElementId) {
    return pending_task("app::handlers::ui::styles::choose_retro_pixel_fire_color");
}

void change_retro_pixel_font(AppState&, ElementId, std::uint8_t) {
    pending("app::handlers::ui::styles::change_retro_pixel_font");
}

void change_retro_pixel_inner_fill(AppState&, std::optional<std::string>, ElementId) {
    pending("app::handlers::ui::styles::change_retro_pixel_inner_fill");
}

void toggle_segment_panel_animations(AppState&, bool, ElementId) {
    pending("app::handlers::ui::styles::toggle_segment_panel_animations");
}

Task choose_retro_pixel_inner_fill_color(AppState&, ElementId) {
    return pending_task("app::handlers::ui::styles::choose_retro_pixel_inner_fill_color");
}

Task choose_three_d_digital_splits_color(AppState&, std::uint8_t, ElementId) {
    return pending_task("app::handlers::ui::styles::choose_three_d_digital_splits_color");
}

void change_three_d_digital_splits_panel(AppState&, ElementId, std::uint8_t) {
    pending("app::handlers::ui::styles::change_three_d_digital_splits_panel");
}

void change_accent_color(AppState&, ElementId, std::optional<Color>) {
    pending("app::handlers::ui::styles::change_accent_color");
}

void change_gradient_accent(AppState&, ElementId, std::optional<Color>) {
    pending("app::handlers::ui::styles::change_gradient_accent");
}

void change_cyberpunk_palette(AppState&, ElementId, std::optional<std::string>) {
    pending("app::handlers::ui::styles::change_cyberpunk_palette");
}

void toggle_overlay_option(AppState&, ElementId, OverlayOptionToggle) {
    pending("app::handlers::ui::styles::toggle_overlay_option");
}

void change_speed_gauge_style(AppState&, SpeedometerStyle) {
    pending("app::handlers::ui::styles::change_speed_gauge_style");
}

void change_overlay_theme(AppState&, OverlayTheme) { pending("app::handlers::ui::styles::change_overlay_theme"); }

void change_compass_style(AppState&, CompassStyle) { pending("app::handlers::ui::styles::change_compass_style"); }

void change_overlay_style(AppState&, OverlayType, MetricStyle) {
    pending("app::handlers::ui::styles::change_overlay_style");
}

void change_clock_style(AppState&, MetricStyle) { pending("app::handlers::ui::styles::change_clock_style"); }

void change_heart_rate_style(AppState&, MetricStyle) { pending("app::handlers::ui::styles::change_heart_rate_style"); }

void change_heart_rate_zone_style(AppState&, MetricStyle) {
    pending("app::handlers::ui::styles::change_heart_rate_zone_style");
}

void change_power_style(AppState&, MetricStyle) { pending("app::handlers::ui::styles::change_power_style"); }

void change_power_averaging(AppState&, DisplayAveragingWindow) {
    pending("app::handlers::ui::styles::change_power_averaging");
}

void change_power_averaging_scope(AppState&, DisplayAveragingScope) {
    pending("app::handlers::ui::styles::change_power_averaging_scope");
}

void change_heart_rate_averaging(AppState&, DisplayAveragingWindow) {
    pending("app::handlers::ui::styles::change_heart_rate_averaging");
}

void change_heart_rate_averaging_scope(AppState&, DisplayAveragingScope) {
    pending("app::handlers::ui::styles::change_heart_rate_averaging_scope");
}

void change_power_zone_style(AppState&, MetricStyle) { pending("app::handlers::ui::styles::change_power_zone_style"); }

void change_normalized_power_style(AppState&, MetricStyle) {
    pending("app::handlers::ui::styles::change_normalized_power_style");
}

void change_avg_power_style(AppState&, MetricStyle) { pending("app::handlers::ui::styles::change_avg_power_style"); }

void change_variability_index_style(AppState&, MetricStyle) {
    pending("app::handlers::ui::styles::change_variability_index_style");
}

void change_kilojoules_style(AppState&, MetricStyle) { pending("app::handlers::ui::styles::change_kilojoules_style"); }

void change_power_to_weight_style(AppState&, MetricStyle) {
    pending("app::handlers::ui::styles::change_power_to_weight_style");
}

void change_tss_style(AppState&, MetricStyle) { pending("app::handlers::ui::styles::change_tss_style"); }

void change_wbal_style(AppState&, MetricStyle) { pending("app::handlers::ui::styles::change_wbal_style"); }

void change_time_in_zones_style(AppState&, MetricStyle) {
    pending("app::handlers::ui::styles::change_time_in_zones_style");
}

void change_pace_style(AppState&, MetricStyle) { pending("app::handlers::ui::styles::change_pace_style"); }

void change_avg_pace_style(AppState&, MetricStyle) { pending("app::handlers::ui::styles::change_avg_pace_style"); }

void change_grade_adjusted_pace_style(AppState&, MetricStyle) {
    pending("app::handlers::ui::styles::change_grade_adjusted_pace_style");
}

void change_splits_style(AppState&, SplitsStyle) { pending("app::handlers::ui::styles::change_splits_style"); }

void change_cadence_style(AppState&, MetricStyle) { pending("app::handlers::ui::styles::change_cadence_style"); }

void change_temperature_style(AppState&, MetricStyle) {
    pending("app::handlers::ui::styles::change_temperature_style");
}

void change_elevation_style(AppState&, MetricStyle) { pending("app::handlers::ui::styles::change_elevation_style"); }

void change_elevation_gain_loss_style(AppState&, MetricStyle) {
    pending("app::handlers::ui::styles::change_elevation_gain_loss_style");
}

void change_grade_style(AppState&, MetricStyle) { pending("app::handlers::ui::styles::change_grade_style"); }

void change_distance_style(AppState&, MetricStyle) { pending("app::handlers::ui::styles::change_distance_style"); }

void change_timer_style(AppState&, MetricStyle) { pending("app::handlers::ui::styles::change_timer_style"); }

void change_finish_projection_style(AppState&, MetricStyle) {
    pending("app::handlers::ui::styles::change_finish_projection_style");
}

void change_pace_vs_target_style(AppState&, MetricStyle) {
    pending("app::handlers::ui::styles::change_pace_vs_target_style");
}

void change_elevation_graph_style(AppState&, ElevationGraphStyle) {
    pending("app::handlers::ui::styles::change_elevation_graph_style");
}

void change_power_graph_style(AppState&, PowerGraphStyle) {
    pending("app::handlers::ui::styles::change_power_graph_style");
}

void toggle_power_graph_watts(AppState&) { pending("app::handlers::ui::styles::toggle_power_graph_watts"); }

void change_watts_position(AppState&) { pending("app::handlers::ui::styles::change_watts_position"); }

void toggle_power_graph_zone(AppState&) { pending("app::handlers::ui::styles::toggle_power_graph_zone"); }

void change_g_force_style(AppState&, GForceStyle) { pending("app::handlers::ui::styles::change_g_force_style"); }

void change_g_force_scale(AppState&, float) { pending("app::handlers::ui::styles::change_g_force_scale"); }

void toggle_lean_angle_max(AppState&) { pending("app::handlers::ui::styles::toggle_lean_angle_max"); }

void change_lean_angle_style(AppState&, LeanAngleStyle) {
    pending("app::handlers::ui::styles::change_lean_angle_style");
}

void change_panel_style(AppState&, MotorsportPanelStyle) { pending("app::handlers::ui::styles::change_panel_style"); }

void change_sector_reference(AppState&, SectorReference) {
    pending("app::handlers::ui::styles::change_sector_reference");
}

void toggle_sector_delta(AppState&) { pending("app::handlers::ui::styles::toggle_sector_delta"); }

void change_sector_hold(AppState&, float) { pending("app::handlers::ui::styles::change_sector_hold"); }

void change_lap_times_rows(AppState&, std::uint16_t) { pending("app::handlers::ui::styles::change_lap_times_rows"); }

void toggle_lap_times_highlight(AppState&) { pending("app::handlers::ui::styles::toggle_lap_times_highlight"); }

void change_heart_rate_graph_style(AppState&, HrGraphStyle) {
    pending("app::handlers::ui::styles::change_heart_rate_graph_style");
}

void toggle_hr_graph_bpm(AppState&) { pending("app::handlers::ui::styles::toggle_hr_graph_bpm"); }

void change_bpm_position(AppState&) { pending("app::handlers::ui::styles::change_bpm_position"); }

void toggle_hr_graph_zone(AppState&) { pending("app::handlers::ui::styles::toggle_hr_graph_zone"); }

void change_route_map_style(AppState&, MiniMapStyle) { pending("app::handlers::ui::styles::change_route_map_style"); }

void rotate_mini_map(AppState&, float) { pending("app::handlers::ui::styles::rotate_mini_map"); }

void mini_map_rotation_input_changed(AppState&, std::string) {
    pending("app::handlers::ui::styles::mini_map_rotation_input_changed");
}

void set_mini_map_rotation(AppState&) { pending("app::handlers::ui::styles::set_mini_map_rotation"); }

void toggle_map_trim(AppState&) { pending("app::handlers::ui::styles::toggle_map_trim"); }

void set_route_range(AppState&, bool) { pending("app::handlers::ui::styles::set_route_range"); }

void change_tile_map_style(AppState&, TileMapStyle) { pending("app::handlers::ui::styles::change_tile_map_style"); }

void change_elevation_scale(AppState&, float) { pending("app::handlers::ui::styles::change_elevation_scale"); }

void change_elevation_view_range(AppState&, ElevationViewRange) {
    pending("app::handlers::ui::styles::change_elevation_view_range");
}

void set_elevation_range(AppState&, ElementId, bool) { pending("app::handlers::ui::styles::set_elevation_range"); }

void change_zoom(AppState&, std::int8_t) { pending("app::handlers::ui::styles::change_zoom"); }

void change_marker_size(AppState&, float) { pending("app::handlers::ui::styles::change_marker_size"); }

void change_map_opacity(AppState&, float) { pending("app::handlers::ui::styles::change_map_opacity"); }

void toggle_gps_track(AppState&) { pending("app::handlers::ui::styles::toggle_gps_track"); }

void change_route_map_dot_color(AppState&, std::optional<Color>) {
    pending("app::handlers::ui::styles::change_route_map_dot_color");
}

Task choose_route_map_dot_color(AppState&) {
    return pending_task("app::handlers::ui::styles::choose_route_map_dot_color");
}

void route_map_dot_color_picked(AppState&, std::optional<Color>) {
    pending("app::handlers::ui::styles::route_map_dot_color_picked");
}

void change_route_map_dot_size(AppState&, float) { pending("app::handlers::ui::styles::change_route_map_dot_size"); }

void toggle_route_map_trail(AppState&) { pending("app::handlers::ui::styles::toggle_route_map_trail"); }

void change_route_map_base_color(AppState&, std::optional<Color>) {
    pending("app::handlers::ui::styles::change_route_map_base_color");
}

Task choose_route_map_base_color(AppState&) {
    return pending_task("app::handlers::ui::styles::choose_route_map_base_color");
}

void route_map_base_color_picked(AppState&, std::optional<Color>) {
    pending("app::handlers::ui::styles::route_map_base_color_picked");
}

void change_route_map_progress_color(AppState&, std::optional<Color>) {
    pending("app::handlers::ui::styles::change_route_map_progress_color");
}

Task choose_route_map_progress_color(AppState&) {
    return pending_task("app::handlers::ui::styles::choose_route_map_progress_color");
}

void route_map_progress_color_picked(AppState&, std::optional<Color>) {
    pending("app::handlers::ui::styles::route_map_progress_color_picked");
}

void change_route_map_line_thickness(AppState&, MiniMapRouteWidth) {
    pending("app::handlers::ui::styles::change_route_map_line_thickness");
}

void change_theme(AppState&, ThemeType) { pending("app::handlers::ui::styles::change_theme"); }

void change_segment_style(AppState&, OverlayType, std::optional<StyleOverride>) {
    pending("app::handlers::ui::styles::change_segment_style");
}



void toggle_sync_styles(AppState&) { pending("app::handlers::ui::styles::toggle_sync_styles"); }

void edit_ftp(AppState&) { pending("app::handlers::ui::styles::edit_ftp"); }

void ftp_input_changed(AppState&, std::string) { pending("app::handlers::ui::styles::ftp_input_changed"); }

void set_ftp(AppState&, std::optional<std::uint16_t>) { pending("app::handlers::ui::styles::set_ftp"); }

void set_cp(AppState&, std::optional<std::uint16_t>) { pending("app::handlers::ui::styles::set_cp"); }

void set_w_prime(AppState&, std::optional<std::uint32_t>) { pending("app::handlers::ui::styles::set_w_prime"); }

void edit_rider_weight(AppState&) { pending("app::handlers::ui::styles::edit_rider_weight"); }

void rider_weight_input_changed(AppState&, std::string) {
    pending("app::handlers::ui::styles::rider_weight_input_changed");
}

void set_rider_weight(AppState&, std::optional<float>) { pending("app::handlers::ui::styles::set_rider_weight"); }

void edit_gauge_max(AppState&) { pending("app::handlers::ui::styles::edit_gauge_max"); }

void gauge_max_input_changed(AppState&, std::string) { pending("app::handlers::ui::styles::gauge_max_input_changed"); }

void reset_np_gauge_max(AppState&) { pending("app::handlers::ui::styles::reset_np_gauge_max"); }

void edit_np_gauge_max(AppState&) { pending("app::handlers::ui::styles::edit_np_gauge_max"); }

void np_gauge_max_input_changed(AppState&, std::string) {
    pending("app::handlers::ui::styles::np_gauge_max_input_changed");
}

void reset_max_speed(AppState&) { pending("app::handlers::ui::styles::reset_max_speed"); }

void edit_max_speed(AppState&) { pending("app::handlers::ui::styles::edit_max_speed"); }

void max_speed_input_changed(AppState&, std::string) { pending("app::handlers::ui::styles::max_speed_input_changed"); }

void edit_max_hr(AppState&) { pending("app::handlers::ui::styles::edit_max_hr"); }

void max_hr_input_changed(AppState&, std::string) { pending("app::handlers::ui::styles::max_hr_input_changed"); }

void set_max_hr_offset(AppState&, std::optional<std::int8_t>) {
    pending("app::handlers::ui::styles::set_max_hr_offset");
}

void set_max_hr(AppState&, std::optional<std::uint8_t>) { pending("app::handlers::ui::styles::set_max_hr"); }

void edit_race_goal_time(AppState&) { pending("app::handlers::ui::styles::edit_race_goal_time"); }

void race_goal_time_input_changed(AppState&, std::string) {
    pending("app::handlers::ui::styles::race_goal_time_input_changed");
}

void set_race_distance(AppState&, std::optional<double>) { pending("app::handlers::ui::styles::set_race_distance"); }

void commit_ftp_input(AppState&) { pending("app::handlers::ui::styles::commit_ftp_input"); }

void commit_rider_weight_input(AppState&) { pending("app::handlers::ui::styles::commit_rider_weight_input"); }

void set_gauge_max(AppState&) { pending("app::handlers::ui::styles::set_gauge_max"); }

void set_np_gauge_max(AppState&) { pending("app::handlers::ui::styles::set_np_gauge_max"); }

void set_max_speed(AppState&) { pending("app::handlers::ui::styles::set_max_speed"); }

void commit_max_hr_input(AppState&) { pending("app::handlers::ui::styles::commit_max_hr_input"); }

void set_race_goal_time(AppState&) { pending("app::handlers::ui::styles::set_race_goal_time"); }

void edit_race_distance(AppState&) { pending("app::handlers::ui::styles::edit_race_distance"); }

void race_distance_input_changed(AppState&, std::string) {
    pending("app::handlers::ui::styles::race_distance_input_changed");
}

void cancel_race_distance_input(AppState&) { pending("app::handlers::ui::styles::cancel_race_distance_input"); }

void toggle_clock_format(AppState&) { pending("app::handlers::ui::styles::toggle_clock_format"); }

void set_distance_mode(AppState&, bool on) { pending("app::handlers::ui::styles::set_distance_mode", on); }

void set_duration_mode(AppState&, bool on) { pending("app::handlers::ui::styles::set_duration_mode", on); }

void toggle_duration_milliseconds(AppState&) { pending("app::handlers::ui::styles::toggle_duration_milliseconds"); }

void toggle_avg_power_include_zeros(AppState&) { pending("app::handlers::ui::styles::toggle_avg_power_include_zeros"); }

void toggle_np_include_zeros(AppState&) { pending("app::handlers::ui::styles::toggle_np_include_zeros"); }

void toggle_np_average(AppState&) { pending("app::handlers::ui::styles::toggle_np_average"); }

void toggle_if_bar(AppState&) { pending("app::handlers::ui::styles::toggle_if_bar"); }

void set_avg_power_scope(AppState&, std::uint8_t) { pending("app::handlers::ui::styles::set_avg_power_scope"); }

void set_avg_speed_scope(AppState&, std::uint8_t) { pending("app::handlers::ui::styles::set_avg_speed_scope"); }

void set_section_window(AppState&, std::uint8_t) { pending("app::handlers::ui::styles::set_section_window"); }

void set_np_scope(AppState&, std::uint8_t) { pending("app::handlers::ui::styles::set_np_scope"); }

void set_tss_scope(AppState&, std::uint8_t) { pending("app::handlers::ui::styles::set_tss_scope"); }

void set_kilojoules_scope(AppState&, std::uint8_t) { pending("app::handlers::ui::styles::set_kilojoules_scope"); }

void set_vi_scope(AppState&, std::uint8_t) { pending("app::handlers::ui::styles::set_vi_scope"); }

void toggle_speed_decimal(AppState&) { pending("app::handlers::ui::styles::toggle_speed_decimal"); }

void toggle_speed_dual_units(AppState&) { pending("app::handlers::ui::styles::toggle_speed_dual_units"); }

void toggle_bold_labels(AppState&, OverlayType) { pending("app::handlers::ui::styles::toggle_bold_labels"); }

void toggle_icon_labels(AppState&, OverlayType) { pending("app::handlers::ui::styles::toggle_icon_labels"); }

void toggle_avg_speed_bar(AppState&) { pending("app::handlers::ui::styles::toggle_avg_speed_bar"); }

void toggle_avg_speed_delta(AppState&) { pending("app::handlers::ui::styles::toggle_avg_speed_delta"); }

void toggle_theme_background(AppState&, OverlayType) { pending("app::handlers::ui::styles::toggle_theme_background"); }


void set_theme_font(AppState&, std::string) { pending("app::handlers::ui::styles::set_theme_font"); }

void set_font_weight(AppState&, std::uint16_t) { pending("app::handlers::ui::styles::set_font_weight"); }

void reset_theme_font(AppState&) { pending("app::handlers::ui::styles::reset_theme_font"); }

void change_minimal_preset(AppState&, std::string) { pending("app::handlers::ui::styles::change_minimal_preset"); }

void change_minimal_font(AppState&, std::string, std::uint8_t) {
    pending("app::handlers::ui::styles::change_minimal_font");
}

void change_minimal_font_weight(AppState&, std::uint16_t, std::uint8_t) {
    pending("app::handlers::ui::styles::change_minimal_font_weight");
}

void reset_minimal_font(AppState&, std::uint8_t) { pending("app::handlers::ui::styles::reset_minimal_font"); }

void toggle_minimal_global_label(AppState&) { pending("app::handlers::ui::styles::toggle_minimal_global_label"); }

void change_minimal_global_text_color(AppState&, std::optional<Color>, std::uint8_t) {
    pending("app::handlers::ui::styles::change_minimal_global_text_color");
}

void toggle_minimal_global_bold(AppState&, std::uint8_t) {
    pending("app::handlers::ui::styles::toggle_minimal_global_bold");
}

void toggle_minimal_global_italic(AppState&, std::uint8_t) {
    pending("app::handlers::ui::styles::toggle_minimal_global_italic");
}

Task choose_minimal_global_text_color(AppState&, std::uint8_t) {
    return pending_task("app::handlers::ui::styles::choose_minimal_global_text_color");
}

void change_minimal_global_unit_font(AppState&, UnitFontRole) {
    pending("app::handlers::ui::styles::change_minimal_global_unit_font");
}

void toggle_minimal_global_outline(AppState&) { pending("app::handlers::ui::styles::toggle_minimal_global_outline"); }

Task choose_minimal_global_outline_color(AppState&) {
    return pending_task("app::handlers::ui::styles::choose_minimal_global_outline_color");
}

void change_minimal_global_outline_color(AppState&, std::optional<Color>) {
    pending("app::handlers::ui::styles::change_minimal_global_outline_color");
}

void change_minimal_global_outline_width(AppState&, float) {
    pending("app::handlers::ui::styles::change_minimal_global_outline_width");
}

void reset_minimal_global_overrides(AppState&) { pending("app::handlers::ui::styles::reset_minimal_global_overrides"); }

void change_minimal_overlay_font(AppState&, std::string, std::uint8_t, OverlayType) {
    pending("app::handlers::ui::styles::change_minimal_overlay_font");
}

void change_minimal_overlay_font_weight(AppState&, std::uint16_t, OverlayType, std::uint8_t) {
    pending("app::handlers::ui::styles::change_minimal_overlay_font_weight");
}

void reset_minimal_overlay_font(AppState&, std::uint8_t, OverlayType) {
    pending("app::handlers::ui::styles::reset_minimal_overlay_font");
}

void toggle_minimal_label(AppState&, OverlayType) { pending("app::handlers::ui::styles::toggle_minimal_label"); }

void change_minimal_text_color(AppState&, std::optional<Color>, std::uint8_t, OverlayType) {
    pending("app::handlers::ui::styles::change_minimal_text_color");
}

void toggle_minimal_bold(AppState&, std::uint8_t, OverlayType) {
    pending("app::handlers::ui::styles::toggle_minimal_bold");
}

void toggle_minimal_italic(AppState&, std::uint8_t, OverlayType) {
    pending("app::handlers::ui::styles::toggle_minimal_italic");
}

Task choose_minimal_text_color(AppState&, std::uint8_t, OverlayType) {
    return pending_task("app::handlers::ui::styles::choose_minimal_text_color");
}

void change_minimal_unit_font(AppState&, UnitFontRole, OverlayType) {
    pending("app::handlers::ui::styles::change_minimal_unit_font");
}

void toggle_minimal_outline(AppState&, OverlayType) { pending("app::handlers::ui::styles::toggle_minimal_outline"); }

Task choose_minimal_outline_color(AppState&, OverlayType) {
    return pending_task("app::handlers::ui::styles::choose_minimal_outline_color");
}

void change_minimal_outline_color(AppState&, std::optional<Color>, OverlayType) {
    pending("app::handlers::ui::styles::change_minimal_outline_color");
}

void change_minimal_outline_width(AppState&, float, OverlayType) {
    pending("app::handlers::ui::styles::change_minimal_outline_width");
}

void reset_minimal_overlay(AppState&, OverlayType) { pending("app::handlers::ui::styles::reset_minimal_overlay"); }

void change_minimal_elevation_graph_color(AppState&, std::optional<Color>) {
    pending("app::handlers::ui::styles::change_minimal_elevation_graph_color");
}

Task choose_minimal_elevation_graph_color(AppState&) {
    return pending_task("app::handlers::ui::styles::choose_minimal_elevation_graph_color");
}

void toggle_minimal_elevation_graph_outline(AppState&) {
    pending("app::handlers::ui::styles::toggle_minimal_elevation_graph_outline");
}

void change_minimal_elevation_graph_outline_color(AppState&, std::optional<Color>) {
    pending("app::handlers::ui::styles::change_minimal_elevation_graph_outline_color");
}

Task choose_minimal_elevation_graph_outline_color(AppState&) {
    return pending_task("app::handlers::ui::styles::choose_minimal_elevation_graph_outline_color");
}

void change_minimal_elevation_graph_outline_width(AppState&, float) {
    pending("app::handlers::ui::styles::change_minimal_elevation_graph_outline_width");
}

void reset_minimal_elevation_graph(AppState&) { pending("app::handlers::ui::styles::reset_minimal_elevation_graph"); }

void change_visibility(AppState&, VisibilityMode, OverlayType) {
    pending("app::handlers::ui::styles::change_visibility");
}

void set_visibility_start(AppState&, OverlayType) { pending("app::handlers::ui::styles::set_visibility_start"); }

void set_visibility_end(AppState&, OverlayType) { pending("app::handlers::ui::styles::set_visibility_end"); }

void set_fade_in(AppState&, float, OverlayType) { pending("app::handlers::ui::styles::set_fade_in"); }

void set_fade_out(AppState&, float, OverlayType) { pending("app::handlers::ui::styles::set_fade_out"); }

void commit_race_distance_input(AppState&) { pending("app::handlers::ui::styles::commit_race_distance_input"); }







}  // namespace handlers::ui::styles

// ---- colors.h ----
namespace handlers::ui::colors {
void change_global_accent_color(AppState&, Color) { pending("app::handlers::ui::colors::change_global_accent_color"); }

Task choose_accent_color(AppState&) { return pending_task("app::handlers::ui::colors::choose_accent_color"); }

void accent_color_picked(AppState&, std::optional<Color>) { pending("app::handlers::ui::colors::accent_color_picked"); }

void change_global_gradient_accent_color(AppState&, Color) {
    pending("app::handlers::ui::colors::change_global_gradient_accent_color");
}

Task choose_gradient_accent_color(AppState&) {
    return pending_task("app::handlers::ui::colors::choose_gradient_accent_color");
}

void gradient_accent_color_picked(AppState&, std::optional<Color>) {
    pending("app::handlers::ui::colors::gradient_accent_color_picked");
}

void set_overlay_gradient_accent(AppState&, OverlayType, Color) {
    pending("app::handlers::ui::colors::set_overlay_gradient_accent");
}

void reset_overlay_gradient_accent(AppState&, OverlayType) {
    pending("app::handlers::ui::colors::reset_overlay_gradient_accent");
}

void reset_all_gradient_accent_overrides(AppState&) {
    pending("app::handlers::ui::colors::reset_all_gradient_accent_overrides");
}

Task choose_overlay_accent_color(AppState&, OverlayType) {
    return pending_task("app::handlers::ui::colors::choose_overlay_accent_color");
}

void overlay_gradient_accent_picked(AppState&, std::optional<Color>, OverlayType) {
    pending("app::handlers::ui::colors::overlay_gradient_accent_picked");
}

void set_overlay_cyberpunk_palette(AppState&, std::string, OverlayType) {
    pending("app::handlers::ui::colors::set_overlay_cyberpunk_palette");
}

void reset_overlay_cyberpunk_palette(AppState&, OverlayType) {
    pending("app::handlers::ui::colors::reset_overlay_cyberpunk_palette");
}

}  // namespace handlers::ui::colors


}  // namespace corvanta::app

