#pragma once
// The single-value metric readout: one entry that draws a formatted reading in the element's
// MetricStyle, plus the looks it draws itself (retro pixel, segmented LED) and the looks that
// other widget families provide.
#include <optional>
#include <string_view>

#include "compositor/drawing/draw_target.h"
#include "compositor/drawing/element_style_context.h"
#include "compositor/layout/overlay_type.h"
#include "compositor/style/style_enums.h"
#include "compositor/widgets/metric_looks.h"

namespace corvanta::compositor::drawing {

// Draws one reading (label, value and unit already formatted) in `style`. `colour` is the
// caller's highlight colour, `fraction` the fill of a bar or ring.
void draw_metric(DrawTarget& frame, const RectF& rect, layout::OverlayType kind, std::string_view label,
                 std::string_view value, std::string_view unit, Rgba colour, float opacity, float fraction,
                 style::MetricStyle style, const ElementStyleContext& context, bool dark_background, bool bold_labels,
                 bool icon_labels, const std::optional<VoxelLuxeControls>& controls);

// ---- retro pixel --------------------------------------------------------------------------------
struct RetroPixelColors {
    Rgba number{0.208f, 0.878f, 1.0f, 1.0f};
    Rgba label{0.478f, 0.941f, 1.0f, 1.0f};
    Rgba side{0.082f, 0.094f, 0.114f, 1.0f};
    bool operator==(const RetroPixelColors&) const = default;
};
[[nodiscard]] RetroPixelColors retro_pixel_colors(const std::optional<VoxelLuxeControls>& controls);
void draw_retro_pixel_text(DrawTarget& frame, std::string_view content, PointF centre, float size, Rgba main, Rgba shadow,
                           float opacity);

// ---- segmented LED ------------------------------------------------------------------------------
void draw_metric_segmented_led(DrawTarget& frame, const RectF& rect, std::string_view label, std::string_view value,
                               std::string_view unit, Rgba accent, float opacity, float level,
                               const ElementStyleContext& context, bool bold_labels, bool icon_labels);

// ---- looks of other widget families; they draw nothing until those land ------------------------
void draw_metric_gradient_ring(DrawTarget& frame, const RectF& rect, std::string_view label, std::string_view value,
                               std::string_view unit, Rgba accent, float opacity, float level,
                               const ElementStyleContext& context, bool dark_background, bool bold_labels,
                               bool icon_labels);
void draw_metric_cyberpunk(DrawTarget& frame, const RectF& rect, std::string_view label, std::string_view value,
                           std::string_view unit, float opacity, float level, const ElementStyleContext& context,
                           bool dark_background, bool bold_labels, bool icon_labels);
void draw_metric_editorial(DrawTarget& frame, const RectF& rect, layout::OverlayType kind, std::string_view label,
                           std::string_view value, std::string_view unit, float opacity, float level,
                           const ElementStyleContext& context);
void draw_metric_race_broadcast(DrawTarget& frame, const RectF& rect, layout::OverlayType kind, std::string_view label,
                                std::string_view value, std::string_view unit, std::optional<std::string_view> secondary,
                                float opacity, float level, const ElementStyleContext& context);

}  // namespace corvanta::compositor::drawing
