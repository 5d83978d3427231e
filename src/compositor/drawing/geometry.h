#pragma once
// Plain value types of the 2-D drawing surface: f32 pixels, y down, colours as straight RGBA in 0..1.
namespace corvanta::compositor::drawing {

struct PointF {
    float x = 0.0f;
    float y = 0.0f;
    bool operator==(const PointF&) const = default;
};

struct SizeF {
    float w = 0.0f;
    float h = 0.0f;
    bool operator==(const SizeF&) const = default;
};

struct RectF {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
    bool operator==(const RectF&) const = default;
};

struct Rgba {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;
    bool operator==(const Rgba&) const = default;
};

// The element opacity scales only the alpha of a colour.
constexpr Rgba times_alpha(Rgba c, float k) {
    c.a *= k;
    return c;
}

}  // namespace corvanta::compositor::drawing
