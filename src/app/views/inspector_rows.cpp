#include "app/views/inspector_rows.h"

#include <cmath>
#include <utility>

#include "app/views/kit/buttons.h"
#include "app/views/kit/rows.h"
#include "app/views/look/button_style.h"
#include "core/numeric.h"

namespace corvanta::app::views::inspector {

namespace {

using K = compositor::layout::OverlayType;

struct FadeKeys {
    K kind;
    std::string_view in;
    std::string_view out;
};

constexpr FadeKeys kFadeKeys[] = {
    {K::SpeedGauge, "speed_gauge.fade_in", "speed_gauge.fade_out"},
    {K::AverageSpeed, "avg_speed.fade_in", "avg_speed.fade_out"},
    {K::SectionAvgSpeed, "avg_speed.fade_in", "avg_speed.fade_out"},
    {K::SectionAvgGrade, "grade.fade_in", "grade.fade_out"},
    {K::Gradient, "grade.fade_in", "grade.fade_out"},
    {K::HeartRate, "heart_rate.fade_in", "heart_rate.fade_out"},
    {K::HeartRateZone, "heart_rate_zone.fade_in", "heart_rate_zone.fade_out"},
    {K::Power, "power.fade_in", "power.fade_out"},
    {K::Cadence, "cadence.fade_in", "cadence.fade_out"},
    {K::Temperature, "temperature.fade_in", "temperature.fade_out"},
    {K::Elevation, "elevation.fade_in", "elevation.fade_out"},
    {K::ElevationGain, "elevation_gain_loss.fade_in", "elevation_gain_loss.fade_out"},
    {K::ElevationGainLoss, "elevation_gain_loss.fade_in", "elevation_gain_loss.fade_out"},
    {K::ElevationGraph, "elevation_graph.fade_in", "elevation_graph.fade_out"},
    {K::PowerGraph, "power_graph.fade_in", "power_graph.fade_out"},
    {K::HeartRateGraph, "heart_rate_graph.fade_in", "heart_rate_graph.fade_out"},
    {K::MiniMap, "route_map.fade_in", "route_map.fade_out"},
    {K::TileMap, "tile_map.fade_in", "tile_map.fade_out"},
    {K::Compass, "compass.fade_in", "compass.fade_out"},
    {K::PowerZones, "power_zone.fade_in", "power_zone.fade_out"},
    {K::NormalizedPower, "normalized_power.fade_in", "normalized_power.fade_out"},
    {K::AveragePower, "avg_power.fade_in", "avg_power.fade_out"},
    {K::VariabilityIndex, "variability_index.fade_in", "variability_index.fade_out"},
    {K::Pace, "pace.fade_in", "pace.fade_out"},
    {K::AveragePace, "avg_pace.fade_in", "avg_pace.fade_out"},
    {K::Splits, "splits.fade_in", "splits.fade_out"},
    {K::GradeAdjustedPace, "grade_adjusted_pace.fade_in", "grade_adjusted_pace.fade_out"},
    {K::FinishProjection, "finish_projection.fade_in", "finish_projection.fade_out"},
    {K::PaceVsTarget, "pace_vs_target.fade_in", "pace_vs_target.fade_out"},
    {K::Kilojoules, "kilojoules.fade_in", "kilojoules.fade_out"},
    {K::PowerToWeight, "power_to_weight.fade_in", "power_to_weight.fade_out"},
    {K::TrainingStress, "tss.fade_in", "tss.fade_out"},
    {K::WbalGauge, "wbal.fade_in", "wbal.fade_out"},
    {K::TimeInZones, "time_in_zones.fade_in", "time_in_zones.fade_out"},
    {K::Clock, "clock.fade_in", "clock.fade_out"},
    {K::DistanceLeft, "distance.fade_in", "distance.fade_out"},
    {K::RideDuration, "timer.fade_in", "timer.fade_out"},
    {K::SegmentBanner, "segment_banner.fade_in", "segment_banner.fade_out"},
    {K::SegmentProgress, "segment_progress.fade_in", "segment_progress.fade_out"},
    {K::SegmentResult, "segment_result.fade_in", "segment_result.fade_out"},
};

// The kit's text link in the inspector's text colour.
ui::Element link_button(std::string_view label, Message message) {
    return text_button(label, std::move(message), ui::ButtonStyleFn(button_style::edit_link), {0.95f, 0.95f, 0.96f, 1.0f});
}

Message parameter_message(std::string overlay_id, std::string parameter_id, KelvoParameterValue value) {
    return Message{Message::Kelvo{
        KelvoMessage{KelvoMessage::SetParameter{std::move(overlay_id), std::move(parameter_id), std::move(value)}}}};
}

}  // namespace

std::optional<std::string_view> fade_animation_key(compositor::layout::OverlayType kind, bool fade_in) {
    for (const auto& k : kFadeKeys)
        if (k.kind == kind) return fade_in ? k.in : k.out;
    return std::nullopt;
}

ui::Element value_row_with_reset(std::string_view label, std::string value, Message message, std::optional<Message> reset) {
    std::vector<ui::Element> items{value_button_row(label, std::move(value), std::move(message))};
    if (reset) items.push_back(link_button("Use Default", std::move(*reset)));
    auto row = ui::row(std::move(items));
    row.spacing(4);
    return row;
}

}  // namespace corvanta::app::views::inspector

namespace corvanta::app::views::inspector::kelvo {

std::function<Message(float)> on_number_changed(std::string overlay_id, std::string parameter_id) {
    return [o = std::move(overlay_id), p = std::move(parameter_id)](float v) {
        return parameter_message(o, p, KelvoParameterValue::number(static_cast<double>(v)));
    };
}

std::function<Message(float)> on_integer_changed(std::string overlay_id, std::string parameter_id) {
    return [o = std::move(overlay_id), p = std::move(parameter_id)](float v) {
        return parameter_message(o, p, KelvoParameterValue::integer(round_half_away_i64(v)));
    };
}

std::function<Message(const std::string&)> on_option_selected(std::string overlay_id, std::string parameter_id) {
    return [o = std::move(overlay_id), p = std::move(parameter_id)](const std::string& option) {
        return parameter_message(o, p, KelvoParameterValue::text(option));
    };
}

}  // namespace corvanta::app::views::inspector::kelvo

namespace corvanta::app::views {

ui::ContainerStyle selectable_tile_style(bool selected) {
    ui::ContainerStyle s;
    if (selected) s.background = ui::Color{0.14f, 0.14f, 0.16f, 1.0f};
    s.border.color = selected ? ui::Color{1.0f, 0.42f, 0.21f, 1.0f} : ui::Color{0, 0, 0, 0};
    s.border.width = 1.0f;
    s.border.radius = ui::Radius(6.0f);
    return s;
}

}  // namespace corvanta::app::views
