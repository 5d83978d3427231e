// Readouts laid out side by side in a corner keep apart on small files, where their raised texts
// grow each past its box: one stands a step farther from the corner than the
// neighbour nearer it reaches.
#pragma once

#include <functional>
#include <optional>
#include <span>

#include "compositor/drawing/draw_target.h"
#include "compositor/layout/overlay_element.h"

namespace corvanta::compositor::renders {

// Whether `e` keeps clear of `other` along its row: both shown, anchored in the same side corner,
// `other` nearer that side, their laid-out boxes (`other_rect`, `rect`) sharing rows of pixels.
[[nodiscard]] bool keeps_row_clear_of(const layout::OverlayElement& other, const drawing::RectF& other_rect,
                                      const layout::OverlayElement& e, const drawing::RectF& rect);

// Whether `e` is a graph in the middle of the top or bottom edge, between the corners' readouts:
// it steps the shorter way along the row, clear of them.
[[nodiscard]] bool centred_in_row(const layout::OverlayElement& e);

// Whether `e` is drawn as a graph and keeps to its row: a centred graph, or a route map or compass
// in a corner.
[[nodiscard]] bool graph_steps_in_row(const layout::OverlayElement& e);

// Whether the frame being drawn is a small file's (under 1080 lines), where rows keep apart.
[[nodiscard]] bool rows_keep_apart();

// What a readout steps clear of for a row neighbour laid out at `rect` drawing `ink` on that frame:
// on an upright or square file its rect and its ink; on a wide one its ink alone, where the texts
// stand well apart in their own boxes and only ink grown past a box reaches a neighbour.
[[nodiscard]] drawing::RectF row_neighbour_box(const drawing::DrawTarget& frame, const drawing::RectF& rect,
                                               const std::optional<drawing::RectF>& ink);

// `rect` moved along its row, away from its corner, by the least whole-pixel step at which what
// `draw` draws there clears `keep_clear` by a reader's gap, found on a probe; unmoved where it
// already does or where no step inside the room does. Each drawing thread keeps its last answers.
[[nodiscard]] drawing::RectF row_step(const drawing::DrawTarget& frame, const layout::OverlayElement& e,
                                      const drawing::RectF& rect, std::span<const drawing::RectF> keep_clear,
                                      const std::function<void(drawing::DrawTarget&, const drawing::RectF&)>& draw);

}  // namespace corvanta::compositor::renders
