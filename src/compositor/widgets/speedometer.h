#pragma once
// The speed gauge: one entry that hands a formatted reading to the look of the element's
// SpeedometerStyle, and the monospaced value text of the ring looks.
#include <optional>
#include <string_view>

#include "compositor/drawing/draw_target.h"
#include "compositor/drawing/element_style_context.h"
#include "compositor/style/style_enums.h"
#include "compositor/widgets/text_runs.h"

namespace corvanta::compositor::drawing {

enum class TextAlign : unsigned char { Left = 0, Centre = 1, Right = 2 };

// True when the unit is exactly four bytes reading "mach" in any letter case.
[[nodiscard]] bool is_mach_unit(std::string_view unit);
// The value size of the ring gauges: 0.65, 0.55 or 0.396 of `base` for up to 2, 3 or 4, and 5 or
// more characters; for Mach 2 pixels less, but never below 1.
[[nodiscard]] float ring_value_size(std::string_view value, std::string_view unit, float base);

// Draws the value centred on (x, y) (or aligned as asked). A Mach reading of five or more
// characters is centred in the font's tabular figures so that its digits do not jump.
void draw_monospaced_value(DrawTarget& frame, std::string_view value, std::string_view unit, float x, float y,
                           TextAlign alignment, Rgba colour, float size, Font font, float opacity, Backing backing);

namespace speedometer {

// The dispatch of the eleven looks; voxel_luxe, pixel_glow, apex_chronograph and flight_corridor
// are drawn on the GPU and draw nothing here. `icon_labels` is read by no look.
void draw_speedometer(DrawTarget& frame, const RectF& rect, std::string_view value, std::string_view unit, float fraction,
                      float opacity, style::SpeedometerStyle style, const ElementStyleContext& context, bool theme_background,
                      std::optional<std::string_view> secondary, bool bold_labels, bool icon_labels);

// Grey 270-degree track with the accent progress arc, the value in the middle, the unit below.
void draw_modern(DrawTarget& frame, const RectF& rect, std::string_view value, std::string_view unit, float fraction,
                 float opacity, const ElementStyleContext& context, std::optional<std::string_view> secondary, bool bold_labels);

// A 270-degree ring filled through the accent gradient in 50 steps, with caps and a tip dot.
void draw_gradient_ring(DrawTarget& frame, const RectF& rect, std::string_view value, std::string_view unit, float fraction,
                        float opacity, const ElementStyleContext& context, bool theme_background,
                        std::optional<std::string_view> secondary, bool bold_labels);
// Twenty LED segments on a 240-degree arc in green, amber and red bands, a monospace value inside.
// Reads neither the style's font nor Bold Labels.
void draw_segmented_led(DrawTarget& frame, const RectF& rect, std::string_view value, std::string_view unit, float fraction,
                        float opacity, const ElementStyleContext& context, std::optional<std::string_view> secondary,
                        bool bold_labels);

}  // namespace speedometer
}  // namespace corvanta::compositor::drawing
