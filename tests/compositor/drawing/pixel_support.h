#pragma once
// Reading pixels of a Cairo frame in tests.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "compositor/drawing/cairo_frame.h"

namespace corvanta::compositor::drawing::testing {

struct Bgra {
    std::uint8_t b, g, r, a;
};

inline Bgra pixel(CairoFrame& frame, int x, int y) {
    const auto px = frame.pixels();
    const std::uint8_t* p = px.data + static_cast<size_t>(y) * px.stride + static_cast<size_t>(x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

inline std::vector<std::uint8_t> copy_pixels(CairoFrame& frame) {
    const auto px = frame.pixels();
    std::vector<std::uint8_t> out(static_cast<size_t>(px.width) * 4 * px.height);
    for (std::uint32_t y = 0; y < px.height; ++y)
        std::memcpy(out.data() + static_cast<size_t>(y) * px.width * 4, px.data + static_cast<size_t>(y) * px.stride,
                    px.width * 4);
    return out;
}

// Opaque and see-through pixels that vary over the whole frame, so the blend of every edge pixel
// drawn over them is seen.
inline void paint_varied(CairoFrame& frame) {
    const auto px = frame.pixels();
    for (std::uint32_t y = 0; y < px.height; ++y)
        for (std::uint32_t x = 0; x < px.width; ++x) {
            std::uint8_t* p = px.data + static_cast<std::size_t>(y) * px.stride + x * 4;
            const std::uint8_t a = (x / 40 + y / 40) % 3 == 0 ? 255 : static_cast<std::uint8_t>(90 + (x * 7 + y * 3) % 120);
            p[3] = a;
            p[2] = static_cast<std::uint8_t>((x * 5 + y) % (a + 1));
            p[1] = static_cast<std::uint8_t>((x + y * 3) % (a + 1));
            p[0] = static_cast<std::uint8_t>((x * y) % (a + 1));
        }
    frame.mark_dirty();
}

// "" when two copies of a frame `width` pixels wide are equal, else how many pixels differ, by how
// much at most, and the first of them.
inline std::string differences(const std::vector<std::uint8_t>& got, const std::vector<std::uint8_t>& want, std::uint32_t width) {
    if (got.size() != want.size()) return "sizes differ";
    std::size_t pixels = 0, first = 0;
    int most = 0;
    for (std::size_t i = 0; i < got.size(); i += 4) {
        int d = 0;
        for (std::size_t c = 0; c < 4; ++c) d = std::max(d, std::abs(int{got[i + c]} - int{want[i + c]}));
        if (d == 0) continue;
        if (pixels++ == 0) first = i / 4;
        most = std::max(most, d);
    }
    if (pixels == 0) return "";
    return std::to_string(pixels) + " pixels differ, by up to " + std::to_string(most) + ", first at (" +
           std::to_string(first % width) + ", " + std::to_string(first / width) + ")";
}

// Bounding box of pixels with alpha above the threshold; empty (w = 0) when nothing is painted.
struct InkBox {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // inclusive
    bool empty() const { return x1 < x0; }
    float centre_x() const { return (x0 + x1 + 1) / 2.0f; }
    float centre_y() const { return (y0 + y1 + 1) / 2.0f; }
};

inline InkBox ink_box(CairoFrame& frame, std::uint8_t threshold = 0) {
    const auto px = frame.pixels();
    InkBox box{static_cast<int>(px.width), static_cast<int>(px.height), -1, -1};
    for (std::uint32_t y = 0; y < px.height; ++y)
        for (std::uint32_t x = 0; x < px.width; ++x)
            if (px.data[static_cast<size_t>(y) * px.stride + x * 4 + 3] > threshold) {
                box.x0 = std::min(box.x0, static_cast<int>(x));
                box.y0 = std::min(box.y0, static_cast<int>(y));
                box.x1 = std::max(box.x1, static_cast<int>(x));
                box.y1 = std::max(box.y1, static_cast<int>(y));
            }
    if (box.x1 < 0) return InkBox{};
    return box;
}

}  // namespace corvanta::compositor::drawing::testing
