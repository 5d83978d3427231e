// Arms of the metric options, the minimal-text theme, accent and palette colours and the timed visibility of overlays.
#include "app/dispatch/style_arms.h"
#include "app/handlers/colors.h"
#include "app/handlers/styles.h"
#include "app/message/style_message.h"

namespace corvanta::app::dispatch {

ArmResult arm_EditRaceDistance(AppState& state, StyleMessage::EditRaceDistance&&) {
    handlers::ui::styles::edit_race_distance(state);
    return ArmResult::ending();
}

ArmResult arm_CommitRaceDistanceInput(AppState& state, StyleMessage::CommitRaceDistanceInput&&) {
    if (!state.editor.race_distance_input.editing) return ArmResult::ending();  // a stray commit must not clear the value
    handlers::ui::styles::commit_race_distance_input(state);
    return ArmResult::ending();
}

ArmResult arm_CancelRaceDistanceInput(AppState& state, StyleMessage::CancelRaceDistanceInput&&) {
    handlers::ui::styles::cancel_race_distance_input(state);
    return ArmResult::ending();
}

ArmResult arm_ClearRaceDistance(AppState& state, StyleMessage::ClearRaceDistance&&) {
    handlers::ui::styles::set_race_distance(state, std::nullopt);
    return ArmResult::ending();
}

ArmResult arm_ToggleDistanceMode(AppState& state, StyleMessage::ToggleDistanceMode&&) {
    handlers::ui::styles::set_distance_mode(state, !state.document.overlay.styles.distance_show_remaining);
    return ArmResult::ending();
}

ArmResult arm_SetDistanceMode(AppState& state, StyleMessage::SetDistanceMode&& m) {
    handlers::ui::styles::set_distance_mode(state, m.on);
    return ArmResult::ending();
}

ArmResult arm_ToggleDurationMode(AppState& state, StyleMessage::ToggleDurationMode&&) {
    handlers::ui::styles::set_duration_mode(state, !state.document.overlay.styles.duration_show_remaining);
    return ArmResult::ending();
}

ArmResult arm_SetDurationMode(AppState& state, StyleMessage::SetDurationMode&& m) {
    handlers::ui::styles::set_duration_mode(state, m.on);
    return ArmResult::ending();
}

ArmResult arm_SetAvgPowerScope(AppState& state, StyleMessage::SetAvgPowerScope&& m) {
    handlers::ui::styles::set_avg_power_scope(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_SetAvgSpeedScope(AppState& state, StyleMessage::SetAvgSpeedScope&& m) {
    handlers::ui::styles::set_avg_speed_scope(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_SetSectionWindow(AppState& state, StyleMessage::SetSectionWindow&& m) {
    handlers::ui::styles::set_section_window(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_SetNPScope(AppState& state, StyleMessage::SetNPScope&& m) {
    handlers::ui::styles::set_np_scope(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_SetTSSScope(AppState& state, StyleMessage::SetTSSScope&& m) {
    handlers::ui::styles::set_tss_scope(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_SetKilojoulesScope(AppState& state, StyleMessage::SetKilojoulesScope&& m) {
    handlers::ui::styles::set_kilojoules_scope(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_SetVIScope(AppState& state, StyleMessage::SetVIScope&& m) {
    handlers::ui::styles::set_vi_scope(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_ToggleSpeedDecimal(AppState& state, StyleMessage::ToggleSpeedDecimal&&) {
    handlers::ui::styles::toggle_speed_decimal(state);
    return ArmResult::ending();
}

ArmResult arm_ToggleSpeedDualUnits(AppState& state, StyleMessage::ToggleSpeedDualUnits&&) {
    handlers::ui::styles::toggle_speed_dual_units(state);
    return ArmResult::ending();
}

ArmResult arm_ToggleBoldLabels(AppState& state, StyleMessage::ToggleBoldLabels&& m) {
    handlers::ui::styles::toggle_bold_labels(state, m.kind);
    return ArmResult::ending();
}

ArmResult arm_ToggleIconLabels(AppState& state, StyleMessage::ToggleIconLabels&& m) {
    handlers::ui::styles::toggle_icon_labels(state, m.kind);
    return ArmResult::ending();
}

ArmResult arm_ToggleAvgSpeedBar(AppState& state, StyleMessage::ToggleAvgSpeedBar&&) {
    handlers::ui::styles::toggle_avg_speed_bar(state);
    return ArmResult::ending();
}

ArmResult arm_ToggleThemeBackground(AppState& state, StyleMessage::ToggleThemeBackground&& m) {
    handlers::ui::styles::toggle_theme_background(state, m.kind);
    return ArmResult::ending();
}

ArmResult arm_ChangeResultHoldDuration(AppState& state, StyleMessage::ChangeResultHoldDuration&& m) {
    handlers::ui::styles::change_result_hold_duration(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_SetThemeFont(AppState& state, StyleMessage::SetThemeFont&& m) {
    handlers::ui::styles::set_theme_font(state, std::move(m.text));
    return ArmResult::ending();
}

ArmResult arm_SetFontWeight(AppState& state, StyleMessage::SetFontWeight&& m) {
    handlers::ui::styles::set_font_weight(state, m.weight);
    return ArmResult::ending();
}

ArmResult arm_ResetThemeFont(AppState& state, StyleMessage::ResetThemeFont&&) {
    handlers::ui::styles::reset_theme_font(state);
    return ArmResult::ending();
}

ArmResult arm_ChangeMinimalPreset(AppState& state, StyleMessage::ChangeMinimalPreset&& m) {
    handlers::ui::styles::change_minimal_preset(state, std::move(m.text));
    return ArmResult::ending();
}

ArmResult arm_ChangeMinimalFont(AppState& state, StyleMessage::ChangeMinimalFont&& m) {
    handlers::ui::styles::change_minimal_font(state, std::move(m.family), m.part);
    return ArmResult::ending();
}

ArmResult arm_ChangeMinimalFontWeight(AppState& state, StyleMessage::ChangeMinimalFontWeight&& m) {
    handlers::ui::styles::change_minimal_font_weight(state, m.weight, m.part);
    return ArmResult::ending();
}

ArmResult arm_ResetMinimalFont(AppState& state, StyleMessage::ResetMinimalFont&& m) {
    handlers::ui::styles::reset_minimal_font(state, m.part);
    return ArmResult::ending();
}

ArmResult arm_ToggleMinimalGlobalLabel(AppState& state, StyleMessage::ToggleMinimalGlobalLabel&&) {
    handlers::ui::styles::toggle_minimal_global_label(state);
    return ArmResult::ending();
}

ArmResult arm_ChangeMinimalGlobalTextColor(AppState& state, StyleMessage::ChangeMinimalGlobalTextColor&& m) {
    handlers::ui::styles::change_minimal_global_text_color(state, m.color, m.part);
    return ArmResult::ending();
}

ArmResult arm_ToggleMinimalGlobalBold(AppState& state, StyleMessage::ToggleMinimalGlobalBold&& m) {
    handlers::ui::styles::toggle_minimal_global_bold(state, m.part);
    return ArmResult::ending();
}

ArmResult arm_ToggleMinimalGlobalItalic(AppState& state, StyleMessage::ToggleMinimalGlobalItalic&& m) {
    handlers::ui::styles::toggle_minimal_global_italic(state, m.part);
    return ArmResult::ending();
}

ArmResult arm_ChooseMinimalGlobalTextColor(AppState& state, StyleMessage::ChooseMinimalGlobalTextColor&& m) {
    return ArmResult::returns(handlers::ui::styles::choose_minimal_global_text_color(state, m.part));
}

ArmResult arm_MinimalGlobalTextColorPicked(AppState& state, StyleMessage::MinimalGlobalTextColorPicked&& m) {
    if (m.color) handlers::ui::styles::change_minimal_global_text_color(state, m.color, m.part);  // none: cancelled
    return ArmResult::ending();
}

ArmResult arm_ChangeMinimalGlobalUnitFont(AppState& state, StyleMessage::ChangeMinimalGlobalUnitFont&& m) {
    handlers::ui::styles::change_minimal_global_unit_font(state, m.role);
    return ArmResult::ending();
}

ArmResult arm_ToggleMinimalGlobalOutline(AppState& state, StyleMessage::ToggleMinimalGlobalOutline&&) {
    handlers::ui::styles::toggle_minimal_global_outline(state);
    return ArmResult::ending();
}

ArmResult arm_ChooseMinimalGlobalOutlineColor(AppState& state, StyleMessage::ChooseMinimalGlobalOutlineColor&&) {
    return ArmResult::returns(handlers::ui::styles::choose_minimal_global_outline_color(state));
}

ArmResult arm_MinimalGlobalOutlineColorPicked(AppState& state, StyleMessage::MinimalGlobalOutlineColorPicked&& m) {
    if (m.color) handlers::ui::styles::change_minimal_global_outline_color(state, m.color);
    return ArmResult::ending();
}

ArmResult arm_ChangeMinimalGlobalOutlineColor(AppState& state, StyleMessage::ChangeMinimalGlobalOutlineColor&& m) {
    handlers::ui::styles::change_minimal_global_outline_color(state, m.color);
    return ArmResult::ending();
}

ArmResult arm_ChangeMinimalGlobalOutlineWidth(AppState& state, StyleMessage::ChangeMinimalGlobalOutlineWidth&& m) {
    handlers::ui::styles::change_minimal_global_outline_width(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_ResetMinimalGlobalOverrides(AppState& state, StyleMessage::ResetMinimalGlobalOverrides&&) {
    handlers::ui::styles::reset_minimal_global_overrides(state);
    return ArmResult::ending();
}

ArmResult arm_ChangeMinimalOverlayFont(AppState& state, StyleMessage::ChangeMinimalOverlayFont&& m) {
    handlers::ui::styles::change_minimal_overlay_font(state, std::move(m.family), m.part, m.kind);
    return ArmResult::ending();
}

ArmResult arm_ChangeMinimalOverlayFontWeight(AppState& state, StyleMessage::ChangeMinimalOverlayFontWeight&& m) {
    handlers::ui::styles::change_minimal_overlay_font_weight(state, m.weight, m.kind, m.part);
    return ArmResult::ending();
}

ArmResult arm_ResetMinimalOverlayFont(AppState& state, StyleMessage::ResetMinimalOverlayFont&& m) {
    handlers::ui::styles::reset_minimal_overlay_font(state, m.part, m.kind);
    return ArmResult::ending();
}

ArmResult arm_ToggleMinimalLabel(AppState& state, StyleMessage::ToggleMinimalLabel&& m) {
    handlers::ui::styles::toggle_minimal_label(state, m.kind);
    return ArmResult::ending();
}

ArmResult arm_ChangeMinimalTextColor(AppState& state, StyleMessage::ChangeMinimalTextColor&& m) {
    handlers::ui::styles::change_minimal_text_color(state, m.color, m.part, m.kind);
    return ArmResult::ending();
}

ArmResult arm_ToggleMinimalBold(AppState& state, StyleMessage::ToggleMinimalBold&& m) {
    handlers::ui::styles::toggle_minimal_bold(state, m.part, m.kind);
    return ArmResult::ending();
}

ArmResult arm_ToggleMinimalItalic(AppState& state, StyleMessage::ToggleMinimalItalic&& m) {
    handlers::ui::styles::toggle_minimal_italic(state, m.part, m.kind);
    return ArmResult::ending();
}

ArmResult arm_ChooseMinimalTextColor(AppState& state, StyleMessage::ChooseMinimalTextColor&& m) {
    return ArmResult::returns(handlers::ui::styles::choose_minimal_text_color(state, m.part, m.kind));
}

ArmResult arm_MinimalTextColorPicked(AppState& state, StyleMessage::MinimalTextColorPicked&& m) {
    if (m.color) handlers::ui::styles::change_minimal_text_color(state, m.color, m.part, m.kind);
    return ArmResult::ending();
}

ArmResult arm_ChangeMinimalUnitFont(AppState& state, StyleMessage::ChangeMinimalUnitFont&& m) {
    handlers::ui::styles::change_minimal_unit_font(state, m.role, m.kind);
    return ArmResult::ending();
}

ArmResult arm_ToggleMinimalOutline(AppState& state, StyleMessage::ToggleMinimalOutline&& m) {
    handlers::ui::styles::toggle_minimal_outline(state, m.kind);
    return ArmResult::ending();
}

ArmResult arm_ChooseMinimalOutlineColor(AppState& state, StyleMessage::ChooseMinimalOutlineColor&& m) {
    return ArmResult::returns(handlers::ui::styles::choose_minimal_outline_color(state, m.kind));
}

ArmResult arm_MinimalOutlineColorPicked(AppState& state, StyleMessage::MinimalOutlineColorPicked&& m) {
    if (m.color) handlers::ui::styles::change_minimal_outline_color(state, m.color, m.kind);
    return ArmResult::ending();
}

ArmResult arm_ChangeMinimalOutlineColor(AppState& state, StyleMessage::ChangeMinimalOutlineColor&& m) {
    handlers::ui::styles::change_minimal_outline_color(state, m.color, m.kind);
    return ArmResult::ending();
}

ArmResult arm_ChangeMinimalOutlineWidth(AppState& state, StyleMessage::ChangeMinimalOutlineWidth&& m) {
    handlers::ui::styles::change_minimal_outline_width(state, m.width, m.kind);
    return ArmResult::ending();
}

ArmResult arm_ResetMinimalOverlay(AppState& state, StyleMessage::ResetMinimalOverlay&& m) {
    handlers::ui::styles::reset_minimal_overlay(state, m.kind);
    return ArmResult::ending();
}

ArmResult arm_ChangeMinimalElevationGraphColor(AppState& state, StyleMessage::ChangeMinimalElevationGraphColor&& m) {
    handlers::ui::styles::change_minimal_elevation_graph_color(state, m.color);
    return ArmResult::ending();
}

ArmResult arm_ChooseMinimalElevationGraphColor(AppState& state, StyleMessage::ChooseMinimalElevationGraphColor&&) {
    return ArmResult::returns(handlers::ui::styles::choose_minimal_elevation_graph_color(state));
}

ArmResult arm_MinimalElevationGraphColorPicked(AppState& state, StyleMessage::MinimalElevationGraphColorPicked&& m) {
    if (m.color) handlers::ui::styles::change_minimal_elevation_graph_color(state, m.color);
    return ArmResult::ending();
}

ArmResult arm_ToggleMinimalElevationGraphOutline(AppState& state, StyleMessage::ToggleMinimalElevationGraphOutline&&) {
    handlers::ui::styles::toggle_minimal_elevation_graph_outline(state);
    return ArmResult::ending();
}

ArmResult arm_ChangeMinimalElevationGraphOutlineColor(AppState& state,
                                                      StyleMessage::ChangeMinimalElevationGraphOutlineColor&& m) {
    handlers::ui::styles::change_minimal_elevation_graph_outline_color(state, m.color);
    return ArmResult::ending();
}

ArmResult arm_ChooseMinimalElevationGraphOutlineColor(AppState& state, StyleMessage::ChooseMinimalElevationGraphOutlineColor&&) {
    return ArmResult::returns(handlers::ui::styles::choose_minimal_elevation_graph_outline_color(state));
}

ArmResult arm_MinimalElevationGraphOutlineColorPicked(AppState& state,
                                                      StyleMessage::MinimalElevationGraphOutlineColorPicked&& m) {
    if (m.color) handlers::ui::styles::change_minimal_elevation_graph_outline_color(state, m.color);
    return ArmResult::ending();
}

ArmResult arm_ChangeMinimalElevationGraphOutlineWidth(AppState& state,
                                                      StyleMessage::ChangeMinimalElevationGraphOutlineWidth&& m) {
    handlers::ui::styles::change_minimal_elevation_graph_outline_width(state, m.value);
    return ArmResult::ending();
}

ArmResult arm_ResetMinimalElevationGraph(AppState& state, StyleMessage::ResetMinimalElevationGraph&&) {
    handlers::ui::styles::reset_minimal_elevation_graph(state);
    return ArmResult::ending();
}

ArmResult arm_ChangeGlobalAccentColor(AppState& state, StyleMessage::ChangeGlobalAccentColor&& m) {
    handlers::ui::colors::change_global_accent_color(state, m.color);
    return ArmResult::ending();
}

ArmResult arm_ChooseGlobalAccentColor(AppState& state, StyleMessage::ChooseGlobalAccentColor&&) {
    return ArmResult::returns(handlers::ui::colors::choose_accent_color(state));
}

ArmResult arm_AccentColorPicked(AppState& state, StyleMessage::AccentColorPicked&& m) {
    handlers::ui::colors::accent_color_picked(state, m.color);
    return ArmResult::ending();
}

ArmResult arm_ChangeGlobalGradientAccentColor(AppState& state, StyleMessage::ChangeGlobalGradientAccentColor&& m) {
    handlers::ui::colors::change_global_gradient_accent_color(state, m.color);
    return ArmResult::ending();
}

ArmResult arm_ChooseGlobalGradientAccentColor(AppState& state, StyleMessage::ChooseGlobalGradientAccentColor&&) {
    return ArmResult::returns(handlers::ui::colors::choose_gradient_accent_color(state));
}

ArmResult arm_GradientAccentColorPicked(AppState& state, StyleMessage::GradientAccentColorPicked&& m) {
    handlers::ui::colors::gradient_accent_color_picked(state, m.color);
    return ArmResult::ending();
}

ArmResult arm_SetOverlayGradientAccent(AppState& state, StyleMessage::SetOverlayGradientAccent&& m) {
    handlers::ui::colors::set_overlay_gradient_accent(state, m.kind, m.color);
    return ArmResult::ending();
}

ArmResult arm_ResetOverlayGradientAccent(AppState& state, StyleMessage::ResetOverlayGradientAccent&& m) {
    handlers::ui::colors::reset_overlay_gradient_accent(state, m.kind);
    return ArmResult::ending();
}

ArmResult arm_ResetAllGradientAccentOverrides(AppState& state, StyleMessage::ResetAllGradientAccentOverrides&&) {
    handlers::ui::colors::reset_all_gradient_accent_overrides(state);
    return ArmResult::ending();
}

ArmResult arm_ChooseOverlayGradientAccent(AppState& state, StyleMessage::ChooseOverlayGradientAccent&& m) {
    return ArmResult::returns(handlers::ui::colors::choose_overlay_accent_color(state, m.kind));
}

ArmResult arm_OverlayGradientAccentPicked(AppState& state, StyleMessage::OverlayGradientAccentPicked&& m) {
    handlers::ui::colors::overlay_gradient_accent_picked(state, m.color, m.kind);
    return ArmResult::ending();
}

ArmResult arm_SetOverlayCyberpunkPalette(AppState& state, StyleMessage::SetOverlayCyberpunkPalette&& m) {
    handlers::ui::colors::set_overlay_cyberpunk_palette(state, std::move(m.palette), m.kind);
    return ArmResult::ending();
}

ArmResult arm_ResetOverlayCyberpunkPalette(AppState& state, StyleMessage::ResetOverlayCyberpunkPalette&& m) {
    handlers::ui::colors::reset_overlay_cyberpunk_palette(state, m.kind);
    return ArmResult::ending();
}

ArmResult arm_ChangeVisibility(AppState& state, StyleMessage::ChangeVisibility&& m) {
    handlers::ui::styles::change_visibility(state, m.mode, m.kind);
    return ArmResult::ending();
}

ArmResult arm_SetVisibilityStart(AppState& state, StyleMessage::SetVisibilityStart&& m) {
    handlers::ui::styles::set_visibility_start(state, m.kind);
    return ArmResult::ending();
}

ArmResult arm_SetVisibilityEnd(AppState& state, StyleMessage::SetVisibilityEnd&& m) {
    handlers::ui::styles::set_visibility_end(state, m.kind);
    return ArmResult::ending();
}

ArmResult arm_SetFadeIn(AppState& state, StyleMessage::SetFadeIn&& m) {
    handlers::ui::styles::set_fade_in(state, m.seconds, m.kind);
    return ArmResult::ending();
}

ArmResult arm_SetFadeOut(AppState& state, StyleMessage::SetFadeOut&& m) {
    handlers::ui::styles::set_fade_out(state, m.seconds, m.kind);
    return ArmResult::ending();
}

}  // namespace corvanta::app::dispatch
