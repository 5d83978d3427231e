#pragma once
// The lean angle gauge: a 120-degree arc over the top of the widget with the lean as a needle or
// a filled arc, the angle as text and the side of the lean. Negative angles lean left.
#include <optional>
#include <string>

#include "compositor/drawing/draw_target.h"
#include "compositor/drawing/element_style_context.h"
#include "compositor/style/style_enums.h"

namespace corvanta::compositor::drawing::lean_angle {

// "35°" from the unclamped angle, ties to even; "--°" when absent or not finite.
[[nodiscard]] std::string angle_text(std::optional<double> lean);
// "L", "R", "CENTER" within ±0.5, "--" when absent or not finite.
[[nodiscard]] std::string side_text(std::optional<double> lean);
// Screen angle in degrees of a lean: clamped to ±60, then turned so 0 points up.
[[nodiscard]] float screen_angle(double lean);

// One text centred on (x, y) on both axes.
void fill_text(DrawTarget& frame, std::string text, float x, float y, float size, const Font& font, const Rgba& colour);

// The default look: dial with title, lean arc, needle, maximum ticks and the "MAX" line.
void draw_lean_angle_modern(DrawTarget& frame, const RectF& rect, std::optional<double> lean, std::optional<double> max,
                            float opacity, const ElementStyleContext& style, bool dark_background);
void draw_cyberpunk(DrawTarget& frame, const RectF& rect, std::optional<double> lean, float opacity,
                    const ElementStyleContext& style);
void draw_minimal(DrawTarget& frame, const RectF& rect, std::optional<double> lean, float opacity,
                  const ElementStyleContext& style);
// The look the element selects; nothing at an opacity of 0 or below.
void draw_lean_angle(DrawTarget& frame, const RectF& rect, std::optional<double> lean, std::optional<double> max, float opacity,
                     style::LeanAngleStyle look, const ElementStyleContext& style, bool dark_background);

}  // namespace corvanta::compositor::drawing::lean_angle
