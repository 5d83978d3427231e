#pragma once
// A box of a render target's pixels, as the passes that draw again only where something changed
// hand it around, and the scissor that limits drawing to it.
#include <algorithm>
#include <cstdint>

namespace corvanta::gpu {

// The pixels [x0, x1) x [y0, y1) of a target, in its texel rows (row 0 first); empty when
// x1 <= x0 or y1 <= y0.
struct PixelBox {
    std::uint32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    [[nodiscard]] bool empty() const { return x1 <= x0 || y1 <= y0; }
    bool operator==(const PixelBox&) const = default;
};

// A pixel edge at `v` (in pixels) held within a target `limit` pixels long.
[[nodiscard]] inline std::uint32_t pixel_within(double v, std::uint32_t limit) {
    return static_cast<std::uint32_t>(std::clamp(v, 0.0, static_cast<double>(limit)));
}

// Turns the scissor test on and limits drawing and clears to `box`.
void scissor_to(const PixelBox& box);

}  // namespace corvanta::gpu
