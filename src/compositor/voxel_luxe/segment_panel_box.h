#pragma once
// Where the Pixel Segment panel draws: it grows past its element's box for its words, and a card
// laid out beside it (the segment result card) keeps clear of the panel as drawn, not of its box.
#include <optional>
#include <span>

#include "compositor/drawing/geometry.h"
#include "compositor/drawing/legible_frame.h"

namespace corvanta::compositor::voxel_luxe {

// The rectangle (frame pixels) the panel of an element laid out at `rect` covers on a frame
// `width` x `height`, `laid_out` as its primitive takes it (what the elements keep to when laid out
// in a window of the frame, a preview's of the video), or with none the whole frame's, raised on a
// small square file where `small_square_raised` (style::raised_on_small_square_file); none when it
// draws nothing there.
[[nodiscard]] std::optional<drawing::RectF> segment_panel_box(const drawing::RectF& rect, float width, float height,
                                                              const std::optional<drawing::Legibility>& laid_out = std::nullopt,
                                                              bool small_square_raised = true);

// Of that rectangle, where the panel's ink reaches: the view above the kit left out.
[[nodiscard]] std::optional<drawing::RectF> segment_panel_ink(const drawing::RectF& rect, float width, float height,
                                                              const std::optional<drawing::Legibility>& laid_out = std::nullopt,
                                                              bool small_square_raised = true);
// Where to lay the panel's element out on a small file, grown there for its words: `rect` moved
// so the panel as drawn stands clear of `keep_clear` (the ink of the elements around it, frame
// pixels) by a casing's gap, its ink, up or down first, else the nearest way; `rect` itself when the
// panel is clear where it stands. None when no step within the frame and its reach clears it: the
// frame has no place for it there.
[[nodiscard]] std::optional<drawing::RectF> segment_panel_place(const drawing::RectF& rect, float width, float height,
                                                                const std::optional<drawing::Legibility>& laid_out,
                                                                std::span<const drawing::RectF> keep_clear,
                                                                bool small_square_raised = true);

}  // namespace corvanta::compositor::voxel_luxe
