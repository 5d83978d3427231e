// Arms of the overlay style messages: looks, themes, averaging, graph, map and segment-overlay options.
#include "app/dispatch/style_arms.h"
#include "app/handlers/styles.h"
#include "app/message/style_message.h"

namespace corvanta::app::dispatch {

// The pattern of the arms below: unpack the payload, call one style handler with the whole state,
// then say how the message ends. No value is checked or limited here, so ranges are a matter for
// the handler.
ArmResult arm_ChangeCyberpunkPalette(AppState& state, StyleMessage::ChangeCyberpunkPalette&& m) {
    // Inside the arm, m is an lvalue despite its && type, so the palette needs an explicit
    // std::move to be handed over as an rvalue. Reading m.id in the same call is fine because it
    // is a separate member.
    handlers::ui::styles::change_cyberpunk_palette(state, m.id, std::move(m.palette));
    // An ArmResult without a task asks for the common ending, which therefore runs after the
    // handler has changed the state.
    return ArmResult::ending();
}

ArmResult arm_ToggleOverlayOption(AppState& state, StyleMessage::ToggleOverlayOption&& m) {
    handlers::ui::styles::toggle_overlay_option(state, m.id, m.option);
    return ArmResult::ending();
}

ArmResult arm_ChangeSpeedGaugeStyle(AppState& state, StyleMessage::ChangeSpeedGaugeStyle&& m) {
    handlers::ui::styles::change_speed_gauge_style(state, m.value);
    return ArmResult::ending();
}

// Not to be confused with arm_ChangeTheme further down: the two messages have separate handlers,
// and both pass just m.value.
ArmResult arm_ChangeOverlayTheme(AppState& state, StyleMessage::ChangeOverlayTheme&& m) {
    handlers::ui::styles::change_overlay_theme(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_ChangeCompassStyle(AppState& state, StyleMessage::ChangeCompassStyle&& m) {
    handlers::ui::styles::change_compass_style(state, m.value);
    return ArmResult::ending();
}

// One message serves several kinds, so the kind goes along with the style; the arms for a single
// gauge or graph have a handler each and pass a value alone.
ArmResult arm_ChangeOverlayStyle(AppState& state, StyleMessage::ChangeOverlayStyle&& m) {
    handlers::ui::styles::change_overlay_style(state, m.kind, m.style);
    return ArmResult::ending();
}

ArmResult arm_ChangePowerAveraging(AppState& state, StyleMessage::ChangePowerAveraging&& m) {
    handlers::ui::styles::change_power_averaging(state, m.value);
    return ArmResult::ending();
}

// The scope has a message apart from the averaging value, so either can be changed without
// resending the other. Heart rate below is split the same way.
ArmResult arm_ChangePowerAveragingScope(AppState& state, StyleMessage::ChangePowerAveragingScope&& m) {
    handlers::ui::styles::change_power_averaging_scope(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_ChangeHeartRateAveraging(AppState& state, StyleMessage::ChangeHeartRateAveraging&& m) {
    handlers::ui::styles::change_heart_rate_averaging(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_ChangeHeartRateAveragingScope(AppState& state, StyleMessage::ChangeHeartRateAveragingScope&& m) {
    handlers::ui::styles::change_heart_rate_averaging_scope(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_ChangeSplitsStyle(AppState& state, StyleMessage::ChangeSplitsStyle&& m) {
    handlers::ui::styles::change_splits_style(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_ChangeElevationGainLossStyle(AppState& state, StyleMessage::ChangeElevationGainLossStyle&& m) {
    handlers::ui::styles::change_elevation_gain_loss_style(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_ChangeGradeStyle(AppState& state, StyleMessage::ChangeGradeStyle&& m) {
    handlers::ui::styles::change_grade_style(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_ChangeElevationGraphStyle(AppState& state, StyleMessage::ChangeElevationGraphStyle&& m) {
    handlers::ui::styles::change_elevation_graph_style(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_ChangePowerGraphStyle(AppState& state, StyleMessage::ChangePowerGraphStyle&& m) {
    handlers::ui::styles::change_power_graph_style(state, m.value);
    return ArmResult::ending();
}

// The payload is left unnamed because nothing is read from it: the handler gets only the state and
// has to work out the new position from that. arm_ChangeBPMPosition does the same.
ArmResult arm_ChangeWattsPosition(AppState& state, StyleMessage::ChangeWattsPosition&&) {
    handlers::ui::styles::change_watts_position(state);
    return ArmResult::ending();
}

ArmResult arm_ChangeGForceStyle(AppState& state, StyleMessage::ChangeGForceStyle&& m) {
    handlers::ui::styles::change_g_force_style(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_ChangeLeanAngleStyle(AppState& state, StyleMessage::ChangeLeanAngleStyle&& m) {
    handlers::ui::styles::change_lean_angle_style(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_ChangePanelStyle(AppState& state, StyleMessage::ChangePanelStyle&& m) {
    handlers::ui::styles::change_panel_style(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_ChangeSectorReference(AppState& state, StyleMessage::ChangeSectorReference&& m) {
    handlers::ui::styles::change_sector_reference(state, m.value);
    return ArmResult::ending();
}

// The row count is forwarded exactly as it came, so a limit on it cannot be assumed from this arm.
ArmResult arm_ChangeLapTimesRows(AppState& state, StyleMessage::ChangeLapTimesRows&& m) {
    handlers::ui::styles::change_lap_times_rows(state, m.rows);
    return ArmResult::ending();
}

ArmResult arm_ChangeHeartRateGraphStyle(AppState& state, StyleMessage::ChangeHeartRateGraphStyle&& m) {
    handlers::ui::styles::change_heart_rate_graph_style(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_ChangeBPMPosition(AppState& state, StyleMessage::ChangeBPMPosition&&) {
    handlers::ui::styles::change_bpm_position(state);
    return ArmResult::ending();
}

ArmResult arm_ChangeRouteMapStyle(AppState& state, StyleMessage::ChangeRouteMapStyle&& m) {
    handlers::ui::styles::change_route_map_style(state, m.value);
    return ArmResult::ending();
}

// Rotation arrives by two routes: this message brings the value itself, while typed entry is split
// over the next two arms, one for the text and one to apply it.
ArmResult arm_RotateMiniMap(AppState& state, StyleMessage::RotateMiniMap&& m) {
    handlers::ui::styles::rotate_mini_map(state, m.value);
    return ArmResult::ending();
}

// The text is passed on as text and moved, not parsed, so half-typed input reaches the handler
// too.
ArmResult arm_MiniMapRotationInputChanged(AppState& state, StyleMessage::MiniMapRotationInputChanged&& m) {
    handlers::ui::styles::mini_map_rotation_input_changed(state, std::move(m.text));
    return ArmResult::ending();
}

// Carries no angle. Whatever the handler applies must already be in the state, so the text changes
// have to be handled before this message.
ArmResult arm_SetMiniMapRotation(AppState& state, StyleMessage::SetMiniMapRotation&&) {
    handlers::ui::styles::set_mini_map_rotation(state);
    return ArmResult::ending();
}

ArmResult arm_ToggleMapTrim(AppState& state, StyleMessage::ToggleMapTrim&&) {
    handlers::ui::styles::toggle_map_trim(state);
    return ArmResult::ending();
}

// Passes an explicit trim_to_clip, so sending it twice hands over the same value twice.
// ToggleMapTrim above brings no target value and leaves the outcome to its handler and the state.
ArmResult arm_SetRouteRange(AppState& state, StyleMessage::SetRouteRange&& m) {
    handlers::ui::styles::set_route_range(state, m.trim_to_clip);
    return ArmResult::ending();
}

ArmResult arm_ChangeTileMapStyle(AppState& state, StyleMessage::ChangeTileMapStyle&& m) {
    handlers::ui::styles::change_tile_map_style(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_ChangeElevationScale(AppState& state, StyleMessage::ChangeElevationScale&& m) {
    handlers::ui::styles::change_elevation_scale(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_ChangeElevationViewRange(AppState& state, StyleMessage::ChangeElevationViewRange&& m) {
    handlers::ui::styles::change_elevation_view_range(state, m.value);
    return ArmResult::ending();
}

// The id is passed along with the range choice, unlike the scale and view range arms above, which
// name no particular overlay.
ArmResult arm_SetElevationRange(AppState& state, StyleMessage::SetElevationRange&& m) {
    handlers::ui::styles::set_elevation_range(state, m.id, m.export_length);
    return ArmResult::ending();
}

ArmResult arm_ChangeZoom(AppState& state, StyleMessage::ChangeZoom&& m) {
    handlers::ui::styles::change_zoom(state, m.offset);
    return ArmResult::ending();
}

ArmResult arm_ToggleGPSTrack(AppState& state, StyleMessage::ToggleGPSTrack&&) {
    handlers::ui::styles::toggle_gps_track(state);
    return ArmResult::ending();
}

ArmResult arm_ChangeRouteMapDotColor(AppState& state, StyleMessage::ChangeRouteMapDotColor&& m) {
    handlers::ui::styles::change_route_map_dot_color(state, m.color);
    return ArmResult::ending();
}

// The choose arms differ from the rest: the handler gives back a Task, and returning it skips the
// common ending. That holds even for a task that does nothing, because the optional is then set
// all the same.
ArmResult arm_ChooseRouteMapDotColor(AppState& state, StyleMessage::ChooseRouteMapDotColor&&) {
    return ArmResult::returns(handlers::ui::styles::choose_route_map_dot_color(state));
}

// The picked colour comes in as a message of its own, and this arm asks for the common ending that
// the choose arm skipped. Turning it into a returned task would leave the pick without that
// ending.
ArmResult arm_RouteMapDotColorPicked(AppState& state, StyleMessage::RouteMapDotColorPicked&& m) {
    handlers::ui::styles::route_map_dot_color_picked(state, m.color);
    return ArmResult::ending();
}

ArmResult arm_ChangeRouteMapDotSize(AppState& state, StyleMessage::ChangeRouteMapDotSize&& m) {
    handlers::ui::styles::change_route_map_dot_size(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_ToggleRouteMapTrail(AppState& state, StyleMessage::ToggleRouteMapTrail&&) {
    handlers::ui::styles::toggle_route_map_trail(state);
    return ArmResult::ending();
}

// The base colour repeats the dot colour's three arms: a direct change, a choose step that returns
// a task, and a picked step that ends normally.
ArmResult arm_ChangeRouteMapBaseColor(AppState& state, StyleMessage::ChangeRouteMapBaseColor&& m) {
    handlers::ui::styles::change_route_map_base_color(state, m.color);
    return ArmResult::ending();
}

ArmResult arm_ChooseRouteMapBaseColor(AppState& state, StyleMessage::ChooseRouteMapBaseColor&&) {
    return ArmResult::returns(handlers::ui::styles::choose_route_map_base_color(state));
}

ArmResult arm_RouteMapBaseColorPicked(AppState& state, StyleMessage::RouteMapBaseColorPicked&& m) {
    handlers::ui::styles::route_map_base_color_picked(state, m.color);
    return ArmResult::ending();
}

// Third set of the same shape. The dot, base and progress arms differ only in their names, so a
// handler copied from the wrong set may well compile and change another colour; check all three
// names when editing.
ArmResult arm_ChangeRouteMapProgressColor(AppState& state, StyleMessage::ChangeRouteMapProgressColor&& m) {
    handlers::ui::styles::change_route_map_progress_color(state, m.color);
    return ArmResult::ending();
}

// Keep the returns() wrapper around the call: calling the handler and then answering ending()
// would drop its Task, and the work it describes would not be handed on.
ArmResult arm_ChooseRouteMapProgressColor(AppState& state, StyleMessage::ChooseRouteMapProgressColor&&) {
    return ArmResult::returns(handlers::ui::styles::choose_route_map_progress_color(state));
}

ArmResult arm_RouteMapProgressColorPicked(AppState& state, StyleMessage::RouteMapProgressColorPicked&& m) {
    handlers::ui::styles::route_map_progress_color_picked(state, m.color);
    return ArmResult::ending();
}

ArmResult arm_ChangeRouteMapLineThickness(AppState& state, StyleMessage::ChangeRouteMapLineThickness&& m) {
    handlers::ui::styles::change_route_map_line_thickness(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_ChangeTheme(AppState& state, StyleMessage::ChangeTheme&& m) {
    handlers::ui::styles::change_theme(state, m.value);
    return ArmResult::ending();
}

// The kind is only read while the style is moved out, so m.style must not be used after this call.
ArmResult arm_ChangeSegmentStyle(AppState& state, StyleMessage::ChangeSegmentStyle&& m) {
    handlers::ui::styles::change_segment_style(state, m.kind, std::move(m.style));
    return ArmResult::ending();
}

// This and the two toggles below bring no payload data, so the new setting depends on the state at
// the time the message is handled, not when it was sent.
ArmResult arm_ToggleGhostBar(AppState& state, StyleMessage::ToggleGhostBar&&) {
    handlers::ui::styles::toggle_ghost_bar(state);
    return ArmResult::ending();
}

ArmResult arm_ToggleCelebration(AppState& state, StyleMessage::ToggleCelebration&&) {
    handlers::ui::styles::toggle_celebration(state);
    return ArmResult::ending();
}

ArmResult arm_ToggleSyncStyles(AppState& state, StyleMessage::ToggleSyncStyles&&) {
    handlers::ui::styles::toggle_sync_styles(state);
    return ArmResult::ending();
}

}  // namespace corvanta::app::dispatch
