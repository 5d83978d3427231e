// Arms of the metric options, the minimal-text theme, accent and palette colours and the timed visibility of overlays.
#include "app/dispatch/arms.h"
#include "app/handlers/colors.h"
#include "app/handlers/styles.h"

namespace corvanta::app::dispatch {

ArmResult arm_EditRaceDistance(AppState& state, Message::EditRaceDistance&&) {
    handlers::ui::styles::edit_race_distance(state);
    return ArmResult::ending();
}

ArmResult arm_RaceDistanceInputChanged(AppState& state, Message::RaceDistanceInputChanged&& m) {
    handlers::ui::styles::race_distance_input_changed(state, std::move(m.text));
    return ArmResult::ending();
}

ArmResult arm_CommitRaceDistanceInput(AppState& state, Message::CommitRaceDistanceInput&&) {
    if (!state.race_distance_input.editing) return ArmResult::ending();  // a stray commit must not clear the value
    handlers::ui::styles::commit_race_distance_input(state);
    return ArmResult::ending();
}

ArmResult arm_CancelRaceDistanceInput(AppState& state, Message::CancelRaceDistanceInput&&) {
    handlers::ui::styles::cancel_race_distance_input(state);
    return ArmResult::ending();
}

ArmResult arm_ClearRaceDistance(AppState& state, Message::ClearRaceDistance&&) {
    handlers::ui::styles::set_race_distance(state, std::nullopt);
    return ArmResult::ending();
}

ArmResult arm_ToggleClockFormat(AppState& state, Message::ToggleClockFormat&&) {
    handlers::ui::styles::toggle_clock_format(state);
    return ArmResult::ending();
}

ArmResult arm_ToggleDistanceMode(AppState& state, Message::ToggleDistanceMode&&) {
    handlers::ui::styles::set_distance_mode(state, !state.overlay_canvas.styles.distance_show_remaining);
    return ArmResult::ending();
}

ArmResult arm_SetDistanceMode(AppState& state, Message::SetDistanceMode&& m) {
    handlers::ui::styles::set_distance_mode(state, m.on);
    return ArmResult::ending();
}

ArmResult arm_ToggleDurationMode(AppState& state, Message::ToggleDurationMode&&) {
    handlers::ui::styles::set_duration_mode(state, !state.overlay_canvas.styles.duration_show_remaining);
    return ArmResult::ending();
}

ArmResult arm_SetDurationMode(AppState& state, Message::SetDurationMode&& m) {
    handlers::ui::styles::set_duration_mode(state, m.on);
    return ArmResult::ending();
}

ArmResult arm_ToggleDurationMilliseconds(AppState& state, Message::ToggleDurationMilliseconds&&) {
    handlers::ui::styles::toggle_duration_milliseconds(state);
    return ArmResult::ending();
}

ArmResult arm_ToggleAvgPowerIncludeZeros(AppState& state, Message::ToggleAvgPowerIncludeZeros&&) {
    handlers::ui::styles::toggle_avg_power_include_zeros(state);
    return ArmResult::ending();
}

ArmResult arm_ToggleNPIncludeZeros(AppState& state, Message::ToggleNPIncludeZeros&&) {
    handlers::ui::styles::toggle_np_include_zeros(state);
    return ArmResult::ending();
}

ArmResult arm_ToggleNPAverage(AppState& state, Message::ToggleNPAverage&&) {
    handlers::ui::styles::toggle_np_average(state);
    return ArmResult::ending();
}

ArmResult arm_ToggleIFBar(AppState& state, Message::ToggleIFBar&&) {
    handlers::ui::styles::toggle_if_bar(state);
    return ArmResult::ending();
}

ArmResult arm_SetAvgPowerScope(AppState& state, Message::SetAvgPowerScope&& m) {
    handlers::ui::styles::set_avg_power_scope(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_SetAvgSpeedScope(AppState& state, Message::SetAvgSpeedScope&& m) {
    handlers::ui::styles::set_avg_speed_scope(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_SetSectionWindow(AppState& state, Message::SetSectionWindow&& m) {
    handlers::ui::styles::set_section_window(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_SetNPScope(AppState& state, Message::SetNPScope&& m) {
    handlers::ui::styles::set_np_scope(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_SetTSSScope(AppState& state, Message::SetTSSScope&& m) {
    handlers::ui::styles::set_tss_scope(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_SetKilojoulesScope(AppState& state, Message::SetKilojoulesScope&& m) {
    handlers::ui::styles::set_kilojoules_scope(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_SetVIScope(AppState& state, Message::SetVIScope&& m) {
    handlers::ui::styles::set_vi_scope(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_ToggleSpeedDecimal(AppState& state, Message::ToggleSpeedDecimal&&) {
    handlers::ui::styles::toggle_speed_decimal(state);
    return ArmResult::ending();
}

ArmResult arm_ToggleSpeedDualUnits(AppState& state, Message::ToggleSpeedDualUnits&&) {
    handlers::ui::styles::toggle_speed_dual_units(state);
    return ArmResult::ending();
}

ArmResult arm_ToggleBoldLabels(AppState& state, Message::ToggleBoldLabels&& m) {
    handlers::ui::styles::toggle_bold_labels(state, m.kind);
    return ArmResult::ending();
}

ArmResult arm_ToggleIconLabels(AppState& state, Message::ToggleIconLabels&& m) {
    handlers::ui::styles::toggle_icon_labels(state, m.kind);
    return ArmResult::ending();
}

ArmResult arm_ToggleAvgSpeedBar(AppState& state, Message::ToggleAvgSpeedBar&&) {
    handlers::ui::styles::toggle_avg_speed_bar(state);
    return ArmResult::ending();
}

ArmResult arm_ToggleAvgSpeedDelta(AppState& state, Message::ToggleAvgSpeedDelta&&) {
    handlers::ui::styles::toggle_avg_speed_delta(state);
    return ArmResult::ending();
}

ArmResult arm_ToggleThemeBackground(AppState& state, Message::ToggleThemeBackground&& m) {
    handlers::ui::styles::toggle_theme_background(state, m.kind);
    return ArmResult::ending();
}

ArmResult arm_ChangeResultHoldDuration(AppState& state, Message::ChangeResultHoldDuration&& m) {
    handlers::ui::styles::change_result_hold_duration(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_SetThemeFont(AppState& state, Message::SetThemeFont&& m) {
    handlers::ui::styles::set_theme_font(state, std::move(m.text));
    return ArmResult::ending();
}

ArmResult arm_SetFontWeight(AppState& state, Message::SetFontWeight&& m) {
    handlers::ui::styles::set_font_weight(state, m.weight);
    return ArmResult::ending();
}

ArmResult arm_ResetThemeFont(AppState& state, Message::ResetThemeFont&&) {
    handlers::ui::styles::reset_theme_font(state);
    return ArmResult::ending();
}

ArmResult arm_ChangeMinimalPreset(AppState& state, Message::ChangeMinimalPreset&& m) {
    handlers::ui::styles::change_minimal_preset(state, std::move(m.text));
    return ArmResult::ending();
}

ArmResult arm_ChangeMinimalFont(AppState& state, Message::ChangeMinimalFont&& m) {
    handlers::ui::styles::change_minimal_font(state, std::move(m.family), m.part);
    return ArmResult::ending();
}

ArmResult arm_ChangeMinimalFontWeight(AppState& state, Message::ChangeMinimalFontWeight&& m) {
    handlers::ui::styles::change_minimal_font_weight(state, m.weight, m.part);
    return ArmResult::ending();
}

ArmResult arm_ResetMinimalFont(AppState& state, Message::ResetMinimalFont&& m) {
    handlers::ui::styles::reset_minimal_font(state, m.part);
    return ArmResult::ending();
}

ArmResult arm_ToggleMinimalGlobalLabel(AppState& state, Message::ToggleMinimalGlobalLabel&&) {
    handlers::ui::styles::toggle_minimal_global_label(state);
    return ArmResult::ending();
}

ArmResult arm_ChangeMinimalGlobalTextColor(AppState& state, Message::ChangeMinimalGlobalTextColor&& m) {
    handlers::ui::styles::change_minimal_global_text_color(state, m.color, m.part);
    return ArmResult::ending();
}

ArmResult arm_ToggleMinimalGlobalBold(AppState& state, Message::ToggleMinimalGlobalBold&& m) {
    handlers::ui::styles::toggle_minimal_global_bold(state, m.part);
    return ArmResult::ending();
}

ArmResult arm_ToggleMinimalGlobalItalic(AppState& state, Message::ToggleMinimalGlobalItalic&& m) {
    handlers::ui::styles::toggle_minimal_global_italic(state, m.part);
    return ArmResult::ending();
}

ArmResult arm_ChooseMinimalGlobalTextColor(AppState& state, Message::ChooseMinimalGlobalTextColor&& m) {
    return ArmResult::returns(handlers::ui::styles::choose_minimal_global_text_color(state, m.part));
}

ArmResult arm_MinimalGlobalTextColorPicked(AppState& state, Message::MinimalGlobalTextColorPicked&& m) {
    if (m.color) handlers::ui::styles::change_minimal_global_text_color(state, m.color, m.part);  // none: cancelled
    return ArmResult::ending();
}

ArmResult arm_ChangeMinimalGlobalUnitFont(AppState& state, Message::ChangeMinimalGlobalUnitFont&& m) {
    handlers::ui::styles::change_minimal_global_unit_font(state, m.role);
    return ArmResult::ending();
}

ArmResult arm_ToggleMinimalGlobalOutline(AppState& state, Message::ToggleMinimalGlobalOutline&&) {
    handlers::ui::styles::toggle_minimal_global_outline(state);
    return ArmResult::ending();
}

ArmResult arm_ChooseMinimalGlobalOutlineColor(AppState& state, Message::ChooseMinimalGlobalOutlineColor&&) {
    return ArmResult::returns(handlers::ui::styles::choose_minimal_global_outline_color(state));
}

ArmResult arm_MinimalGlobalOutlineColorPicked(AppState& state, Message::MinimalGlobalOutlineColorPicked&& m) {
    if (m.color) handlers::ui::styles::change_minimal_global_outline_color(state, m.color);
    return ArmResult::ending();
}

ArmResult arm_ChangeMinimalGlobalOutlineColor(AppState& state, Message::ChangeMinimalGlobalOutlineColor&& m) {
    handlers::ui::styles::change_minimal_global_outline_color(state, m.color);
    return ArmResult::ending();
}

ArmResult arm_ChangeMinimalGlobalOutlineWidth(AppState& state, Message::ChangeMinimalGlobalOutlineWidth&& m) {
    handlers::ui::styles::change_minimal_global_outline_width(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_ResetMinimalGlobalOverrides(AppState& state, Message::ResetMinimalGlobalOverrides&&) {
    handlers::ui::styles::reset_minimal_global_overrides(state);
    return ArmResult::ending();
}

ArmResult arm_ChangeMinimalOverlayFont(AppState& state, Message::ChangeMinimalOverlayFont&& m) {
    handlers::ui::styles::change_minimal_overlay_font(state, std::move(m.family), m.part, m.kind);
    return ArmResult::ending();
}

ArmResult arm_ChangeMinimalOverlayFontWeight(AppState& state, Message::ChangeMinimalOverlayFontWeight&& m) {
    handlers::ui::styles::change_minimal_overlay_font_weight(state, m.weight, m.kind, m.part);
    return ArmResult::ending();
}

ArmResult arm_ResetMinimalOverlayFont(AppState& state, Message::ResetMinimalOverlayFont&& m) {
    handlers::ui::styles::reset_minimal_overlay_font(state, m.part, m.kind);
    return ArmResult::ending();
}

ArmResult arm_ToggleMinimalLabel(AppState& state, Message::ToggleMinimalLabel&& m) {
    handlers::ui::styles::toggle_minimal_label(state, m.kind);
    return ArmResult::ending();
}

ArmResult arm_ChangeMinimalTextColor(AppState& state, Message::ChangeMinimalTextColor&& m) {
    handlers::ui::styles::change_minimal_text_color(state, m.color, m.part, m.kind);
    return ArmResult::ending();
}

ArmResult arm_ToggleMinimalBold(AppState& state, Message::ToggleMinimalBold&& m) {
    handlers::ui::styles::toggle_minimal_bold(state, m.part, m.kind);
    return ArmResult::ending();
}

ArmResult arm_ToggleMinimalItalic(AppState& state, Message::ToggleMinimalItalic&& m) {
    handlers::ui::styles::toggle_minimal_italic(state, m.part, m.kind);
    return ArmResult::ending();
}

ArmResult arm_ChooseMinimalTextColor(AppState& state, Message::ChooseMinimalTextColor&& m) {
    return ArmResult::returns(handlers::ui::styles::choose_minimal_text_color(state, m.part, m.kind));
}

ArmResult arm_MinimalTextColorPicked(AppState& state, Message::MinimalTextColorPicked&& m) {
    if (m.color) handlers::ui::styles::change_minimal_text_color(state, m.color, m.part, m.kind);
    return ArmResult::ending();
}

ArmResult arm_ChangeMinimalUnitFont(AppState& state, Message::ChangeMinimalUnitFont&& m) {
    handlers::ui::styles::change_minimal_unit_font(state, m.role, m.kind);
    return ArmResult::ending();
}

ArmResult arm_ToggleMinimalOutline(AppState& state, Message::ToggleMinimalOutline&& m) {
    handlers::ui::styles::toggle_minimal_outline(state, m.kind);
    return ArmResult::ending();
}

ArmResult arm_ChooseMinimalOutlineColor(AppState& state, Message::ChooseMinimalOutlineColor&& m) {
    return ArmResult::returns(handlers::ui::styles::choose_minimal_outline_color(state, m.kind));
}

ArmResult arm_MinimalOutlineColorPicked(AppState& state, Message::MinimalOutlineColorPicked&& m) {
    if (m.color) handlers::ui::styles::change_minimal_outline_color(state, m.color, m.kind);
    return ArmResult::ending();
}

ArmResult arm_ChangeMinimalOutlineColor(AppState& state, Message::ChangeMinimalOutlineColor&& m) {
    handlers::ui::styles::change_minimal_outline_color(state, m.color, m.kind);
    return ArmResult::ending();
}

ArmResult arm_ChangeMinimalOutlineWidth(AppState& state, Message::ChangeMinimalOutlineWidth&& m) {
    handlers::ui::styles::change_minimal_outline_width(state, m.width, m.kind);
    return ArmResult::ending();
}

ArmResult arm_ResetMinimalOverlay(AppState& state, Message::ResetMinimalOverlay&& m) {
    handlers::ui::styles::reset_minimal_overlay(state, m.kind);
    return ArmResult::ending();
}

ArmResult arm_ChangeMinimalElevationGraphColor(AppState& state, Message::ChangeMinimalElevationGraphColor&& m) {
    handlers::ui::styles::change_minimal_elevation_graph_color(state, m.color);
    return ArmResult::ending();
}

ArmResult arm_ChooseMinimalElevationGraphColor(AppState& state, Message::ChooseMinimalElevationGraphColor&&) {
    return ArmResult::returns(handlers::ui::styles::choose_minimal_elevation_graph_color(state));
}

ArmResult arm_MinimalElevationGraphColorPicked(AppState& state, Message::MinimalElevationGraphColorPicked&& m) {
    if (m.color) handlers::ui::styles::change_minimal_elevation_graph_color(state, m.color);
    return ArmResult::ending();
}

ArmResult arm_ToggleMinimalElevationGraphOutline(AppState& state, Message::ToggleMinimalElevationGraphOutline&&) {
    handlers::ui::styles::toggle_minimal_elevation_graph_outline(state);
    return ArmResult::ending();
}

ArmResult arm_ChangeMinimalElevationGraphOutlineColor(AppState& state,
                                                      Message::ChangeMinimalElevationGraphOutlineColor&& m) {
    handlers::ui::styles::change_minimal_elevation_graph_outline_color(state, m.color);
    return ArmResult::ending();
}

ArmResult arm_ChooseMinimalElevationGraphOutlineColor(AppState& state,
                                                      Message::ChooseMinimalElevationGraphOutlineColor&&) {
    return ArmResult::returns(handlers::ui::styles::choose_minimal_elevation_graph_outline_color(state));
}

ArmResult arm_MinimalElevationGraphOutlineColorPicked(AppState& state,
                                                      Message::MinimalElevationGraphOutlineColorPicked&& m) {
    if (m.color) handlers::ui::styles::change_minimal_elevation_graph_outline_color(state, m.color);
    return ArmResult::ending();
}

ArmResult arm_ChangeMinimalElevationGraphOutlineWidth(AppState& state,
                                                      Message::ChangeMinimalElevationGraphOutlineWidth&& m) {
    handlers::ui::styles::change_minimal_elevation_graph_outline_width(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_ResetMinimalElevationGraph(AppState& state, Message::ResetMinimalElevationGraph&&) {
    handlers::ui::styles::reset_minimal_elevation_graph(state);
    return ArmResult::ending();
}

ArmResult arm_ChangeGlobalAccentColor(AppState& state, Message::ChangeGlobalAccentColor&& m) {
    handlers::ui::colors::change_global_accent_color(state, m.color);
    return ArmResult::ending();
}

ArmResult arm_ChooseGlobalAccentColor(AppState& state, Message::ChooseGlobalAccentColor&&) {
    return ArmResult::returns(handlers::ui::colors::choose_accent_color(state));
}

ArmResult arm_AccentColorPicked(AppState& state, Message::AccentColorPicked&& m) {
    handlers::ui::colors::accent_color_picked(state, m.color);
    return ArmResult::ending();
}

ArmResult arm_ChangeGlobalGradientAccentColor(AppState& state, Message::ChangeGlobalGradientAccentColor&& m) {
    handlers::ui::colors::change_global_gradient_accent_color(state, m.color);
    return ArmResult::ending();
}

ArmResult arm_ChooseGlobalGradientAccentColor(AppState& state, Message::ChooseGlobalGradientAccentColor&&) {
    return ArmResult::returns(handlers::ui::colors::choose_gradient_accent_color(state));
}

ArmResult arm_GradientAccentColorPicked(AppState& state, Message::GradientAccentColorPicked&& m) {
    handlers::ui::colors::gradient_accent_color_picked(state, m.color);
    return ArmResult::ending();
}

ArmResult arm_SetOverlayGradientAccent(AppState& state, Message::SetOverlayGradientAccent&& m) {
    handlers::ui::colors::set_overlay_gradient_accent(state, m.kind, m.color);
    return ArmResult::ending();
}

ArmResult arm_ResetOverlayGradientAccent(AppState& state, Message::ResetOverlayGradientAccent&& m) {
    handlers::ui::colors::reset_overlay_gradient_accent(state, m.kind);
    return ArmResult::ending();
}

ArmResult arm_ResetAllGradientAccentOverrides(AppState& state, Message::ResetAllGradientAccentOverrides&&) {
    handlers::ui::colors::reset_all_gradient_accent_overrides(state);
    return ArmResult::ending();
}

ArmResult arm_ChooseOverlayGradientAccent(AppState& state, Message::ChooseOverlayGradientAccent&& m) {
    return ArmResult::returns(handlers::ui::colors::choose_overlay_accent_color(state, m.kind));
}

ArmResult arm_OverlayGradientAccentPicked(AppState& state, Message::OverlayGradientAccentPicked&& m) {
    handlers::ui::colors::overlay_gradient_accent_picked(state, m.color, m.kind);
    return ArmResult::ending();
}

ArmResult arm_SetOverlayCyberpunkPalette(AppState& state, Message::SetOverlayCyberpunkPalette&& m) {
    handlers::ui::colors::set_overlay_cyberpunk_palette(state, std::move(m.palette), m.kind);
    return ArmResult::ending();
}

ArmResult arm_ResetOverlayCyberpunkPalette(AppState& state, Message::ResetOverlayCyberpunkPalette&& m) {
    handlers::ui::colors::reset_overlay_cyberpunk_palette(state, m.kind);
    return ArmResult::ending();
}

ArmResult arm_ChangeVisibility(AppState& state, Message::ChangeVisibility&& m) {
    handlers::ui::styles::change_visibility(state, m.mode, m.kind);
    return ArmResult::ending();
}

ArmResult arm_SetVisibilityStart(AppState& state, Message::SetVisibilityStart&& m) {
    handlers::ui::styles::set_visibility_start(state, m.kind);
    return ArmResult::ending();
}

ArmResult arm_SetVisibilityEnd(AppState& state, Message::SetVisibilityEnd&& m) {
    handlers::ui::styles::set_visibility_end(state, m.kind);
    return ArmResult::ending();
}

ArmResult arm_SetFadeIn(AppState& state, Message::SetFadeIn&& m) {
    handlers::ui::styles::set_fade_in(state, m.seconds, m.kind);
    return ArmResult::ending();
}

ArmResult arm_SetFadeOut(AppState& state, Message::SetFadeOut&& m) {
    handlers::ui::styles::set_fade_out(state, m.seconds, m.kind);
    return ArmResult::ending();
}

}  // namespace corvanta::app::dispatch
