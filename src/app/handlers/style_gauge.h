#pragma once
// The angular side gauge steps the editor adds to the document's edits (app/edits/style_gauge.h):
// a per-kind style change that closes the gauge's inline editors, and the altitude at the playhead
// the preview shows.
#include <optional>
#include <string_view>

#include "app/edits/style_gauge.h"
#include "app/handlers/style_edit.h"

namespace corvanta::app::handlers::ui::styles {

using edits::AngularSideGaugeConfig;
using edits::gauge_config_for;
using edits::gauge_kind_default;
using edits::gauge_max_speed_mps;
using edits::imperial_units;
using edits::on_angular_side_gauge;

// The selected overlay's part of a per-kind "Change Style": true when the selection is of `kind`
// and so took (or ignored) the change; false leaves it to the layout-wide value. The editor's
// inline gauge editors open on it close when it leaves the gauge.
bool apply_element_style(AppState& state, OverlayType kind, MetricStyle style, MetricStyle global, std::string_view key);

// The altitude of the telemetry sample at the playhead, as the preview's canvas holds it.
[[nodiscard]] std::optional<double> playhead_altitude(const OverlayCanvas& canvas);

}  // namespace corvanta::app::handlers::ui::styles
