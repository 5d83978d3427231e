// The drone instruments and the selection decoration of the preview canvas.
#include "compositor/canvas/overlay_canvas.h"
#include "compositor/canvas/render_pass.h"
#include "compositor/drawing/instrument_shapes.h"
#include "compositor/drawing/shapes.h"
#include "compositor/renders/drone_instruments.h"

namespace corvanta::compositor::overlay {

namespace {

using drawing::PointF;
using drawing::Rgba;

// A kind with no entry in theme_bg_visible has its background shown; only a stored false hides it.
bool kind_background(const OverlayCanvas& c, layout::OverlayType kind) {
    const auto it = c.styles.theme_bg_visible.find(kind);
    return it == c.styles.theme_bg_visible.end() || it->second;
}

// Null when the canvas holds no current sample. Otherwise the pointer leads into the canvas's own
// current_sample, so use it within the draw call and don't keep it.
const telemetry::TelemetryPoint* sample_of(const OverlayCanvas& c) { return c.current_sample ? &*c.current_sample : nullptr; }

}  // namespace

void OverlayCanvas::render_attitude_indicator(drawing::DrawTarget& frame, const drawing::RectF& r, float o,
                                              const OverlayTextContext& base) const {
    using telemetry::DroneTelemetry;
    // The kind is named twice, for the text context and for the background lookup; both must match
    // or the instrument mixes the settings of two kinds.
    renders::draw_attitude_instrument(frame, r, o, kind_text_context(base, layout::OverlayType::AttitudeIndicator),
                                      kind_background(*this, layout::OverlayType::AttitudeIndicator),
                                      renders::drone_angle(sample_of(*this), &DroneTelemetry::aircraft_pitch),
                                      renders::drone_angle(sample_of(*this), &DroneTelemetry::aircraft_roll));
}

void OverlayCanvas::render_gimbal_tilt(drawing::DrawTarget& frame, const drawing::RectF& r, float o,
                                       const OverlayTextContext& base) const {
    using telemetry::DroneTelemetry;
    // The preview's track reaches back to -180 degrees.
    renders::draw_gimbal_instrument(frame, r, o, kind_text_context(base, layout::OverlayType::GimbalTilt),
                                    kind_background(*this, layout::OverlayType::GimbalTilt),
                                    renders::drone_angle(sample_of(*this), &DroneTelemetry::gimbal_pitch),
                                    renders::drone_angle(sample_of(*this), &DroneTelemetry::gimbal_yaw), -180.0f);
}

// Takes no opacity: the outline and the padlock keep their own alpha however faint the element is
// drawn.
void OverlayCanvas::render_selection_decoration(drawing::DrawTarget& frame, const drawing::RectF& r, const ElementId& id,
                                                bool locked, const CanvasInteractionState& interaction,
                                                const OverlayTextContext& context) const {
    const bool dragged = interaction.dragging && interaction.dragging->id == id;
    const bool hovered = interaction.hovered_element == id;
    const bool selected = selected_overlay == id;
    if (dragged || hovered || selected) {
        // Dragging wins over selection and selection over hover for the colour, but the width
        // depends on selection alone: a selected element being dragged gets the accent colour at
        // width 3.
        const Rgba colour = dragged ? context.accent_color : selected ? Rgba{0, 0.9f, 1, 1} : Rgba{1, 1, 1, 0.5f};
        frame.stroke(drawing::rect_path(r.x - 2, r.y - 2, r.w + 4, r.h + 4), drawing::Stroke(colour, selected ? 3.0f : 2.0f));
        // The 8-unit handles sit inside the outline's corners, flush with its path. With r.x = 100
        // and r.w = 200 the outline runs from 98 to 302 and the right handles from 294 to 302.
        if (selected)
            for (const PointF at : {PointF{r.x - 2, r.y - 2}, PointF{r.x + r.w - 6, r.y - 2}, PointF{r.x - 2, r.y + r.h - 6},
                                    PointF{r.x + r.w - 6, r.y + r.h - 6}})
                frame.fill(drawing::rect_path(at.x, at.y, 8, 8), colour);
    }
    // Tested after the outline, so an unlocked element still gets its outline and a locked one
    // shows the padlock even when idle.
    if (!locked) return;
    // The padlock scales with the shorter side: a 200 x 100 element gives m = 15, so the body is
    // 15 wide and 9 high and starts 6 below the shackle's origin.
    const float m = 0.15f * std::fmin(r.w, r.h);
    const Rgba white{1, 1, 1, 0.7f};
    frame.fill(drawing::rect_path(r.x + 4, r.y + 4 + 0.4f * m, m, 0.6f * m), white);
    frame.stroke(drawing::lock_shackle_path(r.x + 4, r.y + 4, m), drawing::Stroke(white, 2.0f));
}

}  // namespace corvanta::compositor::overlay
