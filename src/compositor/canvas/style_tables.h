#pragma once
// Which canvas style field each overlay kind reads, and the tables that move the style families
// together (overlay themes, synchronised styles, segment theme types).
#include <array>
#include <optional>

#include "compositor/layout/overlay_type.h"
#include "compositor/style_records/overlay_styles.h"
#include "compositor/style_records/theme_type.h"

namespace corvanta::compositor::overlay {

using MetricField = style::MetricStyle style::OverlayStyles::*;

// The 24 metric-look fields that a theme sets together.
[[nodiscard]] const std::array<MetricField, 24>& metric_group_fields();
void set_metric_group(style::OverlayStyles& s, style::MetricStyle value);

// The metric-look field a kind takes when it has no override; none for kinds without one
// (splits has its own field and table).
[[nodiscard]] std::optional<MetricField> metric_field_of(layout::OverlayType kind);

// modern, gradient_ring, segmented_led, cyberpunk, minimal keep their place; three_d_digital
// reads as minimal.
[[nodiscard]] style::MetricStyle splits_as_metric(style::SplitsStyle s);
// A metric look as a splits look: 0..3 stay, 4..10 become minimal.
[[nodiscard]] style::SplitsStyle metric_as_splits(std::uint8_t metric);

// The looks that follow a segment theme type while styles are synchronised.
void apply_segment_sync_row(style::OverlayStyles& s, segment_overlay::ThemeType type);

}  // namespace corvanta::compositor::overlay
