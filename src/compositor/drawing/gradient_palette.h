#pragma once
// A named colour ramp of the cyberpunk looks. Stops carry no alpha; the caller gives it.
#include <span>
#include <string_view>

#include "compositor/drawing/geometry.h"

namespace corvanta::compositor::drawing {

struct ColorStop {
    float position = 0;  // 0..1, strictly ascending within a palette
    float r = 0;
    float g = 0;
    float b = 0;
};

struct GradientPalette {
    std::string_view id;
    std::string_view label;
    std::span<const ColorStop> stops;

    // The colour at t (clamped to 0..1), linear between the two stops around it, with the given
    // alpha; no stops give (0, 0, 0, 0).
    [[nodiscard]] Rgba color_at(float position, float alpha) const { return color_at(stops, position, alpha); }
    [[nodiscard]] static Rgba color_at(std::span<const ColorStop> stops, float position, float alpha);
};

}  // namespace corvanta::compositor::drawing
