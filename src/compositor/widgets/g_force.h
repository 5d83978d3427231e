#pragma once
// The G-force meter: lateral and longitudinal acceleration as a dot on a friction circle with the
// total G as a number, in four looks.
#include <string>

#include "compositor/drawing/draw_target.h"
#include "compositor/drawing/element_style_context.h"
#include "compositor/style/style_enums.h"

namespace corvanta::compositor::drawing {

// Present only when both axes of the sample are known and finite.
struct GForceReading {
    bool present = false;
    float lateral = 0.0f;       // g, positive to the right
    float longitudinal = 0.0f;  // g, positive upward
};

// "0.5 g", or "--" when the total is not finite.
[[nodiscard]] std::string g_force_value_text(const GForceReading& reading);
// Dot position for a diagram of radius r: each axis clamped to the scale, so a reading beyond it
// sits on the edge of the square of half side r.
[[nodiscard]] PointF g_force_dot(PointF centre, float r, const GForceReading& reading, float scale);
// Accent below 0.7 of the scale, warning from 0.7, danger from 0.9.
[[nodiscard]] Rgba g_force_level_colour(const GForceReading& reading, float scale, const ElementStyleContext& style);
// Lit LEDs (0..36) of the segmented look and their colour.
struct GForceLeds {
    int lit = 0;
    Rgba colour;
};
[[nodiscard]] GForceLeds g_force_leds(const GForceReading& reading, float scale, const ElementStyleContext& style);

void draw_g_force_modern(DrawTarget& frame, const RectF& rect, const GForceReading& reading, float scale, float opacity,
                         const ElementStyleContext& style);
void draw_g_force_segmented_led(DrawTarget& frame, const RectF& rect, const GForceReading& reading, float scale, float opacity,
                                const ElementStyleContext& style);
void draw_g_force_cyberpunk(DrawTarget& frame, const RectF& rect, const GForceReading& reading, float scale, float opacity,
                            const ElementStyleContext& style);
void draw_g_force_minimal(DrawTarget& frame, const RectF& rect, const GForceReading& reading, float scale, float opacity,
                          const ElementStyleContext& style);
// The look the element selects.
void draw_g_force(DrawTarget& frame, const RectF& rect, const GForceReading& reading, float scale, float opacity,
                  style::GForceStyle look, const ElementStyleContext& style);

}  // namespace corvanta::compositor::drawing
