#pragma once
// The compass: a card that turns with the display heading, a fixed marker at the top and the
// measured heading in degrees and as a compass point; four looks and their path shapes.
#include <string>

#include "compositor/drawing/draw_target.h"
#include "compositor/drawing/element_style_context.h"
#include "compositor/style/style_enums.h"

namespace corvanta::compositor::drawing {

struct HeadingTexts {
    std::string degrees;  // "23°", "--°"
    std::string point;    // "NE", "—"
    bool operator==(const HeadingTexts&) const = default;
};
[[nodiscard]] HeadingTexts heading_texts(bool has_heading, double heading);

struct CompassArgs {
    RectF rect;
    double display_heading = 0.0;  // turns the card
    bool has_heading = false;
    double heading = 0.0;  // measured, for the texts
    float opacity = 1.0f;
    const ElementStyleContext* context = nullptr;
    bool dark_background = true;  // cyberpunk only
};

void draw_compass_default(DrawTarget& frame, const CompassArgs& a);
void draw_compass_tick(DrawTarget& frame, float cx, float cy, float r, float length, float width, Rgba colour, float bearing,
                       float display_heading);
void draw_compass_variant1(DrawTarget& frame, const CompassArgs& a);  // gradient ring
void draw_compass_variant2(DrawTarget& frame, const CompassArgs& a);  // LED
void draw_compass_variant3(DrawTarget& frame, const CompassArgs& a);  // cyberpunk

// The look of a compass style; nothing when the opacity is 0 or less.
void draw_compass(DrawTarget& frame, style::CompassStyle style, const CompassArgs& a);

}  // namespace corvanta::compositor::drawing
