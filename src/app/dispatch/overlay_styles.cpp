// Arms of the overlay style messages: looks, themes, averaging, graph, map and segment-overlay options.
#include "app/dispatch/arms.h"
#include "app/handlers/styles.h"

namespace corvanta::app::dispatch {

ArmResult arm_ChangeCyberpunkPalette(AppState& state, Message::ChangeCyberpunkPalette&& m) {
    handlers::ui::styles::change_cyberpunk_palette(state, m.id, std::move(m.palette));
    return ArmResult::ending();
}

ArmResult arm_ToggleOverlayOption(AppState& state, Message::ToggleOverlayOption&& m) {
    handlers::ui::styles::toggle_overlay_option(state, m.id, m.option);
    return ArmResult::ending();
}

ArmResult arm_ChangeSpeedGaugeStyle(AppState& state, Message::ChangeSpeedGaugeStyle&& m) {
    handlers::ui::styles::change_speed_gauge_style(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_ChangeOverlayTheme(AppState& state, Message::ChangeOverlayTheme&& m) {
    handlers::ui::styles::change_overlay_theme(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_ChangeCompassStyle(AppState& state, Message::ChangeCompassStyle&& m) {
    handlers::ui::styles::change_compass_style(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_ChangeOverlayStyle(AppState& state, Message::ChangeOverlayStyle&& m) {
    handlers::ui::styles::change_overlay_style(state, m.kind, m.style);
    return ArmResult::ending();
}

ArmResult arm_ChangeClockStyle(AppState& state, Message::ChangeClockStyle&& m) {
    handlers::ui::styles::change_clock_style(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_ChangeHeartRateStyle(AppState& state, Message::ChangeHeartRateStyle&& m) {
    handlers::ui::styles::change_heart_rate_style(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_ChangeHeartRateZoneStyle(AppState& state, Message::ChangeHeartRateZoneStyle&& m) {
    handlers::ui::styles::change_heart_rate_zone_style(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_ChangePowerStyle(AppState& state, Message::ChangePowerStyle&& m) {
    handlers::ui::styles::change_power_style(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_ChangePowerAveraging(AppState& state, Message::ChangePowerAveraging&& m) {
    handlers::ui::styles::change_power_averaging(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_ChangePowerAveragingScope(AppState& state, Message::ChangePowerAveragingScope&& m) {
    handlers::ui::styles::change_power_averaging_scope(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_ChangeHeartRateAveraging(AppState& state, Message::ChangeHeartRateAveraging&& m) {
    handlers::ui::styles::change_heart_rate_averaging(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_ChangeHeartRateAveragingScope(AppState& state, Message::ChangeHeartRateAveragingScope&& m) {
    handlers::ui::styles::change_heart_rate_averaging_scope(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_ChangePowerZoneStyle(AppState& state, Message::ChangePowerZoneStyle&& m) {
    handlers::ui::styles::change_power_zone_style(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_ChangeNormalizedPowerStyle(AppState& state, Message::ChangeNormalizedPowerStyle&& m) {
    handlers::ui::styles::change_normalized_power_style(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_ChangeAvgPowerStyle(AppState& state, Message::ChangeAvgPowerStyle&& m) {
    handlers::ui::styles::change_avg_power_style(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_ChangeVariabilityIndexStyle(AppState& state, Message::ChangeVariabilityIndexStyle&& m) {
    handlers::ui::styles::change_variability_index_style(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_ChangeKilojoulesStyle(AppState& state, Message::ChangeKilojoulesStyle&& m) {
    handlers::ui::styles::change_kilojoules_style(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_ChangePowerToWeightStyle(AppState& state, Message::ChangePowerToWeightStyle&& m) {
    handlers::ui::styles::change_power_to_weight_style(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_ChangeTssStyle(AppState& state, Message::ChangeTssStyle&& m) {
    handlers::ui::styles::change_tss_style(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_ChangeWbalStyle(AppState& state, Message::ChangeWbalStyle&& m) {
    handlers::ui::styles::change_wbal_style(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_ChangeTimeInZonesStyle(AppState& state, Message::ChangeTimeInZonesStyle&& m) {
    handlers::ui::styles::change_time_in_zones_style(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_ChangePaceStyle(AppState& state, Message::ChangePaceStyle&& m) {
    handlers::ui::styles::change_pace_style(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_ChangeAvgPaceStyle(AppState& state, Message::ChangeAvgPaceStyle&& m) {
    handlers::ui::styles::change_avg_pace_style(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_ChangeGradeAdjustedPaceStyle(AppState& state, Message::ChangeGradeAdjustedPaceStyle&& m) {
    handlers::ui::styles::change_grade_adjusted_pace_style(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_ChangeSplitsStyle(AppState& state, Message::ChangeSplitsStyle&& m) {
    handlers::ui::styles::change_splits_style(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_ChangeCadenceStyle(AppState& state, Message::ChangeCadenceStyle&& m) {
    handlers::ui::styles::change_cadence_style(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_ChangeTemperatureStyle(AppState& state, Message::ChangeTemperatureStyle&& m) {
    handlers::ui::styles::change_temperature_style(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_ChangeElevationStyle(AppState& state, Message::ChangeElevationStyle&& m) {
    handlers::ui::styles::change_elevation_style(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_ChangeElevationGainLossStyle(AppState& state, Message::ChangeElevationGainLossStyle&& m) {
    handlers::ui::styles::change_elevation_gain_loss_style(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_ChangeGradeStyle(AppState& state, Message::ChangeGradeStyle&& m) {
    handlers::ui::styles::change_grade_style(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_ChangeDistanceStyle(AppState& state, Message::ChangeDistanceStyle&& m) {
    handlers::ui::styles::change_distance_style(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_ChangeTimerStyle(AppState& state, Message::ChangeTimerStyle&& m) {
    handlers::ui::styles::change_timer_style(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_ChangeFinishProjectionStyle(AppState& state, Message::ChangeFinishProjectionStyle&& m) {
    handlers::ui::styles::change_finish_projection_style(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_ChangePaceVsTargetStyle(AppState& state, Message::ChangePaceVsTargetStyle&& m) {
    handlers::ui::styles::change_pace_vs_target_style(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_ChangeElevationGraphStyle(AppState& state, Message::ChangeElevationGraphStyle&& m) {
    handlers::ui::styles::change_elevation_graph_style(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_ChangePowerGraphStyle(AppState& state, Message::ChangePowerGraphStyle&& m) {
    handlers::ui::styles::change_power_graph_style(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_TogglePowerGraphWatts(AppState& state, Message::TogglePowerGraphWatts&&) {
    handlers::ui::styles::toggle_power_graph_watts(state);
    return ArmResult::ending();
}

ArmResult arm_ChangeWattsPosition(AppState& state, Message::ChangeWattsPosition&&) {
    handlers::ui::styles::change_watts_position(state);
    return ArmResult::ending();
}

ArmResult arm_TogglePowerGraphZone(AppState& state, Message::TogglePowerGraphZone&&) {
    handlers::ui::styles::toggle_power_graph_zone(state);
    return ArmResult::ending();
}

ArmResult arm_ChangeGForceStyle(AppState& state, Message::ChangeGForceStyle&& m) {
    handlers::ui::styles::change_g_force_style(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_ChangeGForceScale(AppState& state, Message::ChangeGForceScale&& m) {
    handlers::ui::styles::change_g_force_scale(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_ToggleLeanAngleMax(AppState& state, Message::ToggleLeanAngleMax&&) {
    handlers::ui::styles::toggle_lean_angle_max(state);
    return ArmResult::ending();
}

ArmResult arm_ChangeLeanAngleStyle(AppState& state, Message::ChangeLeanAngleStyle&& m) {
    handlers::ui::styles::change_lean_angle_style(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_ChangePanelStyle(AppState& state, Message::ChangePanelStyle&& m) {
    handlers::ui::styles::change_panel_style(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_ChangeSectorReference(AppState& state, Message::ChangeSectorReference&& m) {
    handlers::ui::styles::change_sector_reference(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_ToggleSectorDelta(AppState& state, Message::ToggleSectorDelta&&) {
    handlers::ui::styles::toggle_sector_delta(state);
    return ArmResult::ending();
}

ArmResult arm_ChangeSectorHold(AppState& state, Message::ChangeSectorHold&& m) {
    handlers::ui::styles::change_sector_hold(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_ChangeLapTimesRows(AppState& state, Message::ChangeLapTimesRows&& m) {
    handlers::ui::styles::change_lap_times_rows(state, m.rows);
    return ArmResult::ending();
}

ArmResult arm_ToggleLapTimesHighlight(AppState& state, Message::ToggleLapTimesHighlight&&) {
    handlers::ui::styles::toggle_lap_times_highlight(state);
    return ArmResult::ending();
}

ArmResult arm_ChangeHeartRateGraphStyle(AppState& state, Message::ChangeHeartRateGraphStyle&& m) {
    handlers::ui::styles::change_heart_rate_graph_style(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_ToggleHRGraphBPM(AppState& state, Message::ToggleHRGraphBPM&&) {
    handlers::ui::styles::toggle_hr_graph_bpm(state);
    return ArmResult::ending();
}

ArmResult arm_ChangeBPMPosition(AppState& state, Message::ChangeBPMPosition&&) {
    handlers::ui::styles::change_bpm_position(state);
    return ArmResult::ending();
}

ArmResult arm_ToggleHRGraphZone(AppState& state, Message::ToggleHRGraphZone&&) {
    handlers::ui::styles::toggle_hr_graph_zone(state);
    return ArmResult::ending();
}

ArmResult arm_ChangeRouteMapStyle(AppState& state, Message::ChangeRouteMapStyle&& m) {
    handlers::ui::styles::change_route_map_style(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_RotateMiniMap(AppState& state, Message::RotateMiniMap&& m) {
    handlers::ui::styles::rotate_mini_map(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_MiniMapRotationInputChanged(AppState& state, Message::MiniMapRotationInputChanged&& m) {
    handlers::ui::styles::mini_map_rotation_input_changed(state, std::move(m.text));
    return ArmResult::ending();
}

ArmResult arm_SetMiniMapRotation(AppState& state, Message::SetMiniMapRotation&&) {
    handlers::ui::styles::set_mini_map_rotation(state);
    return ArmResult::ending();
}

ArmResult arm_ToggleMapTrim(AppState& state, Message::ToggleMapTrim&&) {
    handlers::ui::styles::toggle_map_trim(state);
    return ArmResult::ending();
}

ArmResult arm_SetRouteRange(AppState& state, Message::SetRouteRange&& m) {
    handlers::ui::styles::set_route_range(state, m.trim_to_clip);
    return ArmResult::ending();
}

ArmResult arm_ChangeTileMapStyle(AppState& state, Message::ChangeTileMapStyle&& m) {
    handlers::ui::styles::change_tile_map_style(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_ChangeElevationScale(AppState& state, Message::ChangeElevationScale&& m) {
    handlers::ui::styles::change_elevation_scale(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_ChangeElevationViewRange(AppState& state, Message::ChangeElevationViewRange&& m) {
    handlers::ui::styles::change_elevation_view_range(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_SetElevationRange(AppState& state, Message::SetElevationRange&& m) {
    handlers::ui::styles::set_elevation_range(state, m.id, m.export_length);
    return ArmResult::ending();
}

ArmResult arm_ChangeZoom(AppState& state, Message::ChangeZoom&& m) {
    handlers::ui::styles::change_zoom(state, m.offset);
    return ArmResult::ending();
}

ArmResult arm_ChangeMarkerSize(AppState& state, Message::ChangeMarkerSize&& m) {
    handlers::ui::styles::change_marker_size(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_ChangeMapOpacity(AppState& state, Message::ChangeMapOpacity&& m) {
    handlers::ui::styles::change_map_opacity(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_ToggleGPSTrack(AppState& state, Message::ToggleGPSTrack&&) {
    handlers::ui::styles::toggle_gps_track(state);
    return ArmResult::ending();
}

ArmResult arm_ChangeRouteMapDotColor(AppState& state, Message::ChangeRouteMapDotColor&& m) {
    handlers::ui::styles::change_route_map_dot_color(state, m.color);
    return ArmResult::ending();
}

ArmResult arm_ChooseRouteMapDotColor(AppState& state, Message::ChooseRouteMapDotColor&&) {
    return ArmResult::returns(handlers::ui::styles::choose_route_map_dot_color(state));
}

ArmResult arm_RouteMapDotColorPicked(AppState& state, Message::RouteMapDotColorPicked&& m) {
    handlers::ui::styles::route_map_dot_color_picked(state, m.color);
    return ArmResult::ending();
}

ArmResult arm_ChangeRouteMapDotSize(AppState& state, Message::ChangeRouteMapDotSize&& m) {
    handlers::ui::styles::change_route_map_dot_size(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_ToggleRouteMapTrail(AppState& state, Message::ToggleRouteMapTrail&&) {
    handlers::ui::styles::toggle_route_map_trail(state);
    return ArmResult::ending();
}

ArmResult arm_ChangeRouteMapBaseColor(AppState& state, Message::ChangeRouteMapBaseColor&& m) {
    handlers::ui::styles::change_route_map_base_color(state, m.color);
    return ArmResult::ending();
}

ArmResult arm_ChooseRouteMapBaseColor(AppState& state, Message::ChooseRouteMapBaseColor&&) {
    return ArmResult::returns(handlers::ui::styles::choose_route_map_base_color(state));
}

ArmResult arm_RouteMapBaseColorPicked(AppState& state, Message::RouteMapBaseColorPicked&& m) {
    handlers::ui::styles::route_map_base_color_picked(state, m.color);
    return ArmResult::ending();
}

ArmResult arm_ChangeRouteMapProgressColor(AppState& state, Message::ChangeRouteMapProgressColor&& m) {
    handlers::ui::styles::change_route_map_progress_color(state, m.color);
    return ArmResult::ending();
}

ArmResult arm_ChooseRouteMapProgressColor(AppState& state, Message::ChooseRouteMapProgressColor&&) {
    return ArmResult::returns(handlers::ui::styles::choose_route_map_progress_color(state));
}

ArmResult arm_RouteMapProgressColorPicked(AppState& state, Message::RouteMapProgressColorPicked&& m) {
    handlers::ui::styles::route_map_progress_color_picked(state, m.color);
    return ArmResult::ending();
}

ArmResult arm_ChangeRouteMapLineThickness(AppState& state, Message::ChangeRouteMapLineThickness&& m) {
    handlers::ui::styles::change_route_map_line_thickness(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_ChangeTheme(AppState& state, Message::ChangeTheme&& m) {
    handlers::ui::styles::change_theme(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_ChangeSegmentStyle(AppState& state, Message::ChangeSegmentStyle&& m) {
    handlers::ui::styles::change_segment_style(state, m.kind, std::move(m.style));
    return ArmResult::ending();
}

ArmResult arm_ToggleGhostBar(AppState& state, Message::ToggleGhostBar&&) {
    handlers::ui::styles::toggle_ghost_bar(state);
    return ArmResult::ending();
}

ArmResult arm_ToggleCelebration(AppState& state, Message::ToggleCelebration&&) {
    handlers::ui::styles::toggle_celebration(state);
    return ArmResult::ending();
}

ArmResult arm_ToggleSyncStyles(AppState& state, Message::ToggleSyncStyles&&) {
    handlers::ui::styles::toggle_sync_styles(state);
    return ArmResult::ending();
}

}  // namespace corvanta::app::dispatch
