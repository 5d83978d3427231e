#pragma once
// SVG documents rendered into owned premultiplied pixels (librsvg).
#include <cstdint>
#include <string_view>

#include "compositor/drawing/draw_target.h"
#include "compositor/drawing/pixel_image.h"
#include "core/result.h"

namespace corvanta::compositor::drawing {

// Renders an SVG document scaled to fit width x height (aspect kept, centred). Errors name the
// reason ("Invalid SVG: ...").
[[nodiscard]] Result<Image> render_svg(std::string_view svg, std::uint32_t width, std::uint32_t height);

// Renders the SVG at the rectangle's pixel size and draws it there.
Status draw_svg(DrawTarget& frame, std::string_view svg, const RectF& dst, float opacity = 1.0f);

}  // namespace corvanta::compositor::drawing
