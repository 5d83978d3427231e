#pragma once
// The box a drawn frame's ink fills: its pixels at or over an alpha, the fainter glow and shadow
// left out.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "compositor/drawing/cairo_frame.h"

namespace corvanta::compositor::headless {

struct InkBox {
    int x0 = 1 << 20, y0 = 1 << 20, x1 = 0, y1 = 0;  // ends exclusive
    [[nodiscard]] bool empty() const { return x1 <= x0 || y1 <= y0; }
    [[nodiscard]] bool meets(const InkBox& o) const {
        return !empty() && !o.empty() && x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1;
    }
    void add(int x, int y) { x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x + 1), y1 = std::max(y1, y + 1); }
};

inline InkBox ink_box(drawing::CairoFrame& frame, std::uint8_t least_alpha) {
    const auto px = frame.pixels();
    InkBox b;
    for (std::uint32_t y = 0; y < px.height; ++y) {
        const std::uint8_t* row = px.data + std::size_t(y) * px.stride;
        for (std::uint32_t x = 0; x < px.width; ++x)
            if (row[x * 4 + 3] >= least_alpha) b.add(int(x), int(y));
    }
    return b;
}

}  // namespace corvanta::compositor::headless
