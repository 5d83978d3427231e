#pragma once
// The looks of the overlay families: layout-wide styles, the selected overlay's own style, the
// overlay themes that set many families at once, and the power and heart-rate display averaging.
#include <string_view>

#include "app/edits/document_edit.h"
#include "compositor/canvas/style_tables.h"

namespace corvanta::app::edits {

// The kind's layout-wide metric look (`field` of the layout's styles); `key` pops when it changed.
void change_layout_metric_style(DocumentEdit& edit, compositor::overlay::MetricField field, MetricStyle style,
                                std::string_view key);
void change_speed_gauge_style(DocumentEdit& edit, SpeedometerStyle style);
void change_compass_style(DocumentEdit& edit, CompassStyle style);
void change_overlay_theme(DocumentEdit& edit, OverlayTheme theme);
// The selected overlay of `kind` takes the look, else the kind's layout-wide look.
void change_overlay_style(DocumentEdit& edit, OverlayType kind, MetricStyle style);
void change_splits_style(DocumentEdit& edit, SplitsStyle style);

// The display averaging of the selected power or heart-rate overlay, else the layout-wide one.
// True when the layout-wide value changed: the editor's canvas then averages again.
bool set_power_averaging(DocumentEdit& edit, DisplayAveragingWindow window);
bool set_power_averaging_scope(DocumentEdit& edit, DisplayAveragingScope scope);
bool set_heart_rate_averaging(DocumentEdit& edit, DisplayAveragingWindow window);
bool set_heart_rate_averaging_scope(DocumentEdit& edit, DisplayAveragingScope scope);

}  // namespace corvanta::app::edits
