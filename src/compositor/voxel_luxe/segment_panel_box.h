#pragma once
// Where the Pixel Segment panel draws: it grows past its element's box for its words, and a card
// laid out beside it (the segment result card) keeps clear of the panel as drawn, not of its box.
#include <optional>

#include "compositor/drawing/geometry.h"
#include "compositor/drawing/legible_frame.h"

namespace corvanta::compositor::voxel_luxe {

// The rectangle (frame pixels) the panel of an element laid out at `rect` covers on a frame
// `width` x `height`, `laid_out` as its primitive takes it (what the elements keep to when laid out
// in a window of the frame, a preview's of the video); none when it draws nothing there.
[[nodiscard]] std::optional<drawing::RectF> segment_panel_box(const drawing::RectF& rect, float width, float height,
                                                              const std::optional<drawing::Legibility>& laid_out = std::nullopt);

}  // namespace corvanta::compositor::voxel_luxe
