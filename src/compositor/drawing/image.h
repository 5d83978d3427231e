#pragma once
// Owned premultiplied pixels, and SVG documents rendered into them (librsvg).
#include <cstdint>
#include <string_view>
#include <vector>

#include "compositor/drawing/draw_target.h"
#include "core/result.h"

namespace corvanta::compositor::drawing {

// Premultiplied B, G, R, A (Cairo's ARGB32 in memory), tightly packed.
struct Image {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;

    [[nodiscard]] ImageRef ref() const { return {pixels.data(), width, height, width * 4, PixelFormat::Bgra8Premultiplied}; }
};

// Renders an SVG document scaled to fit width x height (aspect kept, centred). Errors name the
// reason ("Invalid SVG: ...").
[[nodiscard]] Result<Image> render_svg(std::string_view svg, std::uint32_t width, std::uint32_t height);

// Renders the SVG at the rectangle's pixel size and draws it there.
Status draw_svg(DrawTarget& frame, std::string_view svg, const RectF& dst, float opacity = 1.0f);

}  // namespace corvanta::compositor::drawing
