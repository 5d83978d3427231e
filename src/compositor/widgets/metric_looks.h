#pragma once
// The single-value metric looks drawn here: minimal (bare themed text), modern (label and unit
// stacked left of a large value) and the flat voxel-luxe look (extruded monospace digits).
#include <optional>
#include <string>
#include <string_view>

#include "compositor/drawing/draw_target.h"
#include "compositor/drawing/element_style_context.h"
#include "compositor/layout/overlay_type.h"
#include "compositor/style/style_enums.h"
#include "compositor/widgets/voxel_luxe_readout.h"

namespace corvanta::compositor::drawing {

using speedometer::voxel_luxe::VoxelLuxeControls;

// The label and value of the readout that stands beside this one as its pair (the distance home
// and the distance left): a look that changes a readout's form for its texts takes the form both
// hold, so the two read alike side by side.
struct PairedReading {
    std::string label;
    std::string value;
    bool operator==(const PairedReading&) const = default;
};

// ---- minimal ----------------------------------------------------------------------------------
// Offsets the speed gauge adds to the minimal layout; all zero for other kinds.
struct MinimalTuning {
    float label_shift = 0.0f;
    float label_drop = 0.0f;
    float unit_push = 0.0f;
    bool is_speed_gauge = false;
};
[[nodiscard]] MinimalTuning minimal_tuning(layout::OverlayType kind);

// The fonts the look draws its label, value and unit in; every width below is the text's own,
// as drawn.
struct MinimalFonts {
    Font label, value, unit;
};
// The label's right edge and top.
[[nodiscard]] PointF minimal_label_position(const RectF& rect, float label_size, std::string_view label, std::string_view value,
                                            float value_size, const MinimalTuning& tuning, const MinimalFonts& fonts = {});
// The unit's left edge: a word's space or more after the value.
[[nodiscard]] float minimal_unit_x(const RectF& rect, float side_pad, std::string_view value, float value_size,
                                   std::string_view unit, float unit_size, float gap, const MinimalTuning& tuning,
                                   const MinimalFonts& fonts = {});
// The space the look sets between a readout's value and its unit in `rect`: what a reader takes
// for the gap within one reading.
[[nodiscard]] float minimal_unit_gap(const RectF& rect, layout::OverlayType kind, const ElementStyleContext& context);
// The value's text size.
[[nodiscard]] float minimal_value_size(const RectF& rect, std::string_view value, std::string_view unit,
                                       const MinimalFonts& fonts = {});

void draw_metric_minimal(DrawTarget& frame, const RectF& rect, layout::OverlayType kind, std::string_view label,
                         std::string_view value, std::string_view unit, std::optional<std::string_view> secondary, float opacity,
                         const ElementStyleContext& context);

// ---- modern ---------------------------------------------------------------------------------
void draw_metric_modern(DrawTarget& frame, const RectF& rect, std::string_view label, std::string_view value,
                        std::string_view unit, float opacity, Rgba accent, const ElementStyleContext& context, bool bold_labels,
                        bool icon_labels);
// The same rows with every text shrunk to stay inside the rectangle: what the GPU looks (Apex,
// Anime) draw in place of their instruments, whose rectangles follow the instruments' shapes.
void draw_metric_modern_fitted(DrawTarget& frame, const RectF& rect, std::string_view label, std::string_view value,
                               std::string_view unit, float opacity, Rgba accent, const ElementStyleContext& context,
                               bool bold_labels, bool icon_labels);

// ---- voxel luxe -----------------------------------------------------------------------------
struct VoxelLuxeMetricColors {
    Rgba value_face{0.96f, 0.99f, 1.0f, 1.0f};
    Rgba label_face{1.0f, 0.82f, 0.48f, 1.0f};
    Rgba side{0.012f, 0.105f, 0.205f, 1.0f};
    Rgba rim{0.34f, 0.92f, 1.0f, 1.0f};
    bool operator==(const VoxelLuxeMetricColors&) const = default;
};
[[nodiscard]] VoxelLuxeMetricColors voxel_luxe_metric_colors(const std::optional<VoxelLuxeControls>& controls);

// How far a readout's value moves down and its caption up where the caption, raised to stay
// legible, would come within `gap` of the value under it: the value first, as far as its foot
// keeps to `foot`, then the caption, as far as its top keeps to `top`; the value takes what is
// left past `foot`. Each edge is its ink's, depth and shadow included.
struct CaptionParting {
    float value_down = 0.0f;
    float caption_up = 0.0f;
};
[[nodiscard]] CaptionParting part_caption_from_value(float caption_top, float caption_bottom, float value_top,
                                                     float value_bottom, float top, float foot, float gap);

void draw_extruded_text(DrawTarget& frame, std::string_view text, float x, float y, float size, Rgba face, Rgba side, Rgba rim,
                        float opacity, bool centred);
void draw_readability_shadow(DrawTarget& frame, std::string_view text, float x, float y, float size, float opacity,
                             style::VoxelLuxeAmount readability);
void draw_metric_voxel_luxe(DrawTarget& frame, const RectF& rect, std::string_view caption, std::string_view value,
                            std::string_view unit, float opacity, const std::optional<VoxelLuxeControls>& controls);

}  // namespace corvanta::compositor::drawing
