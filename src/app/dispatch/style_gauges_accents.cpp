// Arms of the style messages from the units to the accent colours: speed graph, rider board, stat card, angular side
// gauge, 3D digital speedometer, retro pixel look and accents.
#include "app/dispatch/arms.h"
#include "app/handlers/styles.h"

namespace corvanta::app::dispatch {

namespace {
void close_editor(InlineNumberEditor& editor) {
    editor.open = false;
    editor.text.clear();
}
}  // namespace

ArmResult arm_ChangeSpeedGraphColor(AppState& state, Message::ChangeSpeedGraphColor&& m) {
    handlers::ui::styles::change_speed_graph_color(state, std::move(m.color), m.id, m.target);
    return ArmResult::ending();
}

ArmResult arm_ChangeGaugeFillColor(AppState& state, Message::ChangeGaugeFillColor&& m) {
    handlers::ui::styles::change_gauge_fill_color(state, m.id, m.color, m.target);
    return ArmResult::ending();
}

ArmResult arm_ChangeThreeDDigitalColor(AppState& state, Message::ChangeThreeDDigitalColor&& m) {
    handlers::ui::styles::change_three_d_digital_color(state, m.id, m.target, m.color);
    return ArmResult::ending();
}

ArmResult arm_ChangeThreeDDigitalSplitsColor(AppState& state, Message::ChangeThreeDDigitalSplitsColor&& m) {
    handlers::ui::styles::change_three_d_digital_splits_color(state, m.id, m.target, m.color);
    return ArmResult::ending();
}

ArmResult arm_ToggleUnits(AppState& state, Message::ToggleUnits&&) {
    handlers::ui::styles::toggle_units(state);
    return ArmResult::ending();
}

ArmResult arm_ChangeSpeedUnit(AppState& state, Message::ChangeSpeedUnit&& m) {
    handlers::ui::styles::change_speed_unit(state, m.id, m.unit);
    return ArmResult::ending();
}

ArmResult arm_ChooseSpeedGraphColor(AppState& state, Message::ChooseSpeedGraphColor&& m) {
    return ArmResult::returns(handlers::ui::styles::choose_speed_graph_color(state, m.target, m.id));
}

ArmResult arm_ChangeSpeedGraphLineThickness(AppState& state, Message::ChangeSpeedGraphLineThickness&& m) {
    handlers::ui::styles::change_speed_graph_line_thickness(state, m.id, m.choice);
    return ArmResult::ending();
}

ArmResult arm_ChangeRiderBoardMetrics(AppState& state, Message::ChangeRiderBoardMetrics&& m) {
    handlers::ui::styles::change_rider_board_metrics(state, m.id, m.metric, m.add);
    return ArmResult::ending();
}

ArmResult arm_ChangeRiderBoardUnits(AppState& state, Message::ChangeRiderBoardUnits&& m) {
    handlers::ui::styles::change_rider_board_units(state, m.id, m.choice);
    return ArmResult::ending();
}

ArmResult arm_ChangeRiderBoardDecimals(AppState& state, Message::ChangeRiderBoardDecimals&& m) {
    handlers::ui::styles::change_rider_board_decimals(state, m.id, m.count);
    return ArmResult::ending();
}

ArmResult arm_ChangeStatCardMetrics(AppState& state, Message::ChangeStatCardMetrics&& m) {
    handlers::ui::styles::change_stat_card_metrics(state, m.id, m.metric, m.add);
    return ArmResult::ending();
}

ArmResult arm_ChangeStatCardUnits(AppState& state, Message::ChangeStatCardUnits&& m) {
    handlers::ui::styles::change_stat_card_units(state, m.id, m.choice);
    return ArmResult::ending();
}

ArmResult arm_ChangeDistanceUnits(AppState& state, Message::ChangeDistanceUnits&& m) {
    handlers::ui::styles::change_distance_units(state, m.id, m.choice);
    return ArmResult::ending();
}

ArmResult arm_ChangeStatCardDecimals(AppState& state, Message::ChangeStatCardDecimals&& m) {
    handlers::ui::styles::change_stat_card_decimals(state, m.id, m.count);
    return ArmResult::ending();
}

ArmResult arm_ChangeOverlayRider(AppState& state, Message::ChangeOverlayRider&& m) {
    handlers::ui::styles::change_overlay_rider(state, m.id, m.rider);
    return ArmResult::ending();
}

ArmResult arm_ChangeOverlaySpeedGaugeStyle(AppState& state, Message::ChangeOverlaySpeedGaugeStyle&& m) {
    handlers::ui::styles::change_overlay_speed_gauge_style(state, m.id, m.choice);
    return ArmResult::ending();
}

ArmResult arm_SelectAngularSideGauge(AppState& state, Message::SelectAngularSideGauge&& m) {
    handlers::ui::styles::select_angular_side_gauge(state, m.id);
    return ArmResult::ending();
}

ArmResult arm_ChangeGaugeSide(AppState& state, Message::ChangeGaugeSide&& m) {
    handlers::ui::styles::change_gauge_side(state, m.id, m.choice);
    return ArmResult::ending();
}

ArmResult arm_ChangeGaugeVariant(AppState& state, Message::ChangeGaugeVariant&& m) {
    handlers::ui::styles::change_gauge_variant(state, m.id, m.choice);
    return ArmResult::ending();
}

ArmResult arm_ChangeGaugeFill(AppState& state, Message::ChangeGaugeFill&& m) {
    handlers::ui::styles::change_gauge_fill(state, m.id, m.choice);
    return ArmResult::ending();
}

ArmResult arm_ChooseGaugeFillColor(AppState& state, Message::ChooseGaugeFillColor&& m) {
    return ArmResult::returns(handlers::ui::styles::choose_gauge_fill_color(state, m.target, m.id));
}

ArmResult arm_GaugeFillColorPicked(AppState& state, Message::GaugeFillColorPicked&& m) {
    if (m.color) handlers::ui::styles::change_gauge_fill_color(state, m.id, *m.color, m.target);  // none: cancelled
    return ArmResult::ending();
}

ArmResult arm_ChangeGaugeGradientDirection(AppState& state, Message::ChangeGaugeGradientDirection&& m) {
    handlers::ui::styles::change_gauge_gradient_direction(state, m.id, m.choice);
    return ArmResult::ending();
}

ArmResult arm_ChangeGaugeFillOpacity(AppState& state, Message::ChangeGaugeFillOpacity&& m) {
    return ArmResult::returns(handlers::ui::styles::change_gauge_fill_opacity(state, m.id, m.level));
}

ArmResult arm_GaugeFillOpacitySettled(AppState& state, Message::GaugeFillOpacitySettled&&) {
    handlers::ui::styles::end_gauge_fill_opacity_edit(state);
    return ArmResult::ending();
}

ArmResult arm_ResetGaugeFill(AppState& state, Message::ResetGaugeFill&& m) {
    handlers::ui::styles::reset_gauge_fill(state, m.id);
    return ArmResult::ending();
}

ArmResult arm_ToggleGaugeReactiveEffects(AppState& state, Message::ToggleGaugeReactiveEffects&& m) {
    handlers::ui::styles::toggle_gauge_reactive_effects(state, m.on, m.id);
    return ArmResult::ending();
}

ArmResult arm_ToggleGaugeSparks(AppState& state, Message::ToggleGaugeSparks&& m) {
    handlers::ui::styles::toggle_gauge_sparks(state, m.on, m.id);
    return ArmResult::ending();
}

ArmResult arm_ToggleGaugeBorderFlash(AppState& state, Message::ToggleGaugeBorderFlash&& m) {
    handlers::ui::styles::toggle_gauge_border_flash(state, m.on, m.id);
    return ArmResult::ending();
}

ArmResult arm_ChangeGaugeEffectIntensity(AppState& state, Message::ChangeGaugeEffectIntensity&& m) {
    return ArmResult::returns(handlers::ui::styles::change_gauge_effect_intensity(state, m.id, m.level));
}

ArmResult arm_GaugeEffectIntensitySettled(AppState& state, Message::GaugeEffectIntensitySettled&&) {
    handlers::ui::styles::end_gauge_effect_intensity_edit(state);
    return ArmResult::ending();
}

ArmResult arm_ToggleGaugeContinuousNeon(AppState& state, Message::ToggleGaugeContinuousNeon&& m) {
    handlers::ui::styles::toggle_gauge_continuous_neon(state, m.on, m.id);
    return ArmResult::ending();
}

ArmResult arm_EditGaugeNeonActivationSpeed(AppState& state, Message::EditGaugeNeonActivationSpeed&& m) {
    handlers::ui::styles::edit_gauge_neon_activation_speed(state, m.id);
    return ArmResult::ending();
}

ArmResult arm_GaugeNeonActivationSpeedInput(AppState& state, Message::GaugeNeonActivationSpeedInput&& m) {
    handlers::ui::styles::gauge_neon_activation_speed_input(state, std::move(m.text));
    return ArmResult::ending();
}

ArmResult arm_SetGaugeNeonActivationSpeed(AppState& state, Message::SetGaugeNeonActivationSpeed&&) {
    handlers::ui::styles::set_gauge_neon_activation_speed(state);
    return ArmResult::ending();
}

ArmResult arm_CancelGaugeNeonActivationSpeedEdit(AppState& state, Message::CancelGaugeNeonActivationSpeedEdit&&) {
    close_editor(state.neon_speed_editor);
    return ArmResult::ending();
}

ArmResult arm_ToggleGaugePowerSurge(AppState& state, Message::ToggleGaugePowerSurge&& m) {
    handlers::ui::styles::toggle_gauge_power_surge(state, m.on, m.id);
    return ArmResult::ending();
}

ArmResult arm_EditGaugePowerSurgeThreshold(AppState& state, Message::EditGaugePowerSurgeThreshold&& m) {
    handlers::ui::styles::edit_gauge_power_surge_threshold(state, m.id);
    return ArmResult::ending();
}

ArmResult arm_GaugePowerSurgeThresholdInput(AppState& state, Message::GaugePowerSurgeThresholdInput&& m) {
    handlers::ui::styles::gauge_power_surge_threshold_input(state, std::move(m.text));
    return ArmResult::ending();
}

ArmResult arm_SetGaugePowerSurgeThreshold(AppState& state, Message::SetGaugePowerSurgeThreshold&&) {
    handlers::ui::styles::set_gauge_power_surge_threshold(state);
    return ArmResult::ending();
}

ArmResult arm_CancelGaugePowerSurgeThresholdEdit(AppState& state, Message::CancelGaugePowerSurgeThresholdEdit&&) {
    close_editor(state.power_surge_editor);
    return ArmResult::ending();
}

ArmResult arm_ChangeThreeDDigitalShadow(AppState& state, Message::ChangeThreeDDigitalShadow&& m) {
    handlers::ui::styles::change_three_d_digital_shadow(state, m.id, m.choice);
    return ArmResult::ending();
}

ArmResult arm_ChangeThreeDDigitalReflection(AppState& state, Message::ChangeThreeDDigitalReflection&& m) {
    handlers::ui::styles::change_three_d_digital_reflection(state, m.id, m.choice);
    return ArmResult::ending();
}

ArmResult arm_ChooseThreeDDigitalColor(AppState& state, Message::ChooseThreeDDigitalColor&& m) {
    return ArmResult::returns(handlers::ui::styles::choose_three_d_digital_color(state, m.target, m.id));
}

ArmResult arm_ThreeDDigitalColorPicked(AppState& state, Message::ThreeDDigitalColorPicked&& m) {
    if (m.color) handlers::ui::styles::change_three_d_digital_color(state, m.id, m.target, m.color);
    return ArmResult::ending();
}

ArmResult arm_ToggleThreeDDigitalEnergyFlame(AppState& state, Message::ToggleThreeDDigitalEnergyFlame&& m) {
    handlers::ui::styles::toggle_three_d_digital_energy_flame(state, m.on, m.id);
    return ArmResult::ending();
}

ArmResult arm_ChangeThreeDDigitalFlamePeak(AppState& state, Message::ChangeThreeDDigitalFlamePeak&& m) {
    handlers::ui::styles::change_three_d_digital_flame_peak(state, m.value, m.id);
    return ArmResult::ending();
}

ArmResult arm_ChangeThreeDDigitalFlameColor(AppState& state, Message::ChangeThreeDDigitalFlameColor&& m) {
    handlers::ui::styles::change_three_d_digital_flame_color(state, std::move(m.color), m.id);
    return ArmResult::ending();
}

ArmResult arm_ChooseThreeDDigitalFlameColor(AppState& state, Message::ChooseThreeDDigitalFlameColor&& m) {
    return ArmResult::returns(handlers::ui::styles::choose_three_d_digital_flame_color(state, m.id));
}

ArmResult arm_ToggleThreeDDigitalWindStreaks(AppState& state, Message::ToggleThreeDDigitalWindStreaks&& m) {
    handlers::ui::styles::toggle_three_d_digital_wind_streaks(state, m.on, m.id);
    return ArmResult::ending();
}

ArmResult arm_ChangeThreeDDigitalWindPeak(AppState& state, Message::ChangeThreeDDigitalWindPeak&& m) {
    handlers::ui::styles::change_three_d_digital_wind_peak(state, m.value, m.id);
    return ArmResult::ending();
}

ArmResult arm_ChangeThreeDDigitalWindColor(AppState& state, Message::ChangeThreeDDigitalWindColor&& m) {
    handlers::ui::styles::change_three_d_digital_wind_color(state, std::move(m.color), m.id);
    return ArmResult::ending();
}

ArmResult arm_ChooseThreeDDigitalWindColor(AppState& state, Message::ChooseThreeDDigitalWindColor&& m) {
    return ArmResult::returns(handlers::ui::styles::choose_three_d_digital_wind_color(state, m.id));
}

ArmResult arm_ToggleRetroPixelShootingStars(AppState& state, Message::ToggleRetroPixelShootingStars&& m) {
    handlers::ui::styles::toggle_retro_pixel_shooting_stars(state, m.on, m.id);
    return ArmResult::ending();
}

ArmResult arm_ChangeRetroPixelStarsMinimum(AppState& state, Message::ChangeRetroPixelStarsMinimum&& m) {
    handlers::ui::styles::change_retro_pixel_stars_minimum(state, m.value, m.id);
    return ArmResult::ending();
}

ArmResult arm_ChangeRetroPixelStarsPeak(AppState& state, Message::ChangeRetroPixelStarsPeak&& m) {
    handlers::ui::styles::change_retro_pixel_stars_peak(state, m.value, m.id);
    return ArmResult::ending();
}

ArmResult arm_ChangeRetroPixelStarsColor(AppState& state, Message::ChangeRetroPixelStarsColor&& m) {
    handlers::ui::styles::change_retro_pixel_stars_color(state, std::move(m.color), m.id);
    return ArmResult::ending();
}

ArmResult arm_ChooseRetroPixelStarsColor(AppState& state, Message::ChooseRetroPixelStarsColor&& m) {
    return ArmResult::returns(handlers::ui::styles::choose_retro_pixel_stars_color(state, m.id));
}

ArmResult arm_ChangeRetroPixelAnimations(AppState& state, Message::ChangeRetroPixelAnimations&& m) {
    handlers::ui::styles::change_retro_pixel_animations(state, m.id, m.choice);
    return ArmResult::ending();
}

ArmResult arm_ToggleRetroPixelFire(AppState& state, Message::ToggleRetroPixelFire&& m) {
    handlers::ui::styles::toggle_retro_pixel_fire(state, m.on, m.id);
    return ArmResult::ending();
}

ArmResult arm_ChangeRetroPixelFireMinimum(AppState& state, Message::ChangeRetroPixelFireMinimum&& m) {
    handlers::ui::styles::change_retro_pixel_fire_minimum(state, m.value, m.id);
    return ArmResult::ending();
}

ArmResult arm_ChangeRetroPixelFirePeak(AppState& state, Message::ChangeRetroPixelFirePeak&& m) {
    handlers::ui::styles::change_retro_pixel_fire_peak(state, m.value, m.id);
    return ArmResult::ending();
}

ArmResult arm_ChangeRetroPixelFireColor(AppState& state, Message::ChangeRetroPixelFireColor&& m) {
    handlers::ui::styles::change_retro_pixel_fire_color(state, std::move(m.color), m.id);
    return ArmResult::ending();
}

ArmResult arm_ChooseRetroPixelFireColor(AppState& state, Message::ChooseRetroPixelFireColor&& m) {
    return ArmResult::returns(handlers::ui::styles::choose_retro_pixel_fire_color(state, m.id));
}

ArmResult arm_ChangeRetroPixelFont(AppState& state, Message::ChangeRetroPixelFont&& m) {
    handlers::ui::styles::change_retro_pixel_font(state, m.id, m.choice);
    return ArmResult::ending();
}

ArmResult arm_ChangeRetroPixelInnerFill(AppState& state, Message::ChangeRetroPixelInnerFill&& m) {
    handlers::ui::styles::change_retro_pixel_inner_fill(state, std::move(m.color), m.id);
    return ArmResult::ending();
}

ArmResult arm_ToggleSegmentPanelAnimations(AppState& state, Message::ToggleSegmentPanelAnimations&& m) {
    handlers::ui::styles::toggle_segment_panel_animations(state, m.on, m.id);
    return ArmResult::ending();
}

ArmResult arm_ChooseRetroPixelInnerFillColor(AppState& state, Message::ChooseRetroPixelInnerFillColor&& m) {
    return ArmResult::returns(handlers::ui::styles::choose_retro_pixel_inner_fill_color(state, m.id));
}

ArmResult arm_ChooseThreeDDigitalSplitsColor(AppState& state, Message::ChooseThreeDDigitalSplitsColor&& m) {
    return ArmResult::returns(handlers::ui::styles::choose_three_d_digital_splits_color(state, m.target, m.id));
}

ArmResult arm_ThreeDDigitalSplitsColorPicked(AppState& state, Message::ThreeDDigitalSplitsColorPicked&& m) {
    if (m.color) handlers::ui::styles::change_three_d_digital_splits_color(state, m.id, m.target, m.color);
    return ArmResult::ending();
}

ArmResult arm_ChangeThreeDDigitalSplitsPanel(AppState& state, Message::ChangeThreeDDigitalSplitsPanel&& m) {
    handlers::ui::styles::change_three_d_digital_splits_panel(state, m.id, m.choice);
    return ArmResult::ending();
}

ArmResult arm_ChangeAccentColor(AppState& state, Message::ChangeAccentColor&& m) {
    handlers::ui::styles::change_accent_color(state, m.id, m.color);
    return ArmResult::ending();
}

ArmResult arm_ChangeGradientAccent(AppState& state, Message::ChangeGradientAccent&& m) {
    handlers::ui::styles::change_gradient_accent(state, m.id, m.color);
    return ArmResult::ending();
}

}  // namespace corvanta::app::dispatch
