#pragma once
// Shared steps of the per-element style rows: the per-kind style change of a selected overlay,
// storing an angular side gauge configuration, and the gauge's speeds in metres per second.
#include <optional>
#include <string_view>

#include "app/handlers/style_edit.h"
#include "compositor/style_records/angular_side_gauge.h"

namespace corvanta::app::handlers::ui::styles {

using compositor::style::AngularSideGaugeConfig;

// The selected overlay's part of a per-kind "Change Style": true when the selection is of `kind`
// and so took (or ignored) the change; false leaves it to the layout-wide value.
bool apply_element_style(AppState& state, OverlayType kind, MetricStyle style, MetricStyle global, std::string_view key);

// The configuration a gauge of the kind has without one of its own.
[[nodiscard]] AngularSideGaugeConfig gauge_kind_default(OverlayType kind);
// The element's stored configuration, else its kind's default.
[[nodiscard]] AngularSideGaugeConfig gauge_config_for(const OverlayElement& element);
[[nodiscard]] bool on_angular_side_gauge(const OverlayElement& element);
// Stores `config` on a speed gauge or power element (nothing as the kind default); records
// `label` first when given. Nothing happens when the stored value would not change.
void apply_gauge_config(AppState& state, const ElementId& id, const AngularSideGaugeConfig& config,
                        std::optional<std::string_view> label);

// The gauge's top speed in m/s: the given one, else the default of the unit, units and sport.
[[nodiscard]] std::optional<double> gauge_max_speed_mps(std::optional<double> top_mps, SpeedUnit unit, bool imperial,
                                                        std::optional<SportType> sport, std::optional<double> altitude_m);
// A value shown in `unit` back in m/s; `sound` is the speed of sound Mach is measured against.
[[nodiscard]] double unit_to_mps(SpeedUnit unit, double value, bool imperial, double sound);
// The imperial flag the style rows convert with.
[[nodiscard]] bool imperial_units(const Document& document);
// The altitude of the telemetry sample at the playhead.
[[nodiscard]] std::optional<double> playhead_altitude(const AppState& state);

}  // namespace corvanta::app::handlers::ui::styles
