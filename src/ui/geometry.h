#pragma once
// Plain geometry and style values shared by the element tree, layout and drawing.
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

#include "gpu/geometry.h"

namespace corvanta::ui {

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

// The GPU layer's, which the primitives drawn inside the element tree name their boxes in.
using gpu::Point;
using gpu::Rect;
using gpu::Size;

// Straight (not premultiplied) RGBA in 0..1.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    bool operator==(const Color&) const = default;
    static constexpr Color rgb8(std::uint8_t r, std::uint8_t g, std::uint8_t b, float a = 1.0f) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a};
    }
    static constexpr Color transparent() { return {0, 0, 0, 0}; }
    constexpr Color with_alpha(float alpha) const { return {r, g, b, alpha}; }
};

struct Padding {
    float top = 0, right = 0, bottom = 0, left = 0;
    constexpr Padding() = default;
    constexpr Padding(float all) : top(all), right(all), bottom(all), left(all) {}  // NOLINT: implicit on purpose
    constexpr Padding(float vertical, float horizontal) : top(vertical), right(horizontal), bottom(vertical), left(horizontal) {}
    constexpr Padding(float t, float r, float b, float l) : top(t), right(r), bottom(b), left(l) {}
    float horizontal() const { return left + right; }
    float vertical() const { return top + bottom; }
    bool operator==(const Padding&) const = default;
};

// Corner radii: top-left, top-right, bottom-right, bottom-left.
struct Radius {
    std::array<float, 4> corners{0, 0, 0, 0};
    constexpr Radius() = default;
    constexpr Radius(float all) : corners{all, all, all, all} {}  // NOLINT
    constexpr Radius(float tl, float tr, float br, float bl) : corners{tl, tr, br, bl} {}
    bool operator==(const Radius&) const = default;
};

struct Border {
    Color color = Color::transparent();
    float width = 0;  // fractional widths such as 1.5 are drawn as such
    Radius radius;
    bool operator==(const Border&) const = default;
};

struct Shadow {
    Color color = Color::transparent();
    Point offset;
    float blur_radius = 0;
    bool operator==(const Shadow&) const = default;
};

enum class Align { Start, Center, End };

// How an element sizes itself along one axis.
struct Length {
    enum class Kind : std::uint8_t { Shrink, Fill, Fixed };
    Kind kind = Kind::Shrink;
    float value = 0;            // Fixed: logical pixels
    std::uint16_t portion = 1;  // Fill: its share of the free space

    static constexpr Length shrink() { return {}; }
    static constexpr Length fill() { return {Kind::Fill, 0, 1}; }
    static constexpr Length fill_portion(std::uint16_t n) { return {Kind::Fill, 0, n}; }
    static constexpr Length fixed(float px) { return {Kind::Fixed, px, 1}; }
    bool is_fill() const { return kind == Kind::Fill; }
    bool operator==(const Length&) const = default;
};

// A uniform scale followed by a translation, applied to a subtree when it is drawn and hit-tested
// (scroll offsets, floating children).
struct Transform {
    float scale = 1;
    Point offset;
    Point apply(Point p) const { return {p.x * scale + offset.x, p.y * scale + offset.y}; }
    Point inverse(Point p) const { return {(p.x - offset.x) / scale, (p.y - offset.y) / scale}; }
    Rect apply(const Rect& r) const {
        Point a = apply(Point{r.x, r.y});
        return {a.x, a.y, r.width * scale, r.height * scale};
    }
    Transform then(const Transform& outer) const {  // this first, then outer
        return {scale * outer.scale, outer.apply(offset)};
    }
    bool operator==(const Transform&) const = default;
};

}  // namespace corvanta::ui
