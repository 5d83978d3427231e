// Arms of the style messages from the units to the accent colours: speed graph, rider board, stat card, angular side
// gauge, 3D digital speedometer, retro pixel look and accents.
#include "app/dispatch/style_arms.h"
#include "app/handlers/styles.h"
#include "app/message/style_message.h"

namespace corvanta::app::dispatch {

namespace {
void close_editor(InlineNumberEditor& editor) {
    editor.open = false;
    editor.text.clear();
}
}  // namespace

ArmResult arm_ChangeSpeedGraphColor(AppState& state, StyleMessage::ChangeSpeedGraphColor&& m) {
    handlers::ui::styles::change_speed_graph_color(state, std::move(m.color), m.id, m.target);
    return ArmResult::ending();
}

ArmResult arm_ChangeGaugeFillColor(AppState& state, StyleMessage::ChangeGaugeFillColor&& m) {
    handlers::ui::styles::change_gauge_fill_color(state, m.id, m.color, m.target);
    return ArmResult::ending();
}

ArmResult arm_ChangeThreeDDigitalColor(AppState& state, StyleMessage::ChangeThreeDDigitalColor&& m) {
    handlers::ui::styles::change_three_d_digital_color(state, m.id, m.target, m.color);
    return ArmResult::ending();
}

ArmResult arm_ChangeThreeDDigitalSplitsColor(AppState& state, StyleMessage::ChangeThreeDDigitalSplitsColor&& m) {
    handlers::ui::styles::change_three_d_digital_splits_color(state, m.id, m.target, m.color);
    return ArmResult::ending();
}

ArmResult arm_ChangeSpeedUnit(AppState& state, StyleMessage::ChangeSpeedUnit&& m) {
    handlers::ui::styles::change_speed_unit(state, m.id, m.unit);
    return ArmResult::ending();
}

ArmResult arm_ChooseSpeedGraphColor(AppState& state, StyleMessage::ChooseSpeedGraphColor&& m) {
    return ArmResult::returns(handlers::ui::styles::choose_speed_graph_color(state, m.target, m.id));
}

ArmResult arm_ChangeRiderBoardMetrics(AppState& state, StyleMessage::ChangeRiderBoardMetrics&& m) {
    handlers::ui::styles::change_rider_board_metrics(state, m.id, m.metric, m.add);
    return ArmResult::ending();
}

ArmResult arm_ChangeStatCardMetrics(AppState& state, StyleMessage::ChangeStatCardMetrics&& m) {
    handlers::ui::styles::change_stat_card_metrics(state, m.id, m.metric, m.add);
    return ArmResult::ending();
}

ArmResult arm_ChangeOverlayRider(AppState& state, StyleMessage::ChangeOverlayRider&& m) {
    handlers::ui::styles::change_overlay_rider(state, m.id, m.rider);
    return ArmResult::ending();
}

ArmResult arm_ChangeOverlaySpeedGaugeStyle(AppState& state, StyleMessage::ChangeOverlaySpeedGaugeStyle&& m) {
    handlers::ui::styles::change_overlay_speed_gauge_style(state, m.id, m.choice);
    return ArmResult::ending();
}

ArmResult arm_SelectAngularSideGauge(AppState& state, StyleMessage::SelectAngularSideGauge&& m) {
    handlers::ui::styles::select_angular_side_gauge(state, m.id);
    return ArmResult::ending();
}

ArmResult arm_ChangeGaugeSide(AppState& state, StyleMessage::ChangeGaugeSide&& m) {
    handlers::ui::styles::change_gauge_side(state, m.id, m.choice);
    return ArmResult::ending();
}

ArmResult arm_ChangeGaugeVariant(AppState& state, StyleMessage::ChangeGaugeVariant&& m) {
    handlers::ui::styles::change_gauge_variant(state, m.id, m.choice);
    return ArmResult::ending();
}

ArmResult arm_ChangeGaugeFill(AppState& state, StyleMessage::ChangeGaugeFill&& m) {
    handlers::ui::styles::change_gauge_fill(state, m.id, m.choice);
    return ArmResult::ending();
}

ArmResult arm_ChooseGaugeFillColor(AppState& state, StyleMessage::ChooseGaugeFillColor&& m) {
    return ArmResult::returns(handlers::ui::styles::choose_gauge_fill_color(state, m.target, m.id));
}

ArmResult arm_GaugeFillColorPicked(AppState& state, StyleMessage::GaugeFillColorPicked&& m) {
    if (m.color) handlers::ui::styles::change_gauge_fill_color(state, m.id, *m.color, m.target);  // none: cancelled
    return ArmResult::ending();
}

ArmResult arm_ChangeGaugeGradientDirection(AppState& state, StyleMessage::ChangeGaugeGradientDirection&& m) {
    handlers::ui::styles::change_gauge_gradient_direction(state, m.id, m.choice);
    return ArmResult::ending();
}

ArmResult arm_ChangeGaugeFillOpacity(AppState& state, StyleMessage::ChangeGaugeFillOpacity&& m) {
    return ArmResult::returns(handlers::ui::styles::change_gauge_fill_opacity(state, m.id, m.level));
}

ArmResult arm_GaugeFillOpacitySettled(AppState& state, StyleMessage::GaugeFillOpacitySettled&&) {
    handlers::ui::styles::end_gauge_fill_opacity_edit(state);
    return ArmResult::ending();
}

ArmResult arm_ResetGaugeFill(AppState& state, StyleMessage::ResetGaugeFill&& m) {
    handlers::ui::styles::reset_gauge_fill(state, m.id);
    return ArmResult::ending();
}

ArmResult arm_ChangeGaugeEffectIntensity(AppState& state, StyleMessage::ChangeGaugeEffectIntensity&& m) {
    return ArmResult::returns(handlers::ui::styles::change_gauge_effect_intensity(state, m.id, m.level));
}

ArmResult arm_GaugeEffectIntensitySettled(AppState& state, StyleMessage::GaugeEffectIntensitySettled&&) {
    handlers::ui::styles::end_gauge_effect_intensity_edit(state);
    return ArmResult::ending();
}

ArmResult arm_ToggleGaugeContinuousNeon(AppState& state, StyleMessage::ToggleGaugeContinuousNeon&& m) {
    handlers::ui::styles::toggle_gauge_continuous_neon(state, m.on, m.id);
    return ArmResult::ending();
}

ArmResult arm_EditGaugeNeonActivationSpeed(AppState& state, StyleMessage::EditGaugeNeonActivationSpeed&& m) {
    handlers::ui::styles::edit_gauge_neon_activation_speed(state, m.id);
    return ArmResult::ending();
}

ArmResult arm_SetGaugeNeonActivationSpeed(AppState& state, StyleMessage::SetGaugeNeonActivationSpeed&&) {
    handlers::ui::styles::set_gauge_neon_activation_speed(state);
    return ArmResult::ending();
}

ArmResult arm_CancelGaugeNeonActivationSpeedEdit(AppState& state, StyleMessage::CancelGaugeNeonActivationSpeedEdit&&) {
    close_editor(state.editor.neon_speed_editor);
    return ArmResult::ending();
}

ArmResult arm_ToggleGaugePowerSurge(AppState& state, StyleMessage::ToggleGaugePowerSurge&& m) {
    handlers::ui::styles::toggle_gauge_power_surge(state, m.on, m.id);
    return ArmResult::ending();
}

ArmResult arm_EditGaugePowerSurgeThreshold(AppState& state, StyleMessage::EditGaugePowerSurgeThreshold&& m) {
    handlers::ui::styles::edit_gauge_power_surge_threshold(state, m.id);
    return ArmResult::ending();
}

ArmResult arm_SetGaugePowerSurgeThreshold(AppState& state, StyleMessage::SetGaugePowerSurgeThreshold&&) {
    handlers::ui::styles::set_gauge_power_surge_threshold(state);
    return ArmResult::ending();
}

ArmResult arm_CancelGaugePowerSurgeThresholdEdit(AppState& state, StyleMessage::CancelGaugePowerSurgeThresholdEdit&&) {
    close_editor(state.editor.power_surge_editor);
    return ArmResult::ending();
}

ArmResult arm_ChooseThreeDDigitalColor(AppState& state, StyleMessage::ChooseThreeDDigitalColor&& m) {
    return ArmResult::returns(handlers::ui::styles::choose_three_d_digital_color(state, m.target, m.id));
}

ArmResult arm_ThreeDDigitalColorPicked(AppState& state, StyleMessage::ThreeDDigitalColorPicked&& m) {
    if (m.color) handlers::ui::styles::change_three_d_digital_color(state, m.id, m.target, m.color);
    return ArmResult::ending();
}

ArmResult arm_ChooseThreeDDigitalSplitsColor(AppState& state, StyleMessage::ChooseThreeDDigitalSplitsColor&& m) {
    return ArmResult::returns(handlers::ui::styles::choose_three_d_digital_splits_color(state, m.target, m.id));
}

ArmResult arm_ThreeDDigitalSplitsColorPicked(AppState& state, StyleMessage::ThreeDDigitalSplitsColorPicked&& m) {
    if (m.color) handlers::ui::styles::change_three_d_digital_splits_color(state, m.id, m.target, m.color);
    return ArmResult::ending();
}

ArmResult arm_ChangeThreeDDigitalSplitsPanel(AppState& state, StyleMessage::ChangeThreeDDigitalSplitsPanel&& m) {
    handlers::ui::styles::change_three_d_digital_splits_panel(state, m.id, m.choice);
    return ArmResult::ending();
}

ArmResult arm_ChangeAccentColor(AppState& state, StyleMessage::ChangeAccentColor&& m) {
    handlers::ui::styles::change_accent_color(state, m.id, m.color);
    return ArmResult::ending();
}

ArmResult arm_ChangeGradientAccent(AppState& state, StyleMessage::ChangeGradientAccent&& m) {
    handlers::ui::styles::change_gradient_accent(state, m.id, m.color);
    return ArmResult::ending();
}

}  // namespace corvanta::app::dispatch
