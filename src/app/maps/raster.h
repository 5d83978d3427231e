#pragma once
// Pixel routines of the sync-to-map tool: a thick alpha-blended line and a filled circle on an
// RGBA8 image (rows top to bottom, bytes red, green, blue, alpha).
#include <cstdint>
#include <vector>

namespace corvanta::app::views::sync_modal::helpers {

struct RgbaImage {
    std::int32_t width = 0, height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4

    RgbaImage() = default;
    RgbaImage(std::int32_t w, std::int32_t h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h * 4, 0) {}
    std::uint8_t* at(std::int32_t x, std::int32_t y) { return pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4; }
    const std::uint8_t* at(std::int32_t x, std::int32_t y) const {
        return pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    }
};

// Red in the lowest byte, then green, blue, and alpha in the highest.
constexpr std::uint32_t pack_rgba(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    return std::uint32_t(r) | std::uint32_t(g) << 8 | std::uint32_t(b) << 16 | std::uint32_t(a) << 24;
}

// Bresenham from (x0, y0) to (x1, y1), both ends included, painting a square of half-side
// thickness / 2 around every point; each covered pixel is blended (again where squares overlap)
// and keeps the larger alpha. Pixels outside the image are skipped.
void draw_thick_line(RgbaImage& image, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::uint32_t color,
                     std::int32_t thickness);

// Sets every pixel within `radius` of the centre to `color`; the part outside the image is clipped.
void fill_circle(RgbaImage& image, std::int32_t cx, std::int32_t cy, std::int32_t radius, std::uint32_t color);

}  // namespace corvanta::app::views::sync_modal::helpers
