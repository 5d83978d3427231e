#pragma once
// Owned premultiplied pixels: a plain value that records (a decoded map) hold without the back-end.
#include <cstdint>
#include <vector>

#include "compositor/drawing/draw_target.h"

namespace corvanta::compositor::drawing {

// Premultiplied B, G, R, A (Cairo's ARGB32 in memory), tightly packed.
struct Image {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;

    [[nodiscard]] ImageRef ref() const { return {pixels.data(), width, height, width * 4, PixelFormat::Bgra8Premultiplied}; }
};

}  // namespace corvanta::compositor::drawing
