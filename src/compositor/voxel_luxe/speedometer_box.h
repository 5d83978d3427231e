#pragma once
// Where the voxel-luxe and pixel-glow speedometer readouts draw: their value fills the element's
// rectangle and their unit or label is raised above it, so what steps round the speedometer keeps
// clear of the label too.
#include <optional>

#include "compositor/drawing/geometry.h"
#include "compositor/drawing/legible_frame.h"

namespace corvanta::compositor::voxel_luxe {

// The rectangle (frame pixels) a speedometer readout laid out at `rect` on a frame `width` x
// `height` is seen as, `laid_out` as its primitive takes it: `rect` raised to the top of the room
// its label stands in. `rect` itself where it raises nothing. `pixel_glow` for the pixel-glow
// readout, whose quad is not laid on whole pixels as the voxel-luxe one's is.
[[nodiscard]] drawing::RectF speedometer_readout_box(const drawing::RectF& rect, float width, float height,
                                                     const std::optional<drawing::Legibility>& laid_out = std::nullopt,
                                                     bool pixel_glow = false);
// All that readout may ink: the quad it is drawn in, wider than `rect` on either side for the
// floor reflection below it, which a wide value spreads past the rect's sides, within the frame.
// None where the frame is empty.
[[nodiscard]] std::optional<drawing::RectF> speedometer_drawn_box(
    const drawing::RectF& rect, float width, float height, const std::optional<drawing::Legibility>& laid_out = std::nullopt,
    bool pixel_glow = false);

}  // namespace corvanta::compositor::voxel_luxe
