#pragma once
// The single-value metric readout: one entry that draws a formatted reading in the element's
// MetricStyle, and the looks it dispatches to beyond those in metric_looks.h.
#include <functional>
#include <optional>
#include <string_view>

#include "compositor/drawing/draw_target.h"
#include "compositor/drawing/element_style_context.h"
#include "compositor/layout/minimal_text_theme.h"
#include "compositor/layout/overlay_type.h"
#include "compositor/style/style_enums.h"
#include "compositor/widgets/metric_looks.h"

namespace corvanta::compositor::drawing {

// Draws one reading (label, value and unit already formatted) in `style`. `colour` is the
// caller's highlight colour, `fraction` the fill of a bar or ring.
void draw_metric(DrawTarget& frame, const RectF& rect, layout::OverlayType kind, std::string_view label, std::string_view value,
                 std::string_view unit, Rgba colour, float opacity, float fraction, style::MetricStyle style,
                 const ElementStyleContext& context, bool dark_background, bool bold_labels, bool icon_labels,
                 const std::optional<VoxelLuxeControls>& controls, const std::optional<PairedReading>& pair = std::nullopt);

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
                               std::string_view unit, Rgba accent, float opacity, float level, const ElementStyleContext& context,
                               bool bold_labels, bool icon_labels, const std::optional<PairedReading>& pair = std::nullopt);

// ---- gradient ring ------------------------------------------------------------------------------
// An open ring filled towards the gradient accent colour; `accent` is not read by this look.
void draw_metric_gradient_ring(DrawTarget& frame, const RectF& rect, std::string_view label, std::string_view value,
                               std::string_view unit, Rgba accent, float opacity, float level, const ElementStyleContext& context,
                               bool dark_background, bool bold_labels, bool icon_labels);
// The value's size and the ring that holds it, for a ring readout laid out in `rect`: a value
// raised to stay legible widens its ring (`radius` past `laid_out`) and moves its arc outwards.
struct RingFit {
    float laid_out = 0.0f;  // the ring's radius in proportion to the rect
    float radius = 0.0f;
    float inner = 0.0f, outer = 0.0f;  // the arc's edges, shares of the radius
    float size = 0.0f;                 // the value's
};
[[nodiscard]] RingFit fit_ring_value(const RectF& rect, std::string_view value, bool has_unit, const Font& font,
                                     bool bold_labels);

// ---- cyberpunk ----------------------------------------------------------------------------------
void draw_metric_cyberpunk(DrawTarget& frame, const RectF& rect, std::string_view label, std::string_view value,
                           std::string_view unit, float opacity, float level, const ElementStyleContext& context,
                           bool dark_background, bool bold_labels, bool icon_labels);

// ---- editorial ----------------------------------------------------------------------------------
// No panel: a tracked-caps label, a hairline rule with the progress stroke, a large condensed
// value and a tracked-caps unit. The speed gauge kind takes a taller layout.
void draw_metric_editorial(DrawTarget& frame, const RectF& rect, layout::OverlayType kind, std::string_view label,
                           std::string_view value, std::string_view unit, float opacity, float level,
                           const ElementStyleContext& context);
// A row's editorial readouts set their units alike: where one must set its unit under its figures,
// all do. While one lives, a readout drawn on this thread with its unit beside asks `any_under`
// whether another of its row sets its unit under on its own (drawn under an EditorialUnitsNoted).
class EditorialRow {
public:
    explicit EditorialRow(std::function<bool()> any_under);
    ~EditorialRow();
    EditorialRow(const EditorialRow&) = delete;
    EditorialRow& operator=(const EditorialRow&) = delete;

private:
    std::function<bool()> any_under_;
    const std::function<bool()>* saved_;
};
// While one lives, the editorial readouts drawn on this thread stand on their own, asking no row,
// and it notes whether one of them set its unit under its figures.
class EditorialUnitsNoted {
public:
    EditorialUnitsNoted();
    ~EditorialUnitsNoted();
    EditorialUnitsNoted(const EditorialUnitsNoted&) = delete;
    EditorialUnitsNoted& operator=(const EditorialUnitsNoted&) = delete;
    [[nodiscard]] bool under() const { return under_; }

private:
    bool under_ = false;
    bool* saved_note_;
    const std::function<bool()>* saved_row_;
};
// The text upper-cased (full Unicode mapping) as one run, top-left anchored, its letters set by
// the font and `tracking` px apart beyond. `colour` already carries the opacity; the outline
// follows `style`, with a width scaled by the widget height `h`.
void draw_tracked_caps(DrawTarget& frame, std::string_view text, float x, float y, float size, float tracking, Rgba colour,
                       Font font, const minimal_text::ResolvedMinimalTextStyle& style, float opacity, float h);

// ---- race broadcast -----------------------------------------------------------------------------
// A dark card with a centred caps label, divider, the value in the font's tabular figures, the unit and
// a progress bar; the gradient kind shows "%" and a 12-slice ramp coloured by steepness.
void draw_metric_race_broadcast(DrawTarget& frame, const RectF& rect, layout::OverlayType kind, std::string_view label,
                                std::string_view value, std::string_view unit, std::optional<std::string_view> secondary,
                                float opacity, float level, const ElementStyleContext& context,
                                const std::optional<PairedReading>& pair = std::nullopt);
// The race-broadcast look's plate: a near-black card with a faint light border.
void draw_race_broadcast_plate(DrawTarget& frame, const RectF& rect, float opacity);
// Whether the caption the card draws for `label` keeps within the card's width.
[[nodiscard]] bool broadcast_caption_fits(const RectF& rect, std::string_view label);
// The grade colour scale of the ramp, by grade in percent (alpha 1).
[[nodiscard]] Rgba broadcast_grade_colour(float grade_pct);

}  // namespace corvanta::compositor::drawing
