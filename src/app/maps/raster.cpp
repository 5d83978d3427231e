/*
 * Paints lines and discs directly into an image's bytes. Both shapes unpack the colour once and
 * clip their ranges to the image before visiting pixels, but the line blends with what is there
 * while the disc replaces it. Coordinates are widened to 64 bits so that sums near the 32-bit
 * limits do not overflow.
 */
#include "app/maps/raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace corvanta::app::views::sync_modal::helpers {

namespace {
struct Rgba {
    std::uint8_t r, g, b, a;
};
Rgba unpack(std::uint32_t c) {
    return {std::uint8_t(c & 0xFF), std::uint8_t(c >> 8 & 0xFF), std::uint8_t(c >> 16 & 0xFF), std::uint8_t(c >> 24)};
}

bool inside(const RgbaImage& image, std::int64_t x, std::int64_t y) {
    return x >= 0 && y >= 0 && x < image.width && y < image.height;
}

// The cast truncates: old 0, now 255 and a = 0.5 give 127.5, stored as 127.
std::uint8_t blend_channel(std::uint8_t old, std::uint8_t now, float a) {
    const float v = std::fmin(std::fmax(old * (1.0f - a) + now * a, 0.0f), 255.0f);
    return static_cast<std::uint8_t>(v);
}

void blend(RgbaImage& image, std::int64_t x, std::int64_t y, Rgba c) {
    if (!inside(image, x, y)) return;
    std::uint8_t* p = image.at(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
    const float a = c.a / 255.0f;
    p[0] = blend_channel(p[0], c.r, a);
    p[1] = blend_channel(p[1], c.g, a);
    p[2] = blend_channel(p[2], c.b, a);
    // Alpha is not composited: 100 over an opaque pixel leaves 255, and over an empty one gives
    // 100.
    if (c.a > p[3]) p[3] = c.a;
}
}  // namespace

void draw_thick_line(RgbaImage& image, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::uint32_t color,
                     std::int32_t thickness) {
    // Division truncates towards zero, so -1, 0 and 1 all give h = 0, a one-pixel line; 4 and 5
    // both give h = 2, a square five wide.
    if (thickness < -1) return;
    const Rgba c = unpack(color);
    const std::int64_t h = thickness / 2;
    // 64-bit walk: end points far apart must not overflow the error term.
    std::int64_t x = x0, y = y0;
    const std::int64_t dx = std::llabs(std::int64_t(x1) - x0), dy = std::llabs(std::int64_t(y1) - y0);
    const std::int64_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    std::int64_t err = dx - dy;
    while (true) {
        // Only the part of the square inside the image is visited.
        const std::int64_t top = std::max(y - h, std::int64_t{0}), bottom = std::min(y + h, std::int64_t{image.height} - 1);
        const std::int64_t left = std::max(x - h, std::int64_t{0}), right = std::min(x + h, std::int64_t{image.width} - 1);
        for (std::int64_t py = top; py <= bottom; ++py)
            for (std::int64_t px = left; px <= right; ++px) blend(image, px, py, c);
        // Tested after painting, so a line whose ends coincide still paints one square.
        if (x == x1 && y == y1) break;
        // Both tests use the same e2, and both may pass, which makes a diagonal step: (0, 0) to
        // (3, 1) visits (1, 0), then (2, 1).
        const std::int64_t e2 = 2 * err;
        if (e2 > -dy) err -= dy, x += sx;
        if (e2 < dx) err += dx, y += sy;
    }
}

void fill_circle(RgbaImage& image, std::int32_t cx, std::int32_t cy, std::int32_t radius, std::uint32_t color) {
    const Rgba c = unpack(color);
    const std::int64_t r = radius;
    // Offsets are cut to the image: cy = 5 with radius 10 starts at j = -5. A disc wholly outside,
    // or a negative radius, leaves an empty range.
    const std::int64_t j0 = std::max(-r, -std::int64_t{cy}), j1 = std::min(r, std::int64_t{image.height} - 1 - cy);
    const std::int64_t i0 = std::max(-r, -std::int64_t{cx}), i1 = std::min(r, std::int64_t{image.width} - 1 - cx);
    for (std::int64_t j = j0; j <= j1; ++j)
        for (std::int64_t i = i0; i <= i1; ++i) {
            if (i * i + j * j > r * r || !inside(image, cx + i, cy + j)) continue;
            std::uint8_t* p = image.at(static_cast<std::int32_t>(cx + i), static_cast<std::int32_t>(cy + j));
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
}

}  // namespace corvanta::app::views::sync_modal::helpers
