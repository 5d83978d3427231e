#pragma once
// Small colour and shape steps the progress looks share.
#include <string_view>

#include "compositor/drawing/draw_target.h"
#include "compositor/drawing/shapes.h"
#include "compositor/drawing/text_panels.h"
#include "compositor/style_records/segment_overlay_settings.h"

namespace corvanta::compositor::segment_overlay::components {

using drawing::Rgba;

constexpr Rgba rgb(float r, float g, float b, float a) { return {r, g, b, a}; }
constexpr Rgba with_alpha(const Rgba& c, float a) { return {c.r, c.g, c.b, a}; }
constexpr Rgba to_rgba(const SerializableColor& c) { return {c.r, c.g, c.b, c.a}; }
// Red, green and blue from c1 towards c2 by t.
constexpr Rgba lerp_rgb(const Rgba& c1, const Rgba& c2, float t, float a) {
    return {c1.r + (c2.r - c1.r) * t, c1.g + (c2.g - c1.g) * t, c1.b + (c2.b - c1.b) * t, a};
}

inline void fill_rounded(drawing::DrawTarget& frame, float x, float y, float w, float h, float r, const Rgba& c) {
    frame.fill(drawing::rounded_rect_clamped(x, y, w, h, r), c);
}

inline void text(drawing::DrawTarget& frame, std::string_view content, float x, float y, const Rgba& c, float size,
                 drawing::HAlign h, drawing::VAlign v, const drawing::Font& font = {}) {
    drawing::draw_text(frame, content, x, y, c, size, font, h, v);
}

// Ahead (negative) green, behind (zero included) red, as the modern and cyberpunk looks draw them.
constexpr Rgba delta_colour(float delta, float a) {
    return delta < 0.0f ? Rgba{0.188f, 0.82f, 0.345f, a} : Rgba{1.0f, 0.271f, 0.227f, a};
}

}  // namespace corvanta::compositor::segment_overlay::components
